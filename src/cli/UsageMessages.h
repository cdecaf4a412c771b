#pragma once
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

// The parser's own texts are English; the user gets every usage error in German.
// hint, when given, follows on a line of its own.
std::string GermanUsageMessage(const CLI::ParseError& error, const std::string& hint = "");

// The name among candidates nearest to typed when it is near enough to be a slip of the keyboard
// (at most two letters added, left out, changed or swapped, and fewer than half of typed); empty
// otherwise.
std::string NearestName(const std::string& typed, const std::vector<std::string>& candidates);

// "Meinten Sie --format?" for the first word of the command line the parser could not place, with
// the options and commands of the command it had reached; empty when none is near.
std::string TypoHint(const CLI::App& app);

// German texts for the parts of the help the parser writes itself.
void UseGermanHelp(CLI::App& app);
// Commands take their help flag from the program before its option group: this puts the flag of
// every command added so far among the other options ("Optionen").
void GroupHelpFlags(CLI::App& app);
