#pragma once
#include <functional>
#include <string>

#include <CLI/CLI.hpp>

// Every command file registers itself here at start-up, so adding a command touches no other
// file. The setup adds a subcommand to the app and stores its exit code in exitCode when run.
class CliCommands {
public:
    using Setup = std::function<void(CLI::App& app, int& exitCode)>;
    static bool Add(Setup setup);
    static void SetupAll(CLI::App& app, int& exitCode);
};

// Exit codes of every command.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// A message for the user on stderr (UTF-8 text).
void PrintMessage(const std::string& text);
