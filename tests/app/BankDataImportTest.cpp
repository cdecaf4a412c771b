// The bank data import window: a good file shows its changes and is stored with "Übernehmen", a
// bad file is named by line and field and changes nothing, "Abbrechen" and a refused objection
// store nothing, "Eingebaute Bankdaten verwenden" goes back; the About box shows the data in use
// and opens the import.
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "ScriptedPrompter.h"
#include "app/AboutBox.h"
#include "bank/BlzInfo.h"
#include "bank/ImportedBankData.h"
#include "bank/dialogs/CBankDataImportDlg.h"
#include "settings/SettingsLocation.h"

namespace {

// ORBELIN_SOURCE_DIR is a string literal joined to the path at compile time; both fixtures are
// extracts of the same date, one fixed-width and one CSV.
const QString kFixture = ORBELIN_SOURCE_DIR "/testdata/bankdata/blz_auszug_2023_06_05.txt";
const QString kFixtureCsv = ORBELIN_SOURCE_DIR "/testdata/bankdata/blz_auszug_2023_06_05.csv";

// Reads the whole fixture, splits it on '\n' and trims each line, which also removes the '\r';
// empty lines are dropped, and a file that cannot be opened ends the whole test process through
// qFatal.
QList<QByteArray> FixtureRecords()
{
    QFile file(kFixture);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(kFixture));
    QList<QByteArray> records;
    for (QByteArray line : file.readAll().split('\n')) {
        line = line.trimmed();   // the fixed-width records end with a letter or digit
        if (!line.isEmpty())
            records.push_back(line);
    }
    return records;
}

// Field positions of a fixed-width record.
void Put(QByteArray& record, int at, const QByteArray& value)
{
    // Overwrites value.size() bytes starting at the 0-based offset at, so the record keeps its
    // length; for example, writing "1006019X" at kCodeAt replaces bytes 0 to 7.
    record.replace(at, value.size(), value);
}
// 0-based offsets into a fixed-width record: the name field is 58 wide and the short name 27 wide
// (see the padding below), the deleted flag is the single byte at 159 and the successor code
// starts right after it.
constexpr int kCodeAt = 0, kNameAt = 9, kShortNameAt = 107, kBicAt = 139, kMethodAt = 150, kDeletedAt = 159,
              kSuccessorAt = 160;

// Writes each record followed by "\r\n" into folder and returns the path; the QFile closes when it
// goes out of scope, before the caller reads the file.
QString Write(const QTemporaryDir& folder, const QString& name, const QList<QByteArray>& records)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    for (const QByteArray& record : records)
        file.write(record + "\r\n");
    return path;
}

// Collects the texts of the list rows in row order, headings and entries alike.
QStringList Items(const QListWidget& list)
{
    QStringList items;
    for (int row = 0; row < list.count(); ++row)
        items.push_back(list.item(row)->text());
    return items;
}

}  // namespace

class BankDataImportTest : public QObject {
    Q_OBJECT

    CTestSettings settings_;
    // Files written by the tests go here and are removed with the object.
    QTemporaryDir scratch_;
    std::string settingsFile_;

    // True while the import file exists at the path ImportedBankDataPath derives from the settings
    // file.
    bool Stored() const { return QFile::exists(QString::fromStdString(ImportedBankDataPath(settingsFile_))); }

private slots:
    // The settings file path is fetched once, after settings_ exists, and all the store and remove
    // calls use it.
    void initTestCase() { settingsFile_ = SettledSettingsFilePath(); }
    // Runs after every test function: it removes any imported data and reloads the directory, so
    // each test starts on the built-in data; a failed removal fails the test that just ran.
    void cleanup()
    {
        std::string message;
        QVERIFY(RemoveImportedBankData(settingsFile_, message));
        ReloadBankDirectory();
    }

    void goodFileIsShownThenStored_data();
    void goodFileIsShownThenStored();
    void changeListNamesEachKind();
    void badFileIsNamedAndChangesNothing();
    void cancelStoresNothing();
    void builtInDataComeBack();
    void aboutBoxShowsTheDataAndLoads();
};

// The same checks run once for the fixed-width fixture and once for the CSV fixture.
void BankDataImportTest::goodFileIsShownThenStored_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("fixed width") << kFixture;
    QTest::newRow("CSV") << kFixtureCsv;
}

void BankDataImportTest::goodFileIsShownThenStored()
{
    QFETCH(QString, file);
    CScriptedPrompter prompter;
    prompter.files.push_back({file});
    // The DateTime passed in is the dialog's "now" and drives the pre-filled validity date.
    CBankDataImportDlg dialog(prompter, settingsFile_, DateTime(2026, 3, 10, 9, 0, 0));
    QVERIFY(dialog.inUse->text().startsWith("In Gebrauch sind die eingebauten Bankdaten ("));
    QVERIFY(!dialog.storeButton->isEnabled());
    QVERIFY(!dialog.builtInButton->isEnabled());   // nothing imported yet
    // ChooseFile takes the next path queued in prompter.files.
    QVERIFY(dialog.ChooseFile());
    // The fixture holds 11 bank codes.
    QVERIFY(dialog.summary->text().startsWith("11 Bankleitzahlen (bisher "));
    QVERIFY(dialog.storeButton->isEnabled() && dialog.storeButton->isDefault());
    // Pre-filled: the day before the first Monday of June 2026.
    QCOMPARE(dialog.validUntil->date(), QDate(2026, 5, 31));
    // The file is only read so far; nothing is stored until storeButton is clicked.
    QVERIFY(!Stored());

    // The file holds far fewer bank codes than the data in use: asked first, then stored.
    dialog.validUntil->setDate(QDate(2026, 6, 30));
    // The Yes is queued before the click because the question is asked during the click.
    prompter.answers.push_back(Answer::Yes);
    dialog.storeButton->click();
    // Exactly one message is shown: the objection about the small count.
    QCOMPARE(prompter.messages.size(), std::size_t{1});
    QVERIFY(prompter.messages[0].text.contains("nur 11 Bankleitzahlen"));
    QVERIFY(prompter.messages[0].text.endsWith("Trotzdem übernehmen?"));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.Result(), CBankDataImportDlg::Outcome::Stored);
    QVERIFY(Stored());
    // The process's directory reads the import from now on.
    QCOMPARE(QString::fromStdString(BankDataValidUntil().Format("%Y-%m-%d")), QString("2026-06-30"));
    // 37040044 is in the fixture and 50010517 is not, so these two lookups show that the import
    // has replaced the built-in data.
    QVERIFY(LookupBank("37040044") != nullptr);
    QVERIFY(LookupBank("50010517") == nullptr);
}

void BankDataImportTest::changeListNamesEachKind()
{
    // The fixture in use, then a file that adds one bank code, drops one, marks one deleted with
    // its successor, gives one a new BIC and one a new check-digit method.
    std::string message;
    std::size_t entries = 0;
    // The fixture is imported directly, valid until 31 May 2026, and the reload makes the
    // directory use it before the dialog is opened.
    QVERIFY2(ImportBankData(kFixture.toStdString(), DateTime(2026, 5, 31), settingsFile_, message, entries, true),
             message.c_str());
    ReloadBankDirectory();

    QList<QByteArray> records;
    // Changes to the copy: 14061308 is dropped, 10010010 gets a new BIC, 25050299 gets method 09,
    // 37040044 is marked deleted with successor 37060193, and 10012345 is inserted right after
    // 10010010.
    for (QByteArray record : FixtureRecords()) {
        const QByteArray code = record.left(8);
        if (code == "14061308")
            continue;
        if (code == "10010010")
            Put(record, kBicAt, "PBNKDEFF100");
        if (code == "25050299")
            Put(record, kMethodAt, "09");
        if (code == "37040044") {
            Put(record, kDeletedAt, "1");
            Put(record, kSuccessorAt, "37060193");
        }
        records.push_back(record);
        if (code == "10010010") {   // in the order of bank codes
            QByteArray added = record;
            Put(added, kCodeAt, "10012345");
            // The text is padded to the full field width so Put overwrites the whole field; "Trade
            // Republic Bank" is 19 characters, so it gets 39 trailing spaces for the 58-wide name.
            Put(added, kNameAt, QByteArray("Trade Republic Bank").leftJustified(58, ' '));
            Put(added, kShortNameAt, QByteArray("Trade Republic Bank").leftJustified(27, ' '));
            Put(added, kBicAt, "TRBKDEBBXXX");
            Put(added, kMethodAt, "09");
            records.push_back(added);
        }
    }
    const QString path = Write(scratch_, "blz_neu.txt", records);

    CScriptedPrompter prompter;
    prompter.files.push_back({path});
    // The clock is now 2 June 2026, after the imported data expired on 31 May.
    CBankDataImportDlg dialog(prompter, settingsFile_, DateTime(2026, 6, 2, 9, 0, 0));
    QVERIFY(dialog.inUse->text().startsWith("In Gebrauch sind die importierten Bankdaten (11 Bankleitzahlen"));
    QVERIFY(dialog.builtInButton->isEnabled());
    const bool read = dialog.ChooseFile();
    // On failure, the first message is shown as the reason.
    QVERIFY2(read && prompter.messages.empty(), prompter.messages.empty() ? "" : qPrintable(prompter.messages[0].text));
    const QStringList items = Items(*dialog.changes);
    // True when some item starts with start and contains part; an empty part matches any item with
    // that start.
    auto has = [&](const QString& start, const QString& part) {
        for (const QString& item : items)
            if (item.startsWith(start) && item.contains(part))
                return true;
        return false;
    };
    QVERIFY2(items.contains("Neue Bankleitzahlen (1):"), qPrintable(items.join('\n')));
    QVERIFY(has("  10012345 Trade Republic Bank", "BIC TRBKDEBBXXX"));
    // Two deletions: the record marked deleted and the record dropped from the file.
    QVERIFY(items.contains("Gelöschte Bankleitzahlen (2):"));
    QVERIFY(has("  37040044", "Nachfolger 37060193"));
    QVERIFY(has("  14061308", ""));
    QVERIFY(items.contains("Geänderte BICs (1):"));
    QVERIFY(has("  10010010", "PBNKDEFFXXX → PBNKDEFF100"));
    QVERIFY(items.contains("Geänderte Prüfziffermethoden (1):"));
    QVERIFY(has("  25050299", "→ 09"));
    // Four headings plus five entries (one new, two deleted, one BIC, one method).
    QCOMPARE(items.size(), 4 + 5);
    // One record dropped and one added leave the count at 11.
    QVERIFY(dialog.summary->text().startsWith("11 Bankleitzahlen (bisher 11)"));
    // The new bank code kept the fixture's IBAN rule column: no standard-rule warning.
    QVERIFY(dialog.warning->isHidden());
    // Valid after the data in use: stored without a question.
    QCOMPARE(dialog.validUntil->date(), QDate(2026, 9, 6));
    // The date pre-filled above is 6 September, the day before the first Monday of September 2026
    // (the 7th), just as 31 May in the first test came from 1 June; it lies after the data in use,
    // so no question is asked.
    dialog.storeButton->click();
    QVERIFY(prompter.messages.empty());
    QCOMPARE(dialog.Result(), CBankDataImportDlg::Outcome::Stored);
    QVERIFY(LookupBank("10012345") != nullptr);
}

void BankDataImportTest::badFileIsNamedAndChangesNothing()
{
    QList<QByteArray> records = FixtureRecords();
    Put(records[2], kCodeAt, "1006019X");
    const QString bad = Write(scratch_, "blz_fehler.txt", records);

    CScriptedPrompter prompter;
    // The three ChooseFile calls take these paths in order: bad, good, bad.
    prompter.files.push_back({bad});
    prompter.files.push_back({kFixture});
    prompter.files.push_back({bad});
    CBankDataImportDlg dialog(prompter, settingsFile_, DateTime(2026, 3, 10, 9, 0, 0));
    QVERIFY(!dialog.ChooseFile());
    QCOMPARE(prompter.messages.size(), std::size_t{1});
    QVERIFY2(prompter.messages[0].text.contains("Zeile 3: Feld Bankleitzahl:"), qPrintable(prompter.messages[0].text));
    QVERIFY(prompter.messages[0].text.contains("1006019X"));
    // A refused file leaves no file loaded, no change list and the store button disabled.
    QVERIFY(!dialog.HasFile());
    QVERIFY(!dialog.storeButton->isEnabled());
    QCOMPARE(dialog.changes->count(), 0);

    // A bad file after a good one leaves the good one shown.
    QVERIFY(dialog.ChooseFile());
    const QString summary = dialog.summary->text();
    // The second bad file is refused and reported as well, while the good file's summary and
    // source stay.
    QVERIFY(!dialog.ChooseFile());
    QCOMPARE(prompter.messages.size(), std::size_t{2});
    QCOMPARE(dialog.summary->text(), summary);
    QVERIFY(dialog.source->text().endsWith("blz_auszug_2023_06_05.txt"));
    QVERIFY(!Stored());
}

void BankDataImportTest::cancelStoresNothing()
{
    // The file dialog cancelled.
    CScriptedPrompter prompter;
    // No file is queued, which the dialog treats as a cancelled file dialog: ChooseFile returns
    // false and shows no message.
    CBankDataImportDlg dialog(prompter, settingsFile_, DateTime(2026, 3, 10, 9, 0, 0));
    QVERIFY(!dialog.ChooseFile());
    QVERIFY(prompter.messages.empty());

    // The objection answered No: the dialog stays, nothing stored.
    prompter.files.push_back({kFixture});
    QVERIFY(dialog.ChooseFile());
    // The dialog is shown so that isVisible can tell whether a click closed it.
    dialog.show();
    // The fixture has fewer codes than the built-in data, so storing it raises the objection,
    // answered No here.
    prompter.answers.push_back(Answer::No);
    dialog.storeButton->click();
    QCOMPARE(prompter.messages.size(), std::size_t{1});
    QVERIFY(dialog.isVisible());
    QVERIFY(!Stored());

    // "Abbrechen".
    Press("Abbrechen")(dialog);
    // Press returns a callable, applied here to the dialog to press "Abbrechen"; after it the
    // dialog is hidden and Rejected, no import file exists, no imported data are in use and the
    // built-in-only code 50010517 resolves.
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(dialog.Result(), CBankDataImportDlg::Outcome::Unchanged);
    QVERIFY(!Stored());
    QVERIFY(BankDataInUsePath().empty());
    QVERIFY(LookupBank("50010517") != nullptr);
}

void BankDataImportTest::builtInDataComeBack()
{
    std::string message;
    std::size_t entries = 0;
    QVERIFY2(ImportBankData(kFixture.toStdString(), DateTime(2026, 5, 31), settingsFile_, message, entries, true),
             message.c_str());
    ReloadBankDirectory();
    QVERIFY(LookupBank("50010517") == nullptr);

    CScriptedPrompter prompter;
    // The two answers are taken in click order: No to the first removal question, Yes to the
    // second.
    prompter.answers = {Answer::No, Answer::Yes};
    CBankDataImportDlg dialog(prompter, settingsFile_, DateTime(2026, 3, 10, 9, 0, 0));
    QVERIFY(dialog.builtInButton->isEnabled());
    dialog.builtInButton->click();   // No: kept
    QVERIFY(Stored());
    dialog.builtInButton->click();   // Yes: removed
    QCOMPARE(prompter.messages.size(), std::size_t{2});
    // The built-in data are valid until 3 September 2023, and that date is in use again after the
    // removal.
    QVERIFY(prompter.messages[1].text.startsWith("Die importierten Bankdaten werden gelöscht; Orbelin verwendet "
                                                 "wieder die eingebauten Bankdaten (gültig bis 03.09.2023)."));
    QCOMPARE(dialog.Result(), CBankDataImportDlg::Outcome::BuiltIn);
    QVERIFY(!Stored());
    QVERIFY(LookupBank("50010517") != nullptr);
    QCOMPARE(QString::fromStdString(BankDataValidUntil().Format("%d.%m.%Y")), QString("03.09.2023"));
}

void BankDataImportTest::aboutBoxShowsTheDataAndLoads()
{
    CScriptedPrompter prompter;
    // The About box gets the prompter and a clock of 10 March 2026.
    CAboutDlg about(nullptr, &prompter, DateTime(2026, 3, 10, 9, 0, 0));
    auto* bankData = about.findChild<QLabel*>("bankData");
    QVERIFY(bankData->text().startsWith("In Gebrauch sind die eingebauten Bankdaten ("));
    QVERIFY(bankData->text().endsWith(", gültig bis 03.09.2023)."));
    QCOMPARE(about.LoadBankDataButton()->text(), QString("Bankdaten laden…"));

    // Cancelled in the file dialog, then in the import dialog: the box still shows the built-in data.
    about.LoadBankDataButton()->click();
    // With nothing queued, the file dialog is cancelled; dialogsRun records which dialogs the
    // prompter was asked to run.
    QCOMPARE(prompter.dialogsRun, QStringList{"Bankdaten laden"});
    QVERIFY(bankData->text().contains("eingebauten"));

    // Queued for the second click: the fixture path, Yes to the small-count objection, and a press
    // of "Übernehmen" when the import dialog runs.
    prompter.files.push_back({kFixture});
    prompter.answers.push_back(Answer::Yes);
    prompter.dialogs.push_back(Press("Übernehmen"));
    about.LoadBankDataButton()->click();
    // 31.05.2026 is the date the import dialog pre-fills for a clock of 10 March 2026; the About
    // box texts are updated after the import.
    QCOMPARE(bankData->text(), QString("In Gebrauch sind die importierten Bankdaten (11 Bankleitzahlen, gültig bis "
                                       "31.05.2026)."));
    QCOMPARE(about.findChild<QLabel*>("validUntil")->text(), QString("Daten gültig bis: 31.05.2026"));

    // Without a prompter (nothing to ask through) the button does nothing.
    CAboutDlg plain;
    // An About box built without a prompter disables the load button.
    QVERIFY(!plain.LoadBankDataButton()->isEnabled());
}

QTEST_MAIN(BankDataImportTest)
#include "BankDataImportTest.moc"
