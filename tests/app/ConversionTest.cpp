// Runs through the window: the file the application writes is the file the command line writes
// for the same input, options and clock; long phases show progress, keep the window alive and
// can be cancelled.
#include <fstream>

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include "ScriptedPrompter.h"
#include "app/CKestrumDlg.h"
#include "app/CProgressDlg.h"
#include "app/CRunWarningsDlg.h"
#include "testdata/DtaTestFileWriter.h"

namespace {

// The same instant the window clocks below return; passing it with --now makes the two outputs
// comparable.
const char kNow[] = "2024-02-05T10:00:00";

// Returns an empty array when the file cannot be opened, so a missing file fails the comparison
// instead of stopping the test.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class ConversionTest : public QObject {
    Q_OBJECT

    CTestSettings settings_;
    // Every input and output folder below lives in this folder.
    QTemporaryDir work_;

private slots:
    void sameFileAsTheCommandLine();
    void progressPercentAndCancelFlag();
    void longFileKeepsTheWindowAliveAndCancels();
    void retiredVersionAskedOncePerRun();
    void warningsListedAsTheCommandLinePrintsThem();
    void ibanOnlyAsTheCommandLineAndRemembered();
};

void ConversionTest::sameFileAsTheCommandLine()
{
    const QString input = QString(ORBELIN_SOURCE_DIR) + "/examples/ueberweisungen.dta";
    // App output, CLI output and CLI settings each get their own folder, so the two runs do not
    // share files.
    QDir(work_.path()).mkpath("app");
    QDir(work_.path()).mkpath("cli");
    QDir(work_.path()).mkpath("cli-settings");

    CScriptedPrompter prompter;
    // The clock lambda pins the window to the same instant as kNow.
    CKestrumDlg window(prompter, [] { return DateTime(2024, 2, 5, 10, 0, 0); });
    window.show();
    prompter.files.push_back({input});
    // Clicking add takes the path queued in prompter.files.
    QTest::mouseClick(window.Ui().add, Qt::LeftButton);
    QCOMPARE(window.Ui().fileList->topLevelItemCount(), 1);
    // The field is cleared first, so the typed path replaces the default instead of being appended
    // to it.
    window.Ui().outputFolder->clear();
    QTest::keyClicks(window.Ui().outputFolder, work_.filePath("app"));
    QTest::mouseClick(window.Ui().convert, Qt::LeftButton);
    QCOMPARE(window.LastRun().filesWritten.size(), std::size_t{1});
    // The report names the file and asks whether to clear the list; answered No, the file stays.
    QVERIFY(!prompter.messages.empty());
    QVERIFY(prompter.messages.back().text.contains("DTA00001.xml"));
    QCOMPARE(prompter.messages.back().buttons, Buttons::YesNo);
    QCOMPARE(window.Ui().fileList->topLevelItemCount(), 1);

    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both variables point the CLI's settings into the scratch folder, away from the user's
    // settings and from the window's test settings.
    environment.insert("ORBELIN_SETTINGS_DIR", work_.filePath("cli-settings"));
    environment.insert("XDG_CONFIG_HOME", work_.filePath("cli-config"));
    cli.setProcessEnvironment(environment);
    // For the byte comparison below to hold, these options must make the CLI produce the same file
    // as the window with its default choices.
    cli.start(ORBELIN_CLI_PATH, {"convert", input, "-o", work_.filePath("cli"), "--format", "3.7", "--delivery",
                                 "standard", "--now", kNow, "--quiet"});
    // The wait is limited to 60 seconds; a timeout fails the test.
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitCode(), 0);

    QByteArray fromApp = ReadAll(QString::fromStdString(window.LastRun().filesWritten[0]));
    QByteArray fromCli = ReadAll(work_.filePath("cli/DTA00001.xml"));
    // The size check keeps two empty reads from passing the equality test.
    QVERIFY(fromApp.size() > 1000);
    QVERIFY(fromApp.contains("pain.001.001.09"));
    QCOMPARE(fromApp, fromCli);
}

void ConversionTest::progressPercentAndCancelFlag()
{
    CProgressDlg progress(nullptr);
    QVERIFY(progress.Create());
    QVERIFY(progress.isVisible());
    // With a range of 200, position 150 reads 75%, and 250, past the range, reads 25%, the same as
    // 50 of 200.
    progress.SetRange(200);
    const std::pair<int, QString> positions[] = {{0, "0%"}, {150, "75%"}, {200, "100%"}, {250, "25%"}};
    for (const auto& [position, text] : positions) {
        progress.SetPosition(position);
        QCOMPARE(progress.PercentText(), text);
    }
    // CheckCancel reports a cancel once and then resets; Escape sets the flag just as the button
    // does.
    QVERIFY(!progress.CheckCancel());
    QTest::mouseClick(progress.CancelButton(), Qt::LeftButton);
    QVERIFY(progress.isVisible());   // the caller decides
    QVERIFY(progress.CheckCancel());
    QVERIFY(!progress.CheckCancel());
    QTest::keyClick(&progress, Qt::Key_Escape);
    QVERIFY(progress.CheckCancel());
    // Destroy hides the dialog.
    progress.Destroy();
    QVERIFY(!progress.isVisible());
}

void ConversionTest::longFileKeepsTheWindowAliveAndCancels()
{
    // 100000 orders with one extension part each, large enough for the reading to take many timer
    // intervals.
    const QString path = work_.filePath("gross.dta");
    {
        std::ofstream out(path.toStdString(), std::ios::binary);
        // The stream closes at the end of the block, so the file is complete before it is read.
        out << BuildDtausFile({SampleDtausLogicalFile("GK", 100000, 1)});
    }
    CScriptedPrompter prompter;
    CKestrumDlg window(prompter, [] { return DateTime(2024, 2, 5, 10, 0, 0); });
    window.show();
    // The reference dynamic_cast throws std::bad_cast if the interaction is of another type.
    auto* progress = dynamic_cast<CQtRunInteraction&>(window.Interaction()).ProgressDialog();

    // Timer events reach the application while the file is read: the window stays responsive.
    int ticks = 0;
    // Every 20 ms the ticker counts a tick and notes whether the progress dialog is visible.
    bool progressSeen = false;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] {
        ++ticks;
        progressSeen = progressSeen || progress->isVisible();
    });
    ticker.start(20);
    prompter.files.push_back({path});
    // AddFiles returns only when the reading has finished, so ticks can only grow if the reading
    // lets the event loop run.
    window.AddFiles();
    ticker.stop();
    QVERIFY2(ticks > 0, "no event came through while reading");
    QVERIFY(progressSeen);
    QCOMPARE(window.Ui().fileList->topLevelItemCount(), 1);
    // Column 1 shows the number of orders read.
    QCOMPARE(window.Ui().fileList->topLevelItem(0)->text(1), QString("100000"));

    // Cancel while reading: the question comes, Yes ends the reading and nothing is added.
    window.Files().Clear();
    // The button is pressed as soon as the dialog shows, however fast the machine reads.
    bool pressed = false;
    // Polling every 1 ms, the first tick that sees the dialog visible clicks Cancel, and only that
    // tick does.
    QTimer presser;
    connect(&presser, &QTimer::timeout, this, [&] {
        if (!pressed && progress->isVisible()) {
            pressed = true;
            QTest::mouseClick(progress->CancelButton(), Qt::LeftButton);
        }
    });
    presser.start(1);
    // The Yes answers the cancel question; the messages are cleared so that the question ends up
    // at index 0.
    prompter.answers.push_back(Answer::Yes);
    prompter.files.push_back({path});
    prompter.messages.clear();
    window.AddFiles();
    presser.stop();
    QVERIFY(pressed);
    QCOMPARE(prompter.messages.size(), std::size_t{1});
    QCOMPARE(prompter.messages[0].text, QString("Wollen Sie die Verarbeitung abbrechen?"));
    QCOMPARE(window.Ui().fileList->topLevelItemCount(), 0);
    // After the cancel, the list stays empty and the progress dialog is hidden.
    QVERIFY(!progress->isVisible());
}

QTEST_MAIN(ConversionTest)
#include "ConversionTest.moc"

void ConversionTest::retiredVersionAskedOncePerRun()
{
    const QString input = QString(ORBELIN_SOURCE_DIR) + "/examples/ueberweisungen.dta";
    QDir(work_.path()).mkpath("retired");
    CScriptedPrompter prompter;
    // 20 November 2026 is after 15.11.2026, the date named in the question below.
    CKestrumDlg window(prompter, [] { return DateTime(2026, 11, 20, 10, 0, 0); });
    window.show();
    prompter.files.push_back({input});
    QTest::mouseClick(window.Ui().add, Qt::LeftButton);
    window.Ui().outputFolder->clear();
    QTest::keyClicks(window.Ui().outputFolder, work_.filePath("retired"));
    // Choosing version3x makes the run ask about the retired format.
    QTest::mouseClick(window.Ui().version3x, Qt::LeftButton);

    // Answered No: nothing is written.
    prompter.answers = {Answer::No};
    // Only No is queued, so the run ends at the question and writes nothing.
    prompter.messages.clear();
    QTest::mouseClick(window.Ui().convert, Qt::LeftButton);
    QCOMPARE(prompter.messages.size(), std::size_t{1});
    QVERIFY(prompter.messages[0].text.contains("nehmen deutsche Banken seit dem 15.11.2026 nicht mehr an"));
    QVERIFY(prompter.messages[0].text.endsWith("Trotzdem erzeugen?"));
    QCOMPARE(prompter.messages[0].buttons, Buttons::YesNo);
    QVERIFY(window.LastRun().filesWritten.empty());
    // Nothing is written, and the output folder stays empty.
    QVERIFY(QDir(work_.filePath("retired")).isEmpty());

    // Answered Yes: asked once, then written and reported.
    prompter.answers = {Answer::Yes, Answer::No};
    // Yes answers the retired-format question and No answers the report's question about clearing
    // the list; the loop below counts the question once for the run.
    prompter.messages.clear();
    QTest::mouseClick(window.Ui().convert, Qt::LeftButton);
    QCOMPARE(window.LastRun().filesWritten.size(), std::size_t{1});
    int asked = 0;
    for (const auto& message : prompter.messages)
        asked += message.text.contains("Trotzdem erzeugen?") ? 1 : 0;
    QCOMPARE(asked, 1);
    // With version3x the output uses pain.001.001.03.
    QVERIFY(ReadAll(QString::fromStdString(window.LastRun().filesWritten[0])).contains("pain.001.001.03"));
}

void ConversionTest::warningsListedAsTheCommandLinePrintsThem()
{
    // Two payments to an account that fails its check digits, with bank data past their date.
    DtausLogicalFileRecipe credits = SampleDtausLogicalFile("GK", 3, 0);
    // The first two orders get bank code 10010010 and account 2599100004, an account that fails
    // its check digits.
    for (int i : {0, 1}) {
        credits.orders[i].bankCode = "10010010";
        credits.orders[i].account = "2599100004";
    }
    const QString input = work_.filePath("unchecked.dta");
    std::ofstream(input.toStdString(), std::ios::binary) << BuildDtausFile({credits});
    QDir(work_.path()).mkpath("warned-app");
    QDir(work_.path()).mkpath("warned-cli");

    CScriptedPrompter prompter;
    // The clock of 17 April 2025 is past the bank data's validity date of 3 September 2023, which
    // adds the second warning.
    CKestrumDlg window(prompter, [] { return DateTime(2025, 4, 17, 10, 0, 0); });
    window.show();
    prompter.files.push_back({input});
    QTest::mouseClick(window.Ui().add, Qt::LeftButton);
    window.Ui().outputFolder->setText(work_.filePath("warned-app"));
    QStringList listed;
    QString copied;
    // The queued callback runs in place of the warnings dialog: it reads every row, presses Copy,
    // accepts and returns the result.
    prompter.dialogs.push_back([&](QDialog& dialog) {
        auto& list = dynamic_cast<CRunWarningsDlg&>(dialog);
        for (int row = 0; row < list.List()->count(); ++row)
            listed << list.List()->item(row)->text();
        // The clipboard is cleared first, so old text cannot pass for the copy.
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(list.CopyButton(), Qt::LeftButton);
        copied = QGuiApplication::clipboard()->text();
        list.accept();
        return list.result();
    });
    QTest::mouseClick(window.Ui().convert, Qt::LeftButton);
    QCOMPARE(window.LastRun().filesWritten.size(), std::size_t{1});
    QCOMPARE(prompter.dialogsRun, QStringList{"Hinweise zur Umwandlung"});
    QCOMPARE(listed, window.LastWarnings());
    // The copy joins the listed rows with '\n', in row order.
    QCOMPARE(copied, listed.join('\n'));
    const QString failed = "Kontonummer 2599100004 bei BLZ 10010010 (MÜLLER, HANS) besteht die "
                           "Prüfziffernberechnung nicht; umgewandelt mit IBAN DE77100100102599100004.";
    QCOMPARE(listed.count(failed), 1);
    QCOMPARE(listed.filter("nur bis zum 03.09.2023 gültig!").size(), 1);

    // Every warning the command line gives for the same input is in the list.
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ORBELIN_SETTINGS_DIR", work_.filePath("warned-cli"));
    environment.insert("XDG_CONFIG_HOME", work_.filePath("warned-cli-config"));
    cli.setProcessEnvironment(environment);
    cli.start(ORBELIN_CLI_PATH, {"convert", input, "-o", work_.filePath("warned-cli"), "--format", "3.7",
                                 "--now", "2025-04-17T10:00:00", "--json"});
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitCode(), 0);
    // With --json the CLI prints an object on standard output whose "warnings" array holds the
    // warning texts.
    const QJsonArray warnings = QJsonDocument::fromJson(cli.readAllStandardOutput()).object()["warnings"].toArray();
    QCOMPARE(warnings.size(), 2);
    for (const QJsonValue& warning : warnings)
        QVERIFY2(listed.contains(warning.toString()), qPrintable(warning.toString()));
}

// "BIC weglassen (nur IBAN)" leaves the agents out as --iban-only does and is there again at the
// next start.
void ConversionTest::ibanOnlyAsTheCommandLineAndRemembered()
{
    // Three orders with one extension part each, built with seed 3.
    const QString input = work_.filePath("iban-only.dta");
    {
        std::ofstream out(input.toStdString(), std::ios::binary);
        out << BuildDtausFile({SampleDtausLogicalFile("GK", 3, 1, 3)});
    }
    QDir(work_.path()).mkpath("app-iban-only");
    QDir(work_.path()).mkpath("cli-iban-only");
    QDir(work_.path()).mkpath("cli-settings-iban-only");
    {
        // The window is destroyed at the end of this block, before the second window below reads
        // the setting back.
        CScriptedPrompter prompter;
        CKestrumDlg window(prompter, [] { return DateTime(2024, 2, 5, 10, 0, 0); });
        window.show();
        // With fresh settings the box starts unchecked.
        QVERIFY(!window.Ui().ibanOnly->isChecked());
        window.Ui().ibanOnly->setChecked(true);
        prompter.files.push_back({input});
        QTest::mouseClick(window.Ui().add, Qt::LeftButton);
        window.Ui().outputFolder->clear();
        QTest::keyClicks(window.Ui().outputFolder, work_.filePath("app-iban-only"));
        QTest::mouseClick(window.Ui().convert, Qt::LeftButton);
        QCOMPARE(window.LastRun().filesWritten.size(), std::size_t{1});
    }
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ORBELIN_SETTINGS_DIR", work_.filePath("cli-settings-iban-only"));
    environment.insert("XDG_CONFIG_HOME", work_.filePath("cli-config-iban-only"));
    cli.setProcessEnvironment(environment);
    cli.start(ORBELIN_CLI_PATH, {"convert", input, "-o", work_.filePath("cli-iban-only"), "--format", "3.7",
                                 "--delivery", "standard", "--now", kNow, "--quiet", "--iban-only"});
    QVERIFY(cli.waitForFinished(60000));
    // On failure, the CLI's error output is shown as the message.
    QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
    const QByteArray fromApp = ReadAll(work_.filePath("app-iban-only/DTA00001.xml"));
    QVERIFY(fromApp.contains("<IBAN>"));
    QVERIFY(!fromApp.contains("<CdtrAgt>"));
    // The same agents as the command line's file (identifiers and times aside).
    const QByteArray fromCli = ReadAll(work_.filePath("cli-iban-only/DTA00001.xml"));
    // Agent and BIC element counts are compared instead of whole files.
    QCOMPARE(fromApp.count("<CdtrAgt>"), fromCli.count("<CdtrAgt>"));
    QCOMPARE(fromApp.count("<DbtrAgt>"), fromCli.count("<DbtrAgt>"));
    QCOMPARE(fromApp.count("<BICFI>"), fromCli.count("<BICFI>"));

    CScriptedPrompter prompter;
    // A new window, not shown, starts with the box checked because the first window's choice was
    // stored.
    CKestrumDlg again(prompter, [] { return DateTime(2024, 2, 5, 10, 0, 0); });
    QVERIFY(again.Ui().ibanOnly->isChecked());
}
