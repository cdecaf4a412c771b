// What a command-line program is expected to do on Linux: --version, a hint for a mistyped
// option, completion and man page that know every option of --help, and an installed copy that
// finds its data relative to itself and never writes beside itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Points HOME, the XDG config and data folders, the common settings folder and the registry file
// into the temporary folder, as NAME=value strings for the run helpers, so a run's settings land
// in folders of its own.
std::vector<std::string> Isolated(const TempDir& dir)
{
    return {"HOME=" + dir.File("home"), "XDG_CONFIG_HOME=" + dir.File("config"), "XDG_DATA_HOME=" + dir.File("data"),
            "ORBELIN_COMMON_APPDATA=" + dir.File("common"), "ORBELIN_REGISTRY_FILE=" + dir.File("registry.ini")};
}

// Appends --help to a command path and returns stdout. An empty path gives the top-level help. A
// nonzero exit is recorded as a test failure, but the text is still returned.
std::string HelpOf(const std::vector<std::string>& command)
{
    std::vector<std::string> arguments = command;
    arguments.push_back("--help");
    CliResult result = RunCli(arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return result.out;
}

// The lines of one block of a help text ("Subcommands:", "Optionen:", ...).
std::vector<std::string> FirstWordsOfBlock(const std::string& help, const std::string& heading)
{
    std::vector<std::string> words;
    std::istringstream lines(help);
    bool inBlock = false;
    for (std::string line; std::getline(lines, line);) {
        // A line that starts with a non-space character is a heading. It opens the block when it
        // equals heading and closes it otherwise. Empty lines leave the block open.
        if (!line.empty() && line[0] != ' ') {
            inBlock = line == heading;
            continue;
        }
        // Entries are lines indented by exactly two spaces, and the text from column 2 up to the
        // next space is taken, so "  convert  Umwandeln" gives "convert". Lines with a space at
        // column 2 are continuations and are skipped. With no space after the name, find returns
        // npos and substr takes the rest of the line.
        if (inBlock && line.size() > 2 && line[2] != ' ')
            words.push_back(line.substr(2, line.find(' ', 2) - 2));
    }
    return words;
}

// Every option name of a help text: "-o", "--output", ...
std::set<std::string> OptionsOf(const std::string& help)
{
    std::set<std::string> names;
    // The first word of an entry may join several names with commas, so "-o,--output" adds "-o"
    // and "--output". The set drops names that occur twice.
    for (const std::string& names_ : FirstWordsOfBlock(help, "Optionen:")) {
        std::istringstream parts(names_);
        for (std::string name; std::getline(parts, name, ',');)
            names.insert(name);
    }
    return names;
}

// Every command path: {"convert"}, {"bank-data"}, {"bank-data", "import"}, ...
std::vector<std::vector<std::string>> CommandPaths(const std::vector<std::string>& below = {})
{
    std::vector<std::vector<std::string>> paths;
    // Depth first: each command is added before the commands below it, found by running its own
    // help. A command without a "Subcommands:" block ends the recursion. The program runs once per
    // command path.
    for (const std::string& name : FirstWordsOfBlock(HelpOf(below), "Subcommands:")) {
        std::vector<std::string> path = below;
        path.push_back(name);
        paths.push_back(path);
        for (auto& deeper : CommandPaths(path))
            paths.push_back(deeper);
    }
    return paths;
}

// What Tab offers for the command line words (the last one is the word being completed).
std::set<std::string> Complete(const std::vector<std::string>& words)
{
    // COMP_WORDS starts with the program name and each word is single-quoted. COMP_CWORD equals
    // words.size() because index 0 is the program name, so {"conv"} gives COMP_CWORD=1, pointing
    // at 'conv'.
    std::string script = "source '" ORBELIN_COMPLETION_SCRIPT "'; COMP_WORDS=(orbelin-cli";
    for (const std::string& word : words)
        script += " '" + word + "'";
    // Calls the completion function directly and prints each COMPREPLY entry on its own line.
    script += "); COMP_CWORD=" + std::to_string(words.size()) + "; _orbelin_cli; printf '%s\\n' \"${COMPREPLY[@]}\"";
    CliResult result = RunProgram("/bin/bash", {"-c", script});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Any output on stderr, such as an error inside the completion script, fails the test.
    EXPECT_EQ(result.err, "");
    std::set<std::string> offered;
    std::istringstream lines(result.out);
    // Empty lines are skipped and the set ignores order, so callers compare only which words are
    // offered.
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            offered.insert(line);
    return offered;
}

// Joins with single spaces; used for trace labels and for the man page headings.
std::string Joined(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

}  // namespace

TEST(CommandLineConventions, VersionNamesProgramAndBankData)
{
    TempDir dir;
    CliResult result = RunCli({"--version"}, "", Isolated(dir));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // rfind with position 0 only matches at the start, so stdout must begin with the program name
    // and version line.
    EXPECT_EQ(result.out.rfind("orbelin-cli " ORBELIN_VERSION_TEXT "\n", 0), 0u) << result.out;
    EXPECT_NE(result.out.find("In Gebrauch: die eingebauten Bankdaten ("), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("gültig bis 03.09.2023)"), std::string::npos) << result.out;

    // A settings folder that does not exist spoils no --version.
    auto environment = Isolated(dir);
    // A settings folder that does not exist is added to the otherwise isolated environment.
    environment.push_back("ORBELIN_SETTINGS_DIR=" + dir.File("missing"));
    result = RunCli({"--version"}, "", environment);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("die eingebauten Bankdaten"), std::string::npos);
}

TEST(CommandLineConventions, MistypedOptionOrCommandIsAnsweredWithTheNearestOne)
{
    TempDir dir;
    dir.Write("a.dta", "x");
    // hint holds the whole suggestion line expected on stderr.
    struct Case {
        std::vector<std::string> arguments;
        const char* hint;   // nullptr: nothing near enough
    };
    const Case kCases[] = {
        {{"convert", dir.File("a.dta"), "--formt", "3.7"}, "Meinten Sie --format?"},
        {{"convert", dir.File("a.dta"), "--fromat=3.7"}, "Meinten Sie --format?"},
        {{"convert", dir.File("a.dta"), "--delivry", "fints"}, "Meinten Sie --delivery?"},
        {{"convert", dir.File("a.dta"), "--quite"}, "Meinten Sie --quiet?"},
        {{"check", dir.File("a.dta"), "--jsn"}, "Meinten Sie --json?"},
        {{"bank-data", "status", "--jason"}, "Meinten Sie --json?"},
        {{"--verison"}, "Meinten Sie --version?"},
        {{"conver", dir.File("a.dta")}, "Meinten Sie convert?"},
        {{"bank-data", "improt", dir.File("a.dta")}, "Meinten Sie import?"},
        {{"convert", dir.File("a.dta"), "--bogus"}, nullptr},
        {{"convert", dir.File("a.dta"), "-x"}, nullptr},
        {{"nosuch"}, nullptr},
    };
    for (const auto& c : kCases) {
        CliResult result = RunCli(c.arguments, "", Isolated(dir));
        SCOPED_TRACE(Joined(c.arguments) + "\n" + result.err);
        // Every case, with or without a hint, is a usage error with exit code 2.
        EXPECT_EQ(result.exitCode, 2);
        if (c.hint != nullptr)
            EXPECT_NE(result.err.find(std::string("\n") + c.hint + "\n"), std::string::npos);
        else
            EXPECT_EQ(result.err.find("Meinten Sie"), std::string::npos);
        // Each error also points to the --help command.
        EXPECT_NE(result.err.find("orbelin-cli --help"), std::string::npos);
    }
}

TEST(CommandLineConventions, CompletionKnowsEveryCommandAndOptionOfTheHelp)
{
    EXPECT_EQ(Complete({"conv"}), (std::set<std::string>{"convert"}));
    const auto paths = CommandPaths();
    ASSERT_FALSE(paths.empty());
    for (const auto& path : paths) {
        SCOPED_TRACE(Joined(path));
        // The command itself is offered one level up.
        std::vector<std::string> parent(path.begin(), path.end() - 1);
        parent.push_back(path.back().substr(0, 2));
        EXPECT_TRUE(Complete(parent).count(path.back()));
        // Every option of its help after "-".
        std::vector<std::string> words = path;
        words.push_back("-");
        // A lone "-" must offer every option of the command. More words may be offered, but no
        // option of its help may be missing.
        const std::set<std::string> offered = Complete(words);
        for (const std::string& option : OptionsOf(HelpOf(path)))
            EXPECT_TRUE(offered.count(option)) << option;
    }
}

TEST(CommandLineConventions, CompletionOffersFixedValuesFoldersAndFiles)
{
    TempDir dir;
    fs::create_directories(dir.Path() / "ausgabe");
    dir.Write("lastschriften.dta", "x");
    struct Case {
        std::vector<std::string> words;
        std::set<std::string> offered;
    };
    // Each case must yield exactly this set. The "=" stands as a word of its own, the way bash
    // splits "--format=2." at COMP_WORDBREAKS, so the completion must handle the separate "=".
    // Path cases expect full paths in the temporary folder.
    const Case kCases[] = {
        {{"convert", "--delivery", ""}, {"fints", "container", "standard"}},
        {{"convert", "x.dta", "--instrument", ""}, {"CORE", "B2B", "COR1"}},
        {{"convert", "--sequence", "F"}, {"FRST", "FNAL"}},
        {{"convert", "--batch-booking", ""}, {"true", "false"}},
        {{"convert", "--format", "3.7"}, {"3.7"}},
        {{"convert", "--format", "=", "2."}, {"2.5", "2.6", "2.7", "2.8", "2.9"}},
        {{"convert", "-o", dir.File("aus")}, {dir.File("ausgabe")}},
        {{"convert", "--mandates", dir.File("last")}, {dir.File("lastschriften.dta")}},
        {{"convert", dir.File("last")}, {dir.File("lastschriften.dta")}},
        {{"bank-data", "imp"}, {"import"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(Joined(c.words));
        EXPECT_EQ(Complete(c.words), c.offered);
    }
    // Every version the program takes is offered.
    const std::set<std::string> versions = Complete({"convert", "--format", ""});
    // Only a subset is checked here: each of these versions must be among those offered for an
    // empty --format value.
    for (const char* version : {"2.5", "2.9", "3.0", "3.6", "3.7", "3.9"})
        EXPECT_TRUE(versions.count(version)) << version;
}

#ifdef ORBELIN_CLI_MAN_PAGE
TEST(CommandLineConventions, ManPageHoldsEveryCommandOptionAndExitCode)
{
    // Compiled only when ORBELIN_CLI_MAN_PAGE is defined; the page is read as text and searched
    // for roff markup.
    const std::string page = ReadFileText(ORBELIN_CLI_MAN_PAGE);
    ASSERT_FALSE(page.empty());
    EXPECT_NE(page.find(".TH ORBELIN-CLI \"1\""), std::string::npos);
    for (const char* section : {".SH BEFEHLE", ".SH \"EXIT STATUS\"", ".SH ENVIRONMENT", ".SH FILES"})
        EXPECT_NE(page.find(section), std::string::npos) << section;
    for (const char* variable : {"ORBELIN_SETTINGS_DIR", "ORBELIN_SCHEMA_DIR", "XDG_DATA_HOME"})
        EXPECT_NE(page.find(variable), std::string::npos) << variable;
    // Every command path reached through --help needs its own .SS heading of the form "orbelin-cli
    // <path>".
    for (const auto& path : CommandPaths()) {
        SCOPED_TRACE(Joined(path));
        EXPECT_NE(page.find(".SS \"orbelin-cli " + Joined(path) + "\""), std::string::npos);
        for (std::string option : OptionsOf(HelpOf(path))) {
            // roff writes each "-" as "\-" or keeps it inside .nf blocks.
            std::string escaped;
            for (char c : option)
                escaped += c == '-' ? std::string("\\-") : std::string(1, c);
            // An option counts as present if either its plain or its escaped form occurs anywhere
            // in the page.
            EXPECT_TRUE(page.find(option) != std::string::npos || page.find(escaped) != std::string::npos) << option;
        }
    }
    // groff reads it without a complaint.
    CliResult groff = RunProgram("/usr/bin/groff", {"-K", "utf8", "-man", "-Tutf8", "-ww", "-z", ORBELIN_CLI_MAN_PAGE});
    EXPECT_EQ(groff.exitCode, 0);
    EXPECT_EQ(groff.err, "");
}
#endif

TEST(CommandLineConventions, InstalledCopyFindsItsDataAndKeepsSettingsInTheUserFolder)
{
    TempDir dir;
    // An installation under a prefix of its own, as cmake --install --prefix ~/.local makes it.
    fs::create_directories(dir.Path() / "prefix/bin");
    fs::create_directories(dir.Path() / "prefix/share/orbelin");
    fs::copy(fs::path(ORBELIN_SOURCE_DIR) / "schemas", dir.Path() / "prefix/share/orbelin/schemas",
             fs::copy_options::recursive);
    const std::string program = dir.File("prefix/bin/orbelin-cli");
    fs::copy_file(ORBELIN_CLI_PATH, program);
    // A regular file stands where the common settings folder would be, so no shared folder can be
    // created there.
    dir.Write("common", "not a folder");   // no shared settings folder can be made

    auto environment = Isolated(dir);
    CliResult settings = RunProgram(program, {"settings", "--json"}, "", environment);
    ASSERT_EQ(settings.exitCode, 0) << settings.err;
    auto document = nlohmann::json::parse(settings.out);
    // The settings must go to the user folder below XDG_DATA_HOME, not next to the program.
    EXPECT_EQ(document["settingsPlace"], "user");
    EXPECT_EQ(document["settingsFile"], dir.File("data") + "/Halvoric/Orbelin/Orbelin.INI");
    settings = RunProgram(program, {"settings"}, "", environment);
    EXPECT_NE(settings.out.find("Ablage:\tBenutzerordner\n"), std::string::npos) << settings.out;
    // The plain-text form names the storage place and adds a note about the orbelin group on
    // stderr.
    EXPECT_NE(settings.err.find("Gruppe orbelin"), std::string::npos) << settings.err;

    // A BIC stored by the user goes to the user's folder, not beside the program.
    CliResult stored = RunProgram(program, {"bic", "set", "99999999", "COBADEFFXXX"}, "", environment);
    ASSERT_EQ(stored.exitCode, 0) << stored.err;
    EXPECT_NE(ReadFileText(dir.File("data") + "/Halvoric/Orbelin/Orbelin.INI").find("COBADEFFXXX"), std::string::npos);
    std::set<std::string> besideProgram;
    // After storing a BIC, only the program itself may be found in prefix/bin.
    for (const auto& entry : fs::directory_iterator(dir.Path() / "prefix/bin"))
        besideProgram.insert(entry.path().filename().string());
    EXPECT_EQ(besideProgram, (std::set<std::string>{"orbelin-cli"}));

    // The same program in a folder without share/orbelin (a build tree) keeps its settings beside
    // itself, as before, when no shared folder can be made.
    fs::create_directories(dir.Path() / "tree/src");
    const std::string inTree = dir.File("tree/src/orbelin-cli");
    fs::copy_file(ORBELIN_CLI_PATH, inTree);
    settings = RunProgram(inTree, {"settings", "--json"}, "", environment);
    ASSERT_EQ(settings.exitCode, 0) << settings.err;
    EXPECT_EQ(nlohmann::json::parse(settings.out)["settingsPlace"], "program");
}
