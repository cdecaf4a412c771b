// Start-up and the small dialogs: the expiry question around the validity date of the bank
// data (its three answers, asked once per validity date), the disclaimer, the About box, the manual, the version text and its comparison.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QProcess>
#include <QTranslator>
#include <QtTest>

#include "ScriptedPrompter.h"
#include "app/AboutBox.h"
#include "app/BankDataQuestion.h"
#include "app/CKestrumApp.h"
#include "app/CKestrumDlg.h"
#include "app/Manual.h"
#include "app/ProgramVersion.h"
#include "app/QtTranslations.h"
#include "app/UpdateCheck.h"
#include "bank/BlzInfo.h"
#include "bank/ImportedBankData.h"
#include "settings/AppProfile.h"
#include "settings/SettingsLocation.h"

namespace {

const QString kExpiryTitle = "Bankdaten abgelaufen";

// Presses Enter in the shown dialog: its default button answers.
int PressEnter(QDialog& dialog)
{
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog))
        qWarning("the expiry question was not shown");
    QTest::keyClick(&dialog, Qt::Key_Return);
    return dialog.result();
}

}  // namespace

class StartUpTest : public QObject {
    Q_OBJECT

    CTestSettings settings_;

private slots:
    void init()
    {
        ApplicationProfile().WriteProfileInt("SETTINGS", "UPDATE", 0);
        ApplicationProfile().WriteProfileString("SETTINGS", "BANKDATA_EXPIRY_SEEN", "");
    }

    void expiryQuestionFromTheFourthOfSeptember_data();
    void expiryQuestionFromTheFourthOfSeptember();
    void expiryGoOnIsTheDefaultAndAskedOncePerValidity();
    void expiryLoadImportsThenRunsTheProgram();
    void browserFailureNamesTheAddress();
    void disclaimerDeclinedEndsTheProgram();
    void aboutBoxStoresTheUpdateSwitch();
    void manualMissing();
    void versionText_data();
    void versionText();
    void versionComparison_data();
    void versionComparison();
    void updatePage_data();
    void updatePage();
    void versionAndHelpWithoutDisplay_data();
    void versionAndHelpWithoutDisplay();
    void qtTextsInGerman();
    void manualUnderAnyPrefix();
};

void StartUpTest::expiryQuestionFromTheFourthOfSeptember_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<bool>("asked");
    QTest::newRow("3 September 23:59") << 2023 << 3 << 23 << 59 << false;
    QTest::newRow("4 September 00:00") << 2023 << 4 << 0 << 0 << true;
    QTest::newRow("a year later") << 2024 << 4 << 12 << 0 << true;
}

void StartUpTest::expiryQuestionFromTheFourthOfSeptember()
{
    QFETCH(int, year);
    QFETCH(int, day);
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(bool, asked);
    CScriptedPrompter prompter;
    CKestrumApp app(prompter, [=] { return DateTime(year, 9, day, hour, minute, 0); });
    QString questionText;
    if (asked)
        prompter.dialogs.push_back([&](QDialog& question) {
            questionText = dynamic_cast<CBankDataExpiredDlg&>(question).Text();
            return Press("Beenden")(question);
        });
    prompter.dialogs.push_back(RunMainWindowBriefly());
    prompter.dialogs.push_back(Press("Haftungsausschluss akzeptieren"));
    CKestrumApp::End end = app.Run();
    QVERIFY(prompter.messages.empty());
    QVERIFY(prompter.urlsOpened.isEmpty());
    if (asked) {
        QVERIFY(questionText.startsWith("Die Bankdaten dieser Applikation waren nur bis zum 03.09.2023 gültig."));
        QVERIFY(questionText.contains("\"Bankdaten laden…\""));
        QCOMPARE(prompter.dialogsRun, QStringList{kExpiryTitle});   // the main window never showed
        QCOMPARE(end, CKestrumApp::End::QuitForExpiredData);
        // Quitting acknowledges nothing: the next start asks again.
        QVERIFY(!BankDataExpiryAcknowledged(BankDataValidUntil()));
    } else {
        QCOMPARE(prompter.dialogsRun, (QStringList{"Orbelin", "Haftungsausschluss"}));
        QCOMPARE(end, CKestrumApp::End::Closed);
    }
}

void StartUpTest::expiryGoOnIsTheDefaultAndAskedOncePerValidity()
{
    CScriptedPrompter prompter;
    prompter.dialogs.push_back(PressEnter);
    prompter.dialogs.push_back(RunMainWindowBriefly());
    prompter.dialogs.push_back(Press("Haftungsausschluss akzeptieren"));
    CKestrumApp app(prompter, [] { return DateTime(2023, 9, 4, 0, 0, 0); });
    QCOMPARE(app.Run(), CKestrumApp::End::Closed);
    QCOMPARE(prompter.dialogsRun, (QStringList{kExpiryTitle, "Orbelin", "Haftungsausschluss"}));
    QCOMPARE(QString::fromStdString(ApplicationProfile().GetProfileString("SETTINGS", "BANKDATA_EXPIRY_SEEN")),
             QString("2023-09-03"));

    // The same bank data a year later: no question.
    CScriptedPrompter later;
    later.dialogs.push_back(RunMainWindowBriefly());
    later.dialogs.push_back(Press("Haftungsausschluss akzeptieren"));
    CKestrumApp again(later, [] { return DateTime(2024, 9, 4, 0, 0, 0); });
    QCOMPARE(again.Run(), CKestrumApp::End::Closed);
    QCOMPARE(later.dialogsRun, (QStringList{"Orbelin", "Haftungsausschluss"}));

    // Another validity date acknowledged (data since replaced): asked again; the close box goes on.
    ApplicationProfile().WriteProfileString("SETTINGS", "BANKDATA_EXPIRY_SEEN", "2023-06-04");
    CScriptedPrompter other;
    other.dialogs.push_back([](QDialog& question) {
        question.show();
        question.close();
        return question.result();
    });
    other.dialogs.push_back(RunMainWindowBriefly());
    other.dialogs.push_back(Press("Haftungsausschluss akzeptieren"));
    CKestrumApp third(other, [] { return DateTime(2024, 9, 4, 0, 0, 0); });
    QCOMPARE(third.Run(), CKestrumApp::End::Closed);
    QCOMPARE(other.dialogsRun, (QStringList{kExpiryTitle, "Orbelin", "Haftungsausschluss"}));
}

void StartUpTest::expiryLoadImportsThenRunsTheProgram()
{
    const QString fixture = ORBELIN_SOURCE_DIR "/testdata/bankdata/blz_auszug_2023_06_05.txt";
    const std::string settingsFile = SettledSettingsFilePath();
    CScriptedPrompter prompter;
    prompter.dialogs.push_back(Press("Bankdaten laden…"));
    prompter.files.push_back({fixture});
    prompter.answers.push_back(Answer::Yes);   // far fewer bank codes than in use: store all the same
    prompter.dialogs.push_back(Press("Übernehmen"));
    prompter.dialogs.push_back(RunMainWindowBriefly());
    prompter.dialogs.push_back(Press("Haftungsausschluss akzeptieren"));
    CKestrumApp app(prompter, [] { return DateTime(2023, 9, 4, 9, 0, 0); });
    QCOMPARE(app.Run(), CKestrumApp::End::Closed);
    QCOMPARE(prompter.dialogsRun, (QStringList{kExpiryTitle, "Bankdaten laden", "Orbelin", "Haftungsausschluss"}));
    QCOMPARE(prompter.messages.size(), std::size_t{1});
    QVERIFY(prompter.messages[0].text.contains("Trotzdem übernehmen?"));
    // The directory of the program now reads the import, valid until the day before the next
    // change date (first Monday of December 2023).
    QVERIFY(!BankDataInUsePath().empty());
    QCOMPARE(QString::fromStdString(BankDataValidUntil().Format("%d.%m.%Y")), QString("03.12.2023"));
    QVERIFY(LookupBank("13061078") != nullptr);
    QVERIFY(LookupBank("50010517") == nullptr);   // in the compiled-in data only

    std::string message;
    QVERIFY(RemoveImportedBankData(settingsFile, message));
    ReloadBankDirectory();
    QVERIFY(BankDataInUsePath().empty());
    QVERIFY(LookupBank("50010517") != nullptr);
}

void StartUpTest::browserFailureNamesTheAddress()
{
    CScriptedPrompter prompter;
    prompter.urlOpens = false;
    CKestrumApp app(prompter, [] { return DateTime(2023, 8, 1, 9, 0, 0); });
    app.OpenUpdatePage("https://example.org/neu", nullptr);
    QCOMPARE(prompter.urlsOpened, QStringList{"https://example.org/neu"});
    QCOMPARE(prompter.messages.size(), std::size_t{1});
    QCOMPARE(prompter.messages[0].text, QString("Der Internetbrowser kann nicht gestartet werden. Bitte öffnen Sie "
                                                "diese Adresse selbst:\nhttps://example.org/neu"));
}

void StartUpTest::disclaimerDeclinedEndsTheProgram()
{
    for (const char* how : {"Applikation beenden", "close box"}) {
        CScriptedPrompter prompter;
        bool stillOpen = true;
        prompter.dialogs.push_back([&](QDialog& window) {
            window.show();
            QTest::qWait(50);
            stillOpen = window.isVisible();
            window.reject();
            return QDialog::Rejected;
        });
        if (QString(how) == "close box")
            prompter.dialogs.push_back([](QDialog& dialog) {
                dialog.show();
                dialog.close();
                return dialog.result();
            });
        else
            prompter.dialogs.push_back(Press(how));
        CKestrumApp app(prompter, [] { return DateTime(2023, 8, 1, 9, 0, 0); });
        QCOMPARE(app.Run(), CKestrumApp::End::DisclaimerDeclined);
        QVERIFY2(!stillOpen, how);
    }
    // The acceptance is not stored: the next start asks again.
    CScriptedPrompter again;
    again.dialogs.push_back(RunMainWindowBriefly());
    again.dialogs.push_back(Press("Haftungsausschluss akzeptieren"));
    CKestrumApp app(again, [] { return DateTime(2023, 8, 1, 9, 0, 0); });
    QCOMPARE(app.Run(), CKestrumApp::End::Closed);
    QCOMPARE(again.dialogsRun, (QStringList{"Orbelin", "Haftungsausschluss"}));
}

void StartUpTest::aboutBoxStoresTheUpdateSwitch()
{
    CAppProfile& profile = ApplicationProfile();
    profile.WriteProfileString("SETTINGS", "UPDATE", "");   // cleared: read as the default
    QVERIFY(profile.GetOnlineUpdate());
    {
        CAboutDlg about;
        QCOMPARE(about.findChild<QLabel*>("validUntil")->text(), QString("Daten gültig bis: 03.09.2023"));
        QVERIFY(!about.UpdateOff()->isChecked());
        about.UpdateOff()->click();
        about.accept();
    }
    QCOMPARE(profile.GetProfileInt("SETTINGS", "UPDATE", -1), 0);
    {
        CAboutDlg about;
        QVERIFY(about.UpdateOff()->isChecked());
        about.UpdateOff()->click();
        about.reject();   // closed without OK: nothing stored
    }
    QCOMPARE(profile.GetProfileInt("SETTINGS", "UPDATE", -1), 0);
    {
        CAboutDlg about;
        about.UpdateOff()->click();
        about.accept();
    }
    QCOMPARE(profile.GetProfileInt("SETTINGS", "UPDATE", -1), 1);
}

void StartUpTest::manualMissing()
{
    CScriptedPrompter prompter;
    QString path = ProgramManualPath();
    QVERIFY(path.endsWith(".pdf"));
    OpenProgramManual(prompter, nullptr);
    if (!QFileInfo::exists(path)) {
        QCOMPARE(prompter.messages.size(), std::size_t{1});
        QCOMPARE(prompter.messages[0].text, "Die Hilfedatei \"" + path + "\" ist nicht verfügbar!");
    }
    // Present, but no viewer: the second message.
    QString manual = QCoreApplication::applicationDirPath() + "/" + QCoreApplication::applicationName() + ".pdf";
    QFile file(manual);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n");
    file.close();
    CScriptedPrompter noViewer;
    noViewer.documentOpens = false;
    OpenProgramManual(noViewer, nullptr);
    QFile::remove(manual);
    QCOMPARE(noViewer.documentsOpened, QStringList{manual});
    QCOMPARE(noViewer.messages.size(), std::size_t{1});
    QCOMPARE(noViewer.messages[0].text,
             QString("Zur Anzeige der Kurzanleitung ist ein PDF-Reader nötig. Bitte prüfen Sie, ob ein "
                     "entsprechendes Programm installiert ist!"));
}

void StartUpTest::versionText_data()
{
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<QString>("text");
    QTest::newRow("1.60.0.0") << QList<int>{1, 60, 0, 0} << "1.60.0";
    QTest::newRow("2.0.0.1") << QList<int>{2, 0, 0, 1} << "2.0.0.1";
    QTest::newRow("0.1.0.0") << QList<int>{0, 1, 0, 0} << "0.1.0";
    QTest::newRow("3.0.0.0 loses one .0 only") << QList<int>{3, 0, 0, 0} << "3.0.0";
}

void StartUpTest::versionText()
{
    QFETCH(QList<int>, numbers);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(FormatProgramVersion(numbers[0], numbers[1], numbers[2], numbers[3])), text);
}

void StartUpTest::versionComparison_data()
{
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("newer");
    QTest::newRow("1.61.0 > 1.60.0") << "1.61.0" << "1.60.0" << true;
    QTest::newRow("1.60.1 > 1.60.0") << "1.60.1" << "1.60.0" << true;
    QTest::newRow("1.100.0 > 1.60.0 by number") << "1.100.0" << "1.60.0" << true;
    QTest::newRow("1.60.0 not > 1.100.0") << "1.60.0" << "1.100.0" << false;
    QTest::newRow("equal") << "1.60.0" << "1.60.0" << false;
    QTest::newRow("1.60 equals 1.60.0") << "1.60" << "1.60.0" << false;
    QTest::newRow("2.0.0.1 > 2.0.0") << "2.0.0.1" << "2.0.0" << true;
    QTest::newRow("older") << "1.59.9" << "1.60.0" << false;
    QTest::newRow("leading zeros") << "1.060.0" << "1.60.0" << false;
    QTest::newRow("unknown own version") << "0.0.1" << "" << true;
    QTest::newRow("empty offer") << "" << "1.60.0" << false;
}

void StartUpTest::versionComparison()
{
    QFETCH(QString, offered);
    QFETCH(QString, current);
    QFETCH(bool, newer);
    QCOMPARE(IsNewerVersion(offered.toStdString(), current.toStdString()), newer);
}

void StartUpTest::updatePage_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("version");   // empty: none found
    QTest::addColumn<QString>("address");
    QTest::newRow("version only") << "<p>PRGVER : #1.61.0#</p>" << "1.61.0" << "";
    QTest::newRow("version and address") << "x PRGVER : #1.61.0# y URL : #https://example.org/neu# z" << "1.61.0"
                                         << "https://example.org/neu";
    QTest::newRow("address before version is not found") << "URL : #https://a/# PRGVER : #1.61.0#" << "1.61.0" << "";
    QTest::newRow("empty version") << "PRGVER : ##" << "" << "";
    QTest::newRow("no closing #") << "PRGVER : #1.61.0" << "" << "";
    QTest::newRow("no marker") << "<html>Wartung</html>" << "" << "";
    QTest::newRow("address without closing #") << "PRGVER : #2.0# URL : #https://a/" << "2.0" << "";
}

void StartUpTest::updatePage()
{
    QFETCH(QString, body);
    QFETCH(QString, version);
    QFETCH(QString, address);
    std::string foundVersion;
    std::string foundAddress;
    bool found = ParseUpdatePage(body.toStdString(), foundVersion, foundAddress);
    QCOMPARE(found, !version.isEmpty());
    QCOMPARE(QString::fromStdString(foundVersion), version);
    QCOMPARE(QString::fromStdString(foundAddress), address);
}

void StartUpTest::versionAndHelpWithoutDisplay_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("begins");
    QTest::addColumn<QStringList>("mentions");
    const QString version = "orbelin " + QString::fromStdString(ProgramVersion()) + "\n";
    // The version is followed by the bank data in use (here none is imported: the built-in data).
    QTest::newRow("--version") << "--version" << version << QStringList{"In Gebrauch: die eingebauten Bankdaten"};
    QTest::newRow("-V") << "-V" << version << QStringList{"In Gebrauch: die eingebauten Bankdaten"};
    QTest::newRow("--help") << "--help" << "Aufruf: orbelin"
                            << QStringList{"--version", "--help", "--now", "orbelin-cli --help"};
}

void StartUpTest::versionAndHelpWithoutDisplay()
{
    QFETCH(QString, option);
    QFETCH(QString, begins);
    QFETCH(QStringList, mentions);
    // No display at all: a program that opened a window would fail to start its platform.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("ORBELIN_SETTINGS_DIR", settings_.Path() + "/absent");
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(ORBELIN_APP_PATH, {option});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    QVERIFY2(out.startsWith(begins), qPrintable(out));
    if (mentions.isEmpty())
        QCOMPARE(out, begins);
    for (const QString& text : mentions)
        QVERIFY2(out.contains(text), qPrintable(text));
    QCOMPARE(program.readAllStandardError(), QByteArray());
}

void StartUpTest::qtTextsInGerman()
{
    QCOMPARE(QDialogButtonBox(QDialogButtonBox::Cancel).button(QDialogButtonBox::Cancel)->text(), QString("Cancel"));
    // The translations ship with the build's dependencies: missing, the test fails.
    QVERIFY(InstallQtTranslations(*QCoreApplication::instance(), QLocale(QLocale::German, QLocale::Germany)));
    QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Yes);
    const QString cancel = buttons.button(QDialogButtonBox::Cancel)->text();
    QString yes = buttons.button(QDialogButtonBox::Yes)->text();
    const QString lookIn = QFileDialog::tr("Look in:");
    for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    QCOMPARE(cancel, QString("Abbrechen"));
    QCOMPARE(yes.remove('&'), QString("Ja"));
    QCOMPARE(lookIn, QString("Suchen in:"));
}

void StartUpTest::manualUnderAnyPrefix()
{
    // The prefix the program lies in comes first, whatever it is.
    for (const QString& prefix : {QString("/opt/orbelin"), QString("/home/kasse/.local"), QString("/usr")}) {
        QStringList folders = ProgramManualFolders(prefix + "/bin");
        QVERIFY(!folders.isEmpty());
        QCOMPARE(folders.first(), prefix + "/share/doc/orbelin");
        QVERIFY(folders.last().endsWith("/share/doc/orbelin"));
        QCOMPARE(folders.removeDuplicates(), qsizetype(0));
    }
    // Found there when nothing lies beside the program.
    const QString program = QCoreApplication::applicationFilePath();
    const QString name = QFileInfo(program).completeBaseName();
    QVERIFY(!QFileInfo::exists(QFileInfo(program).absolutePath() + "/" + name + ".pdf"));
    const QString programDocs = ProgramManualFolders(QFileInfo(program).absolutePath()).first();
    const QString installed = programDocs + "/" + name + ".pdf";
    QVERIFY(QDir().mkpath(programDocs));
    QFile file(installed);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n");
    file.close();
    const QString found = ProgramManualPath();
    QFile::remove(installed);
    QDir().rmpath(programDocs);
    QCOMPARE(found, installed);
}

QTEST_MAIN(StartUpTest)
#include "StartUpTest.moc"
