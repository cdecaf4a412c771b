#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <exception>
#include <iostream>
#include <new>
#include <vector>

#include "bank/BlzInfo.h"
#include "bank/ImportedBankData.h"
#include "platform/Allocator.h"
#include "cli/CliCommand.h"
#include "cli/UsageMessages.h"
#include "settings/SettingsLocation.h"
#include "ui/CHvException.h"

namespace {

std::vector<CliCommands::Setup>& Registry()
{
    static std::vector<CliCommands::Setup> setups;
    return setups;
}

}  // namespace

bool CliCommands::Add(Setup setup)
{
    Registry().push_back(std::move(setup));
    return true;
}

void CliCommands::SetupAll(CLI::App& app, int& exitCode)
{
    for (auto& setup : Registry())
        setup(app, exitCode);
}

void PrintMessage(const std::string& text)
{
    std::cerr << text << std::endl;
}

namespace {

// Name, version and the bank data this user's runs take ("--version").
std::string VersionText()
{
    std::string settings;
    try {
        settings = SettledSettingsFilePath();
    } catch (const CHvException&) {
        // A settings folder that does not exist is reported by every command; the version is still told.
    }
    return std::string("orbelin-cli ") + ORBELIN_VERSION + "\nIn Gebrauch: " + BankDataInUseBeside(settings).Text();
}

int Run(int argc, char** argv)
{
    CLI::App app{"orbelin-cli: wandelt DTAUS- und DTAZV-Dateien in SEPA-XML (pain.001/pain.008) um.", "orbelin-cli"};
    app.require_subcommand(1);
    UseGermanHelp(app);
    app.set_version_flag("--version", VersionText, "Version und Stand der Bankdaten anzeigen und beenden");
    int exitCode = kExitOk;
    // Bank data imported beside the settings file replace older compiled-in data.
    FindBankDataBesideSettings([] { return SettledSettingsFilePath(); });
    CliCommands::SetupAll(app, exitCode);
    GroupHelpFlags(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() == 0)
            return app.exit(error);   // --help, --version
        PrintMessage(GermanUsageMessage(error, TypoHint(app)));
        return kExitUsage;
    }
    return exitCode;
}

// Output that did not arrive (a full disk, a closed pipe) is a failure like any other.
int WithOutputChecked(int exitCode)
{
    std::cout.flush();
    const bool outputLost = !std::cout || std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
    if (outputLost)
        PrintMessage("Die Ausgabe konnte nicht vollständig geschrieben werden (Standardausgabe voll oder "
                     "geschlossen).");
    std::cerr.flush();
    const bool lost = outputLost || !std::cerr || std::fflush(stderr) != 0;
    return lost && exitCode == kExitOk ? kExitFailed : exitCode;
}

bool DescriptorOpen(int fd)
{
    return fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

// A standard channel the caller closed would be taken by the next file the program opens, and
// results or messages would land in it. Each closed one is held by /dev/null instead; true when
// standard output was among them, which leaves the program nowhere to put its results.
bool GuardStandardChannels()
{
    bool outputClosed = false;
    for (int fd = 0; fd <= 2; ++fd) {
        if (DescriptorOpen(fd))
            continue;
        outputClosed = outputClosed || fd == 1;
        const int placeholder = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (placeholder >= 0 && placeholder != fd) {
            dup2(placeholder, fd);
            close(placeholder);
        }
    }
    return outputClosed;
}

}  // namespace

int main(int argc, char** argv)
{
    UseLargeAllocationPages();
    // A closed pipe must end in exit code 1 through a failed write, not in a silent signal.
    std::signal(SIGPIPE, SIG_IGN);
    if (GuardStandardChannels()) {
        PrintMessage("Die Standardausgabe ist geschlossen; orbelin-cli schreibt seine Ergebnisse dorthin. Es wurde "
                     "nichts getan.");
        return kExitFailed;
    }
    // Whatever escapes a command ends as a message and exit code 1, never as an abort.
    try {
        return WithOutputChecked(Run(argc, argv));
    } catch (const CHvException& error) {
        PrintMessage(error.GetMessage());
    } catch (const std::bad_alloc&) {
        PrintMessage("Nicht genügend Arbeitsspeicher; der Vorgang wurde abgebrochen.");
    } catch (const std::exception& error) {
        PrintMessage(std::string("Unerwarteter Fehler; der Vorgang wurde abgebrochen: ") + error.what());
    }
    return WithOutputChecked(kExitFailed);
}
