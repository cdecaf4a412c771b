// Foreign payments on the desktop: the towns the address lines of a DTAZV file do not give are
// asked in one list, and the DTAZV information names where each payment goes.
#include <fstream>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

#include "ScriptedPrompter.h"
#include "app/CKestrumDlg.h"
#include "app/CQtRunInteraction.h"
#include "conversion/AxzDocuments.h"
#include "conversion/CFileList.h"
#include "conversion/dialogs/CDlgAddressData.h"
#include "dta/dialogs/CDTAZVInfoDlg.h"
#include "sepa/AxzWriter.h"
#include "testdata/DtaTestFileWriter.h"

namespace {

// A euro payment into France (SEPA) and a dollar payment to the US whose fourth address line,
// the one with postcode and town, is blank.
DtazvFileRecipe UsdPayeeWithoutTown()
{
    // MixedDtazvFile(2) gives two payments, and index 1 is the dollar one. Blanking
    // creditorLines[2] takes away its town, so reading the file refuses that payment until a town
    // is entered.
    DtazvFileRecipe recipe = MixedDtazvFile(2);
    recipe.payments[1].creditorLines[2] = "";
    return recipe;
}

// Gives an empty array when the file cannot be opened, so a missing document makes the later
// contains checks fail instead of stopping the test.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Keeps file order, so element i is the destination of payment i + 1. A test can then check the
// routing of a whole file with one vector comparison.
std::vector<PaymentDestination> Destinations(const CForeignFile& file)
{
    std::vector<PaymentDestination> destinations;
    for (const CPaymentDisposition& disposition : file.dispositions)
        destinations.push_back(disposition.destination);
    return destinations;
}

// Only row 0 is edited. The item must exist, because a null item from table->item would be
// dereferenced.
void SetCell(CDlgAddressData& dialog, int column, const QString& text)
{
    dialog.table->item(0, column)->setText(text);
}

}  // namespace

// Each slot builds its own prompter, interaction and file list. work_ is shared by every slot of
// one run, so each slot uses its own file and folder names.
class ForeignPaymentDialogsTest : public QObject {
    Q_OBJECT

    CTestSettings settings_;
    // Holds the input files and written documents and is deleted with the test object.
    QTemporaryDir work_;

    // The DTAZV file read as a run of format 3.7 reads it: its foreign payments kept.
    void ReadFile(const DtazvFileRecipe& recipe, const QString& name, CFileList& list, IRunInteraction& interaction)
    {
        // The inner scope closes the stream before AddFiles reads the path, so every byte of the
        // built file is on disk by then.
        const QString path = work_.filePath(name);
        {
            std::ofstream out(path.toStdString(), std::ios::binary);
            out << BuildDtazvFile(recipe);
        }
        // Set before AddFiles, because the checks on list.foreignFiles in every slot rely on the
        // foreign payments being kept by this read.
        list.keepForeignPayments = true;
        list.AddFiles({path.toStdString()}, interaction);
    }

    // What a run writes for the foreign payments: one document per ordering party.
    QStringList WriteDocuments(CFileList& list, const QString& folder)
    {
        // mkpath also creates the missing parent folders and does not fail when the folder already
        // exists.
        QDir(work_.path()).mkpath(folder);
        QStringList written;
        // A fixed run time makes the documents depend only on the list's contents.
        std::vector<CAxzDocument> documents =
            BuildAxzDocuments(list.foreignFiles, AxzOptions{}, DateTime(2026, 11, 20, 10, 0, 0), "", nullptr);
        for (std::size_t i = 0; i < documents.size(); ++i) {
            // Numbers count from 1 and are padded with zeros to five digits: i = 0 gives
            // AXZ00001.xml and i = 11 gives AXZ00012.xml.
            const QString path = work_.filePath(folder + QString("/AXZ%1.xml").arg(i + 1, 5, 10, QChar('0')));
            // An empty result from WriteAxzFile counts as success. Only those paths are returned,
            // so a failed write shows up as a shorter list.
            if (WriteAxzFile(documents[i], path.toStdString()).empty())
                written.push_back(path);
        }
        return written;
    }

private slots:
    void townFilledInTheListWritesTheForeignPayment();
    void cancelledListWritesNothingOfThosePaymentsAndSaysSo();
    void rowLeftWithoutTownIsConfirmedAndStaysRefused();
    void dtazvInformationNamesWhereEachPaymentGoes();
};

// The dollar payment starts out refused. Entering postcode, town and a corrected country in the
// address list routes it to AXZ, and the written document carries what was entered.
void ForeignPaymentDialogsTest::townFilledInTheListWritesTheForeignPayment()
{
    CScriptedPrompter prompter;
    CQtRunInteraction interaction(nullptr, prompter);
    CFileList list;
    ReadFile(UsdPayeeWithoutTown(), "ohne-ort.dtazv", list, interaction);
    // Both payments come from one file, so both dispositions sit in the single foreign file.
    QCOMPARE(list.foreignFiles.size(), std::size_t{1});
    QCOMPARE(Destinations(list.foreignFiles[0]), (std::vector{PaymentDestination::Sepa, PaymentDestination::Refused}));

    // What the list showed, looked at after it closed (QVERIFY returns from the script otherwise).
    QStringList row;
    // Each flag starts opposite to its expected value, so a script that returns early leaves the
    // checks failing.
    bool payeeEditable = true, townEditable = false, acceptedBadCountry = true;
    QString told;
    int focusColumn = -1;
    // The script runs when AskMissingTowns opens its dialog. An unexpected row count rejects the
    // dialog, which fails the later checks instead of indexing a missing row.
    prompter.dialogs.push_back([&](QDialog& dialog) {
        auto& addresses = dynamic_cast<CDlgAddressData&>(dialog);
        if (addresses.table->rowCount() != 1)
            return int(QDialog::Rejected);
        // All cells are copied before any edit, so row holds what the dialog first showed.
        for (int column = 0; column < CDlgAddressData::kColumnCount; ++column)
            row.push_back(addresses.table->item(0, column)->text());
        payeeEditable = addresses.table->item(0, CDlgAddressData::kPayee)->flags().testFlag(Qt::ItemIsEditable);
        townEditable = addresses.table->item(0, CDlgAddressData::kTown)->flags().testFlag(Qt::ItemIsEditable);
        // A country that is no ISO code is named and the dialog stays open.
        SetCell(addresses, CDlgAddressData::kPostCode, "10001");
        SetCell(addresses, CDlgAddressData::kTown, "NEW YORK");
        SetCell(addresses, CDlgAddressData::kCountry, "XX");
        // The first OK must be refused because "XX" is no country code. The message and the
        // focused column are read straight after it, before the dialog is driven on.
        acceptedBadCountry = Press("OK")(dialog) == QDialog::Accepted;
        told = prompter.messages.empty() ? QString() : prompter.messages.back().text;
        focusColumn = addresses.table->currentColumn();
        // Lower case is accepted and written in upper case, as the <Ctry>CA</Ctry> check below
        // shows.
        SetCell(addresses, CDlgAddressData::kCountry, "ca");   // mended, in lower case
        return Press("OK")(dialog);
    });
    // Returns true only because the script finally accepted the dialog.
    QVERIFY(AskMissingTowns(list.foreignFiles, interaction));
    // One row: where the payment is, the payee as the file names it, its amount and the address
    // lines there are; only postcode, town and country are edited.
    QCOMPARE(row.size(), int(CDlgAddressData::kColumnCount));
    QCOMPARE(row[CDlgAddressData::kPayment], QString("ohne-ort.dtazv, Nr. 2"));
    QCOMPARE(row[CDlgAddressData::kPayee], QString("ACME TOOLS INC"));
    QVERIFY2(row[CDlgAddressData::kAmount].endsWith(" USD"), qPrintable(row[CDlgAddressData::kAmount]));
    QCOMPARE(row[CDlgAddressData::kStreet], QString("100 MAIN STREET"));
    QCOMPARE(row[CDlgAddressData::kTownLine], QString());
    QCOMPARE(row[CDlgAddressData::kTown], QString());
    QCOMPARE(row[CDlgAddressData::kCountry], QString("US"));
    QVERIFY(!payeeEditable);
    QVERIFY(townEditable);
    QVERIFY(!acceptedBadCountry);
    QVERIFY2(told.contains("\"XX\" ist kein Ländercode nach ISO 3166"), qPrintable(told));
    QCOMPARE(focusColumn, int(CDlgAddressData::kCountry));
    // The message about "XX" is recorded in messages, not in dialogsRun, so only the address list
    // appears here.
    QCOMPARE(prompter.dialogsRun, QStringList{"Anschriften für Auslandszahlungen"});
    // With a town, payment 2 moves from Refused to Axz, and payment 1 stays Sepa.
    QCOMPARE(Destinations(list.foreignFiles[0]), (std::vector{PaymentDestination::Sepa, PaymentDestination::Axz}));

    // The file has one ordering party, which gives exactly one document.
    const QStringList written = WriteDocuments(list, "gefuellt");
    QCOMPARE(written.size(), 1);
    const QByteArray document = ReadAll(written[0]);
    QVERIFY(document.contains("<Nm>ACME TOOLS INC</Nm>"));
    QVERIFY(document.contains("<TwnNm>NEW YORK</TwnNm>"));
    QVERIFY(document.contains("<PstCd>10001</PstCd>"));
    QVERIFY(document.contains("<Ctry>CA</Ctry>"));
    // No note is kept for after the run once the town has been filled in.
    QVERIFY(interaction.TakeShown().empty());
}

void ForeignPaymentDialogsTest::cancelledListWritesNothingOfThosePaymentsAndSaysSo()
{
    CScriptedPrompter prompter;
    CQtRunInteraction interaction(nullptr, prompter);
    CFileList list;
    ReadFile(UsdPayeeWithoutTown(), "abgebrochen.dtazv", list, interaction);
    // Pressing Abbrechen cancels the list without editing any row.
    prompter.dialogs.push_back(Press("Abbrechen"));
    // A cancelled list makes AskMissingTowns return false.
    QVERIFY(!AskMissingTowns(list.foreignFiles, interaction));
    QCOMPARE(prompter.dialogsRun.size(), 1);
    QCOMPARE(Destinations(list.foreignFiles[0]), (std::vector{PaymentDestination::Sepa, PaymentDestination::Refused}));
    // The refused payment still names the missing town as its reason.
    QVERIFY(list.foreignFiles[0].dispositions[1].reason.find("Ort des Empfängers fehlt") != std::string::npos);
    QVERIFY(WriteDocuments(list, "abgebrochen").isEmpty());
    // WriteDocuments creates the folder before writing, so the folder exists and must stay empty.
    QVERIFY(QDir(work_.filePath("abgebrochen")).isEmpty());
    // Said in a message box and kept for the list of notes after the run.
    const QString told = "Der Ort des Empfängers wurde nicht ergänzt: seine Auslandszahlung wird nicht umgewandelt.";
    QCOMPARE(prompter.messages.size(), std::size_t{1});
    QCOMPARE(prompter.messages[0].text, told);
    // TakeShown returns the notes kept for after the run. The same text must appear there exactly
    // once.
    QCOMPARE(interaction.TakeShown(), std::vector<std::string>{told.toStdString()});
}

void ForeignPaymentDialogsTest::rowLeftWithoutTownIsConfirmedAndStaysRefused()
{
    // Two payees without town; only the first gets one.
    DtazvFileRecipe recipe = MixedDtazvFile(4);
    recipe.payments[1].creditorLines[2] = "";
    recipe.payments[3].creditorLines[2] = "";
    CScriptedPrompter prompter;
    CQtRunInteraction interaction(nullptr, prompter);
    CFileList list;
    ReadFile(recipe, "teilweise.dtazv", list, interaction);
    QCOMPARE(list.foreignFiles.size(), std::size_t{1});
    int rows = 0;
    bool acceptedAtNo = true;
    std::vector<CScriptedPrompter::Shown> asked;
    std::pair<int, int> focus{-1, -1};
    prompter.dialogs.push_back([&](QDialog& dialog) {
        auto& addresses = dynamic_cast<CDlgAddressData&>(dialog);
        rows = addresses.table->rowCount();
        // Only row 0 (payment 2) gets a town, so row 1 (payment 4) stays empty.
        SetCell(addresses, CDlgAddressData::kTown, "NEW YORK");
        // answers is replaced before each OK, so the first question meets No and the second meets
        // Yes.
        prompter.answers = {Answer::No};
        acceptedAtNo = Press("OK")(dialog) == QDialog::Accepted;
        asked = prompter.messages;
        // After No, the current cell must be the empty town of row 1, that is (1, kTown).
        focus = {addresses.table->currentRow(), addresses.table->currentColumn()};
        prompter.answers = {Answer::Yes};
        return Press("OK")(dialog);
    });
    QVERIFY(AskMissingTowns(list.foreignFiles, interaction));
    QCOMPARE(rows, 2);
    // The question names what happens to the row without town; No goes back to it.
    QVERIFY(!acceptedAtNo);
    QCOMPARE(asked.size(), std::size_t{1});
    QVERIFY2(asked[0].text.startsWith("Für einen Empfänger ist kein Ort angegeben"), qPrintable(asked[0].text));
    QCOMPARE(asked[0].buttons, Buttons::YesNo);
    QCOMPARE(focus, std::make_pair(1, int(CDlgAddressData::kTown)));
    QCOMPARE(prompter.messages.size(), std::size_t{2});
    const std::vector<PaymentDestination> destinations = Destinations(list.foreignFiles[0]);
    QCOMPARE(destinations.size(), std::size_t{4});
    // Payment 2, given a town, goes to AXZ. Payment 4, confirmed without one, stays Refused.
    QCOMPARE(destinations[1], PaymentDestination::Axz);
    QCOMPARE(destinations[3], PaymentDestination::Refused);
}

// The window's "Anzeigen" on a DTAZV file with SEPA payments, foreign payments and a cheque: each
// payment's row says where it goes, as `orbelin-cli info` says it.
void ForeignPaymentDialogsTest::dtazvInformationNamesWhereEachPaymentGoes()
{
    const QString path = work_.filePath("gemischt.dtazv");
    {
        std::ofstream out(path.toStdString(), std::ios::binary);
        out << BuildDtazvFile(MixedDtazvFile(10));
    }
    CScriptedPrompter prompter;
    // The clock lambda fixes the window's idea of the current time.
    CKestrumDlg window(prompter, [] { return DateTime(2026, 11, 20, 10, 0, 0); });
    window.show();
    // The prompter hands this path to the file chooser that AddFiles opens.
    prompter.files.push_back({path});
    window.AddFiles();
    QCOMPARE(window.Ui().fileList->topLevelItemCount(), 1);
    // ShowMarked acts on the marked entry, so the only entry is made current and selected.
    window.Ui().fileList->setCurrentItem(window.Ui().fileList->topLevelItem(0));
    window.Ui().fileList->topLevelItem(0)->setSelected(true);

    QList<QStringList> rows;
    QString counts;
    bool hasAmountTotal = false;
    prompter.dialogs.push_back([&](QDialog& dialog) {
        auto& information = dynamic_cast<CDTAZVInfoDlg&>(dialog);
        for (int row = 0; row < information.payments->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < CDTAZVInfoDlg::kPaymentColumns; ++column)
                cells.push_back(information.payments->item(row, column)->text());
            rows.push_back(cells);
        }
        counts = information.destinationCounts->text();
        // The null check keeps the script from dereferencing a missing label. A missing or empty
        // total leaves the flag false.
        hasAmountTotal = information.amountTotal != nullptr && !information.amountTotal->text().isEmpty();
        return int(QDialog::Accepted);
    });
    window.ShowMarked();
    QCOMPARE(prompter.dialogsRun.back(), QString("Informationen zur DTAZV-Datei"));
    QVERIFY(hasAmountTotal);
    QCOMPARE(rows.size(), 10);

    // The command-line tool reads the same file. Its JSON payments must match the dialog's rows
    // one for one and in order.
    QProcess cli;
    cli.start(ORBELIN_CLI_PATH, {"info", path, "--json"});
    // Waits up to 60000 ms. A timeout or a nonzero exit fails the test.
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitCode(), 0);
    const QJsonArray payments =
        QJsonDocument::fromJson(cli.readAllStandardOutput()).object()["files"].toArray()[0].toObject()["payments"].toArray();
    QCOMPARE(payments.size(), rows.size());
    // Maps the tool's destination keys to the dialog's labels. An unknown key becomes "?", which
    // matches no row.
    const QMap<QString, QString> kShown = {{"SEPA", "SEPA"}, {"AXZ", "Auslandszahlung AXZ"}, {"abgelehnt", "abgelehnt"}};
    QMap<QString, int> seen;
    for (int i = 0; i < rows.size(); ++i) {
        const QJsonObject payment = payments[i].toObject();
        const QStringList& row = rows[i];
        QCOMPARE(row[CDTAZVInfoDlg::kNumber], QString::number(payment["number"].toInt()));
        QCOMPARE(row[CDTAZVInfoDlg::kPayee], payment["name"].toString());
        QCOMPARE(row[CDTAZVInfoDlg::kAmount], payment["amount"].toString());
        QCOMPARE(row[CDTAZVInfoDlg::kDestination], kShown.value(payment["destination"].toString(), "?"));
        // A refusal names its reason without repeating the payment; the others have none.
        const QString reason = payment["reason"].toString();
        if (reason.isEmpty())
            QCOMPARE(row[CDTAZVInfoDlg::kReason], QString());
        else
            QVERIFY2(!row[CDTAZVInfoDlg::kReason].isEmpty() && reason.endsWith(": " + row[CDTAZVInfoDlg::kReason]),
                     qPrintable(reason + " / " + row[CDTAZVInfoDlg::kReason]));
        ++seen[row[CDTAZVInfoDlg::kDestination]];
    }
    // The mixed file has all three; the cheque (payment 10) is refused.
    QVERIFY(seen["SEPA"] > 0 && seen["Auslandszahlung AXZ"] > 0 && seen["abgelehnt"] > 0);
    QCOMPARE(rows[9][CDTAZVInfoDlg::kDestination], QString("abgelehnt"));
    // The summary label must agree with the per-row tally, in the order SEPA, AXZ, refused.
    QCOMPARE(counts, QString("SEPA: %1, Auslandszahlung AXZ: %2, abgelehnt: %3")
                         .arg(seen["SEPA"]).arg(seen["Auslandszahlung AXZ"]).arg(seen["abgelehnt"]));
}

QTEST_MAIN(ForeignPaymentDialogsTest)
#include "ForeignPaymentDialogsTest.moc"
