// orbelin: the desktop application.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QApplication>
#include <QIcon>

#include "app/CKestrumApp.h"
#include "app/ProgramVersion.h"
#include "app/QtTranslations.h"
#include "bank/ImportedBankData.h"
#include "platform/Allocator.h"
#include "settings/SettingsLocation.h"
#include "ui/CHvException.h"
#include "widgets/Prompter.h"
#include "widgets/QtText.h"
#include "widgets/Resources.h"

int main(int argc, char** argv)
{
    UseLargeAllocationPages();
    // Options first, so that --help, --version and a mistyped --now need no display.
    // The clock can be pinned (--now or $ORBELIN_NOW), as for the command line.
    std::string pinned;
    if (const char* environment = std::getenv("ORBELIN_NOW"))
        pinned = environment;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--now") == 0 && i + 1 < argc) {
            pinned = argv[++i];
        } else if (std::strncmp(argv[i], "--now=", 6) == 0) {
            pinned = argv[i] + 6;
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("Aufruf: orbelin [--now JJJJ-MM-TTTHH:MM:SS] [DATEI...]\n"
                        "Wandelt DTAUS- und DTAZV-Dateien in SEPA-XML um (Desktop-Anwendung).\n"
                        "  DATEI        Dateien, die beim Start in die Liste aufgenommen werden.\n"
                        "  --now        Uhrzeit festlegen (auch ORBELIN_NOW); sonst die Uhr des Rechners.\n"
                        "  --version    Version ausgeben und beenden.\n"
                        "  --help       Diese Hilfe ausgeben und beenden.\n"
                        "Die Befehlszeile ohne Fenster: orbelin-cli --help\n");
            return 0;
        } else if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-V") == 0) {
            std::string settings;
            try {
                settings = SettledSettingsFilePath();
            } catch (const CHvException&) {
                // Without the settings folder the version is still told, with the compiled-in data.
            }
            std::printf("orbelin %s\nIn Gebrauch: %s\n", ProgramVersion().c_str(),
                        BankDataInUseBeside(settings).Text().c_str());
            return 0;
        }
    }
    std::function<DateTime()> clock = [] { return DateTime::Now(); };
    if (!pinned.empty()) {
        std::optional<DateTime> now = ParsePinnedNow(pinned);
        if (!now) {
            std::fprintf(stderr, "--now erwartet einen Zeitpunkt der Form JJJJ-MM-TTTHH:MM:SS: %s\n", pinned.c_str());
            return 2;
        }
        clock = [moment = *now] { return moment; };
    }

    QApplication application(argc, argv);
    InstallQtTranslations(application);
    InitOrbelinResources();
    QApplication::setApplicationName("Orbelin");
    QApplication::setOrganizationName("Halvoric");
    QApplication::setWindowIcon(QIcon(":/orbelin.svg"));

    CQtPrompter prompter;
    CKestrumApp app(prompter, clock);
    // Qt has taken its own options out of the arguments by now.
    app.startFiles = FilesFromArguments(QApplication::arguments());
    try {
        app.Run();
    } catch (const CHvException& error) {
        // A settings folder named by ORBELIN_SETTINGS_DIR that does not exist, for one: said, not
        // worked around with defaults.
        prompter.Message(nullptr, ToQt(error.GetMessage()), Buttons::Ok);
        return 1;
    }
    return 0;
}
