#include "cli/UsageMessages.h"

#include <algorithm>
#include <string_view>

namespace {

// The option or argument a parser message is about: the first word starting with "-", else
// the text before " is required" or after " to ".
std::string NameIn(const std::string& text)
{
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t end = text.find_first_of(" ,:", pos);
        if (end == std::string::npos)
            end = text.size();
        if (text[pos] == '-' && end > pos + 1)
            return text.substr(pos, end - pos);
        pos = end + 1;
    }
    std::size_t required = text.find(" is required");
    if (required != std::string::npos)
        return text.substr(0, required);
    std::size_t to = text.find(" to ");
    if (to != std::string::npos)
        return text.substr(to + 4, text.find(',', to) - to - 4);
    return {};
}

std::string After(const std::string& text, std::string_view marker)
{
    std::size_t pos = text.find(marker);
    return pos == std::string::npos ? std::string() : text.substr(pos + marker.size());
}

std::string Named(const char* text, const std::string& name)
{
    return name.empty() ? std::string(text) + "." : std::string(text) + ": " + name;
}

// Letters added, left out, changed, or two neighbours swapped, to turn a into b.
std::size_t TypingDistance(const std::string& a, const std::string& b)
{
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// The command the parser reached: the last one chosen at each level.
const CLI::App* ReachedCommand(const CLI::App& app)
{
    const CLI::App* command = &app;
    for (auto chosen = command->get_subcommands(); !chosen.empty(); chosen = command->get_subcommands())
        command = chosen.back();
    return command;
}

}  // namespace

std::string NearestName(const std::string& typed, const std::vector<std::string>& candidates)
{
    constexpr std::size_t kMostSlips = 2;
    std::string nearest;
    std::size_t best = kMostSlips + 1;
    for (const std::string& candidate : candidates) {
        const std::size_t distance = TypingDistance(typed, candidate);
        if (distance < best && distance * 2 < typed.size()) {
            best = distance;
            nearest = candidate;
        }
    }
    return nearest;
}

std::string TypoHint(const CLI::App& app)
{
    const CLI::App* command = ReachedCommand(app);
    for (std::string word : app.remaining(true)) {
        std::vector<std::string> candidates;
        if (word.size() > 1 && word[0] == '-') {
            word = word.substr(0, word.find('='));
            for (const CLI::App* level = command; level != nullptr; level = level->get_parent())
                for (const CLI::Option* option : level->get_options()) {
                    for (const std::string& name : option->get_lnames())
                        candidates.push_back("--" + name);
                    for (const std::string& name : option->get_snames())
                        candidates.push_back("-" + name);
                }
        } else {
            for (const CLI::App* sub : command->get_subcommands({}))
                candidates.push_back(sub->get_name());
        }
        if (std::string nearest = NearestName(word, candidates); !nearest.empty() && nearest != word)
            return "Meinten Sie " + nearest + "?";
    }
    return {};
}

namespace {

// The message of the parser's error in German.
std::string GermanText(const CLI::ParseError& error)
{
    const std::string text = error.what();
    std::string german;
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
        german = "Unerwartete Angabe: " + After(text, "expected: ");
    } else if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
        german = text.starts_with("A subcommand") || text.find("subcommands") != std::string::npos
                     ? "Bitte geben Sie einen Befehl an."
                     : Named("Fehlende Angabe", NameIn(text));
    } else if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
        german = Named("Falsche Anzahl von Werten", NameIn(text));
    } else if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr ||
               dynamic_cast<const CLI::ValidationError*>(&error) != nullptr) {
        german = Named("Ungültiger Wert", NameIn(text));
    } else if (dynamic_cast<const CLI::RequiresError*>(&error) != nullptr) {
        german = "Die Angabe " + text.substr(0, text.find(" requires ")) + " verlangt " + After(text, " requires ") + ".";
    } else if (dynamic_cast<const CLI::ExcludesError*>(&error) != nullptr) {
        german = "Die Angaben " + text.substr(0, text.find(" excludes ")) + " und " + After(text, " excludes ") +
                 " schließen einander aus.";
    } else {
        german = "Ungültiger Aufruf.";
    }
    return german;
}

}  // namespace

std::string GermanUsageMessage(const CLI::ParseError& error, const std::string& hint)
{
    return GermanText(error) + (hint.empty() ? "" : "\n" + hint) +
           "\nHilfe: orbelin-cli --help, zu einem Befehl: orbelin-cli BEFEHL --help";
}

void UseGermanHelp(CLI::App& app)
{
    app.option_defaults()->group("Optionen");
    app.set_help_flag("-h,--help", "Hilfe anzeigen und beenden");
    auto formatter = app.get_formatter();
    formatter->label("OPTIONS", "OPTIONEN");
    formatter->label("Positionals", "Angaben");
    formatter->label("SUBCOMMANDS", "BEFEHLE");
    formatter->label("SUBCOMMAND", "BEFEHL");
    formatter->label("REQUIRED", "NÖTIG");
    formatter->label("Usage", "Aufruf");
    formatter->label("TEXT", "TEXT");
}

void GroupHelpFlags(CLI::App& app)
{
    for (CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) {
        if (CLI::Option* help = command->get_help_ptr(); help != nullptr)
            help->group("Optionen");
        GroupHelpFlags(*command);
    }
}
