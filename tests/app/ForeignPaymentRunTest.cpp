// A DTAZV file with SEPA and foreign payments converted in the window: the SEPA file and the
// foreign-payment (AXZ) document, both in the result list, the refusals among the warnings, and
// the AXZ settings of the menu entry in the document.
#include <fstream>

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QApplication>
#include <QTableWidget>
#include <QtTest>

#include "ScriptedPrompter.h"
#include "app/CKestrumDlg.h"
#include "conversion/dialogs/CDlgAxzSettings.h"
#include "settings/AppProfile.h"
#include "testdata/DtaTestFileWriter.h"

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

DateTime RunTime()
{
    return DateTime(2026, 11, 20, 10, 0, 0);
}

}  // namespace

class ForeignPaymentRunTest : public QObject {
    Q_OBJECT

    CTestSettings settings_;
    QTemporaryDir work_;

    // MixedDtazvFile(10): five SEPA payments, four foreign ones and a cheque that is refused.
    // Each test's file has a creation date of its own, so no run takes it for one converted before.
    QString WriteMixedFile(const QString& name, const char* creationDate)
    {
        DtazvFileRecipe recipe = MixedDtazvFile(10);
        recipe.creationDate = creationDate;
        const QString path = work_.filePath(name);
        std::ofstream(path.toStdString(), std::ios::binary) << BuildDtazvFile(recipe);
        return path;
    }

    // Adds input, converts into folder and returns the warnings the run listed.
    QStringList Convert(CKestrumDlg& window, const QString& input, const QString& folder)
    {
        QDir(work_.path()).mkpath(folder);
        window.AddPaths({input});
        window.Ui().outputFolder->setText(work_.filePath(folder));
        window.Menu().convert->trigger();
        return window.LastWarnings();
    }

private slots:
    void mixedFileWritesSepaAndForeignDocument();
    void menuSettingsShapeTheForeignDocument();
    void olderVersionWritesNoForeignDocument();
};

void ForeignPaymentRunTest::mixedFileWritesSepaAndForeignDocument()
{
    const QString input = WriteMixedFile("gemischt.dtazv", "240201");
    CScriptedPrompter prompter;
    CKestrumDlg window(prompter, RunTime);
    window.show();
    const QStringList warnings = Convert(window, input, "app");

    const QString sepa = work_.filePath("app/DTA00001.xml");
    const QString axz = work_.filePath("app/AXZ00001.xml");
    QVERIFY(QFileInfo::exists(sepa));
    QVERIFY(QFileInfo::exists(axz));
    QCOMPARE(ReadAll(sepa).count("<CdtTrfTxInf>"), qsizetype{5});
    QCOMPARE(ReadAll(axz).count("<CdtTrfTxInf>"), qsizetype{4});

    // The result list: the SEPA file, then the foreign-payment document with its order type and
    // its sums per currency.
    QTableWidget* list = window.Ui().resultList;
    QVERIFY(list->isVisible());
    QCOMPARE(list->rowCount(), 2);
    QCOMPARE(list->item(0, 0)->text(), QString("DTA00001.xml"));
    QCOMPARE(list->item(0, 1)->text(), QString("5"));
    QCOMPARE(list->item(0, 3)->text(), QString("CCT"));
    QCOMPARE(list->item(1, 0)->text(), QString("AXZ00001.xml"));
    QCOMPARE(list->item(1, 1)->text(), QString("4"));
    QCOMPARE(list->item(1, 3)->text(), QString("AXZ"));
    const QString sums = list->item(1, 2)->text();
    for (const char* currency : {" USD", " JPY", " CHF", " EUR"})
        QVERIFY2(sums.contains(currency), qPrintable(sums));
    // Both rows are in view without scrolling, in the window's first size.
    QApplication::processEvents();
    for (int row = 0; row < list->rowCount(); ++row)
        QVERIFY2(list->visualItemRect(list->item(row, 0)).bottom() < list->viewport()->height(),
                 qPrintable(QString("Zeile %1 verdeckt").arg(row)));

    // The cheque is named among the warnings, once; the closing question counts both kinds.
    int refusals = 0;
    for (const QString& warning : warnings)
        refusals += warning.startsWith("Nicht umgewandelt: ") ? 1 : 0;
    QCOMPARE(refusals, 1);
    const QString closing = prompter.messages.back().text;
    QVERIFY2(closing.contains("SEPA (CCT): 1 Datei, 5 Zahlungen"), qPrintable(closing));
    QVERIFY2(closing.contains("Auslandszahlungen (AXZ): 1 Datei, 4 Zahlungen, " + sums.section("; ", 0, 0)),
             qPrintable(closing));
    QVERIFY2(closing.contains(axz), qPrintable(closing));

    // The command line writes the same documents from the same file at the same time.
    QDir(work_.path()).mkpath("cli");
    QDir(work_.path()).mkpath("cli-settings");
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ORBELIN_SETTINGS_DIR", work_.filePath("cli-settings"));
    environment.insert("XDG_CONFIG_HOME", work_.filePath("cli-config"));
    environment.insert("ORBELIN_COMMON_APPDATA", work_.filePath("cli-common"));
    cli.setProcessEnvironment(environment);
    cli.start(ORBELIN_CLI_PATH, {"convert", input, "-o", work_.filePath("cli"), "--now", "2026-11-20T10:00:00"});
    QVERIFY(cli.waitForFinished(60000));
    const QByteArray cliSaid = cli.readAllStandardError();
    QVERIFY2(cli.exitCode() == 1, cliSaid.constData());   // the refused cheque
    QVERIFY2(QFileInfo::exists(work_.filePath("cli/AXZ00001.xml")), cliSaid.constData());
    QCOMPARE(ReadAll(work_.filePath("cli/AXZ00001.xml")), ReadAll(axz));
}

void ForeignPaymentRunTest::menuSettingsShapeTheForeignDocument()
{
    const QString input = WriteMixedFile("eilig.dtazv", "240202");
    CScriptedPrompter prompter;
    CKestrumDlg window(prompter, RunTime);
    window.show();
    // Bearbeiten ▸ Einstellungen für Auslandszahlungen: urgent payments as priority instead of
    // the service level, stored with OK.
    window.Menu().edit->aboutToShow();
    QVERIFY(window.Menu().foreignPaymentSettings->isVisible());
    bool urgentWasOff = false;
    prompter.dialogs.push_back([&](QDialog& dialog) {
        auto& settings = dynamic_cast<CDlgAxzSettings&>(dialog);
        urgentWasOff = !settings.urgentAsPriority->isChecked();
        settings.urgentAsPriority->setChecked(true);
        return Press("OK")(dialog);
    });
    window.Menu().foreignPaymentSettings->trigger();
    QCOMPARE(prompter.dialogsRun, QStringList{"Auslandszahlungen (AXZ)"});
    QVERIFY(urgentWasOff);
    QVERIFY(ApplicationProfile().GetAxzUrgentPriority());

    // The next run takes it from the profile.
    Convert(window, input, "eilig");
    QVERIFY(ApplicationProfile().SetAxzUrgentPriority(false));
    const QByteArray document = ReadAll(work_.filePath("eilig/AXZ00001.xml"));
    QVERIFY(!document.isEmpty());
    QVERIFY(document.contains("<InstrPrty>HIGH</InstrPrty>"));
    QVERIFY(!document.contains("URGP"));
}

void ForeignPaymentRunTest::olderVersionWritesNoForeignDocument()
{
    const QString input = WriteMixedFile("alt.dtazv", "240203");
    CScriptedPrompter prompter;
    CKestrumDlg window(prompter, RunTime);
    window.show();
    window.Ui().version3x->click();
    // The note on the foreign payments left out, then the retired version written all the same.
    prompter.answers = {Answer::Ok, Answer::Yes};
    QVERIFY(!window.Ui().version37->isChecked());
    Convert(window, input, "alt");
    QStringList told;
    for (const auto& message : prompter.messages)
        told << message.text;
    QVERIFY2(QFileInfo::exists(work_.filePath("alt/DTA00001.xml")), qPrintable(told.join("\n")));
    QVERIFY(!QFileInfo::exists(work_.filePath("alt/AXZ00001.xml")));
    QCOMPARE(window.Ui().resultList->rowCount(), 1);
    QVERIFY(told.join("\n").contains("Nur EUR Überweisungen mit BIC und IBAN in den SEPA Raum"));
}

QTEST_MAIN(ForeignPaymentRunTest)
#include "ForeignPaymentRunTest.moc"
