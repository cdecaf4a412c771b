#include "app/CKestrumApp.h"

#include <cctype>
#include <optional>

#include "app/AboutBox.h"
#include "app/BankDataQuestion.h"
#include "app/CKestrumDlg.h"
#include "app/ProgramVersion.h"
#include "app/UpdateCheck.h"
#include "bank/BlzInfo.h"
#include "bank/dialogs/CBankDataImportDlg.h"
#include "settings/SettingsLocation.h"
#include "widgets/Prompter.h"
#include "widgets/QtText.h"

namespace {

const char kUpdateAdvice[] =
    "\nSie sollten ein Update durchführen, bevor Sie die Applikation weiter verwenden.\n"
    "Wählen Sie \"Ja\", um ein Update zu installieren und folgen Sie den Anweisungen der nachfolgenden "
    "Internetseite.";
const char kUpdateQuestion[] = "\n\nWollen Sie jetzt das Update installieren?";

}  // namespace

std::string NewVersionQuestion()
{
    return std::string("Es liegt eine neue Version des Orbelin vor.") + kUpdateAdvice + kUpdateQuestion;
}

QStringList FilesFromArguments(const QStringList& arguments)
{
    QStringList files;
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (optionsEnded || !argument.startsWith('-') || argument == "-")
            files.push_back(argument);
        else if (argument == "--")
            optionsEnded = true;
        else if (argument == "--now")
            ++i;
    }
    return files;
}

std::optional<DateTime> ParsePinnedNow(const std::string& text)
{
    static const char kShape[] = "0000-00-00T00:00:00";
    if (text.size() != sizeof kShape - 1)
        return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
        if (kShape[i] == '0' ? !digit : text[i] != kShape[i])
            return std::nullopt;
    }
    auto field = [&](std::size_t at, std::size_t length) { return std::stoi(text.substr(at, length)); };
    DateTime now(field(0, 4), field(5, 2), field(8, 2), field(11, 2), field(14, 2), field(17, 2));
    if (!now.IsValid())
        return std::nullopt;
    return now;
}

CKestrumApp::CKestrumApp(IPrompter& prompter, std::function<DateTime()> clock)
    : prompter_(prompter), clock_(std::move(clock))
{
}

CKestrumApp::End CKestrumApp::Run()
{
    programVersion_ = ProgramVersion();
    settingsFolder_ = SettleSettingsAtStartUp().settingsFolder;
    ProcessBankDirectory();   // after the settings: the bank data imported beside them count

    if (!AskAboutExpiredBankData())
        return End::QuitForExpiredData;

    CKestrumDlg window(prompter_, clock_);
    end_ = End::Closed;
    window.SetAfterShown([this, &window] { AfterShown(window); });
    if (onMainWindow)
        onMainWindow(window);
    prompter_.Exec(window);
    return end_;
}

bool CKestrumApp::AskAboutExpiredBankData()
{
    const DateTime validUntil = BankDataValidUntil();
    if (!BankDataExpired(clock_()) || BankDataExpiryAcknowledged(validUntil))
        return true;
    CBankDataExpiredDlg question(validUntil);
    switch (prompter_.Exec(question)) {
    case CBankDataExpiredDlg::Quit:
        return false;
    case CBankDataExpiredDlg::Load:
        // Loaded or not, the program goes on; without newer data the next start asks again.
        RunBankDataImport(prompter_, nullptr, clock_());
        return true;
    default:
        AcknowledgeBankDataExpiry(validUntil);
        return true;
    }
}

void CKestrumApp::AfterShown(CKestrumDlg& window)
{
    std::string address;
    std::string offered = QueryOnlineVersion(programVersion_, address, [this, &window](const std::string& proxy)
        -> std::optional<std::pair<std::string, std::string>> {
        if (!window.isVisible())
            return std::nullopt;
        auto credentials = prompter_.AskProxyCredentials(&window, ToQt(proxy));
        if (!credentials)
            return std::nullopt;
        return std::make_pair(credentials->first.toStdString(), credentials->second.toStdString());
    });
    if (IsNewerVersion(offered, programVersion_)) {
        if (prompter_.Message(&window, ToQt(NewVersionQuestion()), Buttons::YesNo) == Answer::Yes) {
            OpenUpdatePage(address, &window);
            end_ = End::UpdateOffered;
            window.reject();
            return;
        }
    }

    CDlghaft disclaimer(&window);
    if (prompter_.Exec(disclaimer) != QDialog::Accepted) {
        end_ = End::DisclaimerDeclined;
        window.reject();
        return;
    }
    if (!startFiles.isEmpty())
        window.AddPaths(startFiles);
}

void CKestrumApp::OpenUpdatePage(const std::string& address, CKestrumDlg* window)
{
    std::string target = address.empty() ? DefaultUpdatePage() : address;
    if (!prompter_.OpenUrl(ToQt(target)))
        prompter_.Message(window,
                          ToQt("Der Internetbrowser kann nicht gestartet werden. Bitte öffnen Sie diese Adresse "
                               "selbst:\n" + target),
                          Buttons::Ok);
}
