// The checks and messages of the data dialogs, driven through their controls as a person would;
// every message box goes through the scripted prompter.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include "ScriptedPrompter.h"
#include "bank/BankName.h"
#include "bank/dialogs/CBicDlg.h"
#include "bank/dialogs/CIBanDlg.h"
#include "conversion/dialogs/CDlgAGId.h"
#include "dta/CDtausPhy.h"
#include "dta/dialogs/CDTAUSInfoDlg.h"
#include "mandates/MandateDataRequest.h"
#include "mandates/dialogs/CDlgEditSpaInf.h"
#include "mandates/dialogs/CDlgMandatChanged.h"
#include "mandates/dialogs/CDlgMandatsData.h"
#include "mandates/dialogs/CSelectChanges.h"
#include "mandates/dialogs/CSelectMandat.h"
#include "sepa/SepaModel.h"
#include "settings/PrivateProfile.h"
#include "testdata/DtaTestFileWriter.h"
#include "widgets/CHvEdit.h"
#include "widgets/QtText.h"

namespace {

// kNow is the "now" given to the mandate list dialogs; editorSaveChecks counts signature days from
// its date, 2025-04-17, so 1 means 18 April and -3 means 14 April.
const DateTime kNow(2025, 4, 17, 10, 0, 0);
// kFirst is each debit's initial collection date and also the request's first date. The editor is
// expected to raise an earlier due date to it, 2025-04-24, when sequence index 1 is chosen.
const DateTime kFirst(2025, 4, 24, 10, 0, 0);
// kRecurring is the request's recurring date. Choosing sequence index 2 is expected to raise a due
// date of 20 April to 22 April, and the bulk change refuses 21 April as too early.
const DateTime kRecurring(2025, 4, 22, 10, 0, 0);

// Gives the text of the most recent recorded prompt, or an empty QString when there was none, so
// data rows with an empty expected message can be compared directly.
QString LastMessage(const CScriptedPrompter& prompter)
{
    return prompter.messages.empty() ? QString() : prompter.messages.back().text;
}

// Three debits: Zander (complete), Becker and Meier (no mandate data yet).
struct Debits {
    // Links each element of store into request.transactions by address, so the request points into
    // this object. A copy would still point at the original store, and each dialog built on the
    // request needs the Debits to outlive it.
    Debits()
    {
        // The umlaut is written as a byte escape in the std::string; the editor test expects it to
        // appear as "Becker, Jürgen".
        const char* names[] = {"Zander, Ute", "Becker, J\xFCrgen", "Meier, Hans"};
        // Cents per debit: 2500 shows as 25,00, 120000 as 1.200,00 and 999 as 9,99 in the list's
        // amount column and in the editor's kind label.
        const std::int64_t cents[] = {2500, 120000, 999};
        const char* ibans[] = {"DE89370400440532013000", "DE50100100102599100005", "DE62500105170005410806"};
        for (int i = 0; i < 3; ++i) {
            CSepaTrans& debit = store[i];
            debit.name = names[i];
            debit.amount = Amount::FromCents(cents[i]);
            debit.iban = ibans[i];
            // The chained conditional gives Zander COBADEFFXXX, Becker PBNKDEFFXXX and Meier
            // INGDDEFFXXX. The mandate tests expect Becker's and Meier's BIC/IBAN pairs in the
            // chooser title and message.
            debit.bic = i == 0 ? "COBADEFFXXX" : i == 1 ? "PBNKDEFFXXX" : "INGDDEFFXXX";
            // All three debits get a creditor carrying the same id and three empty fields. This id
            // appears in the mandate chooser's title and in its no-match message.
            debit.Debit().creditor = std::make_shared<const SepaCreditor>(SepaCreditor{"", "", "", "DE98ZZZ09999999999"});
            debit.Debit().collectionDate = kFirst;
            // Each debit starts as one-off, which column 6 of the list shows as "einmalig".
            debit.Debit().sequenceType = SequenceType::OneOff;
            // The request keeps raw pointers; store is a fixed array, so these addresses stay
            // valid for the lifetime of the object.
            request.transactions.push_back(&debit);
        }
        // Only Zander gets a mandate id and a signature date. That makes the first row the only
        // complete one, so the list refuses OK until Becker and Meier are filled.
        store[0].Debit().mandateId = "SVGW-1";
        store[0].Debit().signatureDate = DateTime(2021, 1, 15, 4, 0, 0);
        // Without this flag the date would not count: column 5 shows "15.01.2021" only for this
        // row.
        store[0].Debit().signatureDateSet = 1;
        // The request holds a pointer to this list. Tests shrink it after the dialogs exist, and
        // the chooser then sees the smaller list.
        request.mandates = &mandates;
        request.firstDate = kFirst;
        request.recurringDate = kRecurring;
    }
    CSepaTrans store[3];
    MandateList mandates;
    MandateDataRequest request;
};

// Reads one column of all top-level rows in their current display order, so sorting and bulk
// changes can be compared as whole lists.
QStringList Column(const QTreeWidget* list, int column)
{
    QStringList texts;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        texts << list->topLevelItem(row)->text(column);
    return texts;
}

}  // namespace

class DataDialogsTest : public QObject {
    Q_OBJECT

    CTestSettings settings_;
    // Holds the ini and DTAUS files the tests write. All data rows of a test share the same
    // directory, and QTemporaryDir deletes it with the test object.
    QTemporaryDir work_;

private slots:
    void editFilters_data();
    void editFilters();
    void bicDialog_data();
    void bicDialog();
    void ibanDialogStoresAndAsks();
    void creditorIdDialog_data();
    void creditorIdDialog();
    void dtausInformation();
    void editorSaveChecks_data();
    void editorSaveChecks();
    void editorSequenceAndLeaving();
    void listOkSortAndBulkChange();
    void amendmentDialog();
    void mandateChoiceKeepsTheMandateUnused();
    void mandateRowsFitTheFont();
};

void DataDialogsTest::editFilters_data()
{
    // allowed is the character set passed to SetFilter, upper its case flag and maxLength its
    // limit.
    QTest::addColumn<QString>("allowed");
    QTest::addColumn<bool>("upper");
    QTest::addColumn<int>("maxLength");
    // typed arrives through key clicks and pasted through the clipboard; result is the text
    // expected after both.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("result");
    // The letters and the tab are dropped: "12a3" keeps 123, the paste adds 456, giving 123456.
    QTest::newRow("digits only") << "0123456789" << false << 8 << "12a3" << "4x5\t6" << "123456";
    // The blank and the ampersand are outside the set, so typing keeps "abc"; "X/Y+Z" passes
    // whole.
    QTest::newRow("reference set") << "abcXYZ0123456789)(':?.,-/+" << false << 35 << "a b&c" << "X/Y+Z" << "abcX/Y+Z";
    // Typed lower case becomes upper case. The paste loses its blank and "!", so COBA plus DEFFXXX
    // gives 11 characters, exactly the limit.
    QTest::newRow("BIC upper case") << "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789" << true << 11 << "coba" << "deff xxx!"
                                    << "COBADEFFXXX";
    // An empty set lets every character but the tab through, including ö. The paste's two tabs
    // vanish, joining "Muller &" and "Söhne" without a blank.
    QTest::newRow("no list: only Tabs go") << "" << false << 35 << "Muller &" << "\tS\u00f6hne\t"
                                           << "Muller &S\u00f6hne";
    // Typing uses three of the four places, so only "4" of the paste fits, giving 1234.
    QTest::newRow("maximum length") << "0123456789" << false << 4 << "123" << "4567" << "1234";
}

void DataDialogsTest::editFilters()
{
    QFETCH(QString, allowed);
    QFETCH(bool, upper);
    QFETCH(int, maxLength);
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, result);
    CHvEdit edit;
    edit.SetFilter(allowed, maxLength, upper);
    QTest::keyClicks(&edit, typed);
    QApplication::clipboard()->setText(pasted);
    edit.paste();
    QCOMPARE(edit.text(), result);
    // Backspace must still work under the filter and remove exactly one character.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), result.chopped(1));
}

void DataDialogsTest::bicDialog_data()
{
    QTest::addColumn<QString>("bankCode");
    QTest::addColumn<QString>("bic");
    // message is the expected last prompt, where empty means accepted. stored is the value
    // expected under key BIC of section 37040044, which is the only section read.
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored");
    // An 8-letter BIC that differs from the directory's is expected to be stored with XXX
    // appended.
    QTest::newRow("other BIC stored with XXX") << "37040044" << "COBADEFF" << "" << "COBADEFFXXX";
    // Typing the directory's own BIC is expected to leave the entry empty rather than storing a
    // duplicate.
    QTest::newRow("directory BIC removes") << "37040044" << "COBADEFFXXX" << "" << "";
    // Seven digits and a leading zero both get the 8-digit message.
    QTest::newRow("seven digits") << "3704004" << "" << "Bitte geben Sie eine 8-stellige Bankleitzahl an!" << "";
    QTest::newRow("leading zero") << "07040044" << "" << "Bitte geben Sie eine 8-stellige Bankleitzahl an!" << "";
    // An 8-letter BIC with a non-German country part is refused, and so is a 9-character one.
    QTest::newRow("foreign BIC") << "37040044" << "BNPAFRPP"
                                 << "Bitte erfassen Sie eine gültige BIC für ein deutsches Institut!" << "";
    QTest::newRow("nine characters") << "37040044" << "COBADEFFX"
                                     << "Bitte erfassen Sie eine gültige BIC für ein deutsches Institut!" << "";
    // An empty BIC with a bank code the directory lacks is refused with a request to enter one.
    QTest::newRow("unknown bank, no BIC") << "99999999" << ""
                                          << "Zu dieser Bankleitzahl ist keine BIC hinterlegt. Bitte erfassen Sie "
                                             "eine BIC!"
                                          << "";
}

void DataDialogsTest::bicDialog()
{
    QFETCH(QString, bankCode);
    QFETCH(QString, bic);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    const std::string ini = work_.filePath("bic.ini").toStdString();
    // bic.ini is shared by every row, so each row first writes OLDBDEFFXXX again and starts from
    // the same stored BIC.
    WritePrivateProfileString("37040044", "BIC", std::string("OLDBDEFFXXX"), ini);
    CScriptedPrompter prompter;
    CBicDlg dialog(ini, std::string(), prompter, nullptr);
    QTest::keyClicks(dialog.bankCode, bankCode);
    QTest::keyClicks(dialog.bic, bic);
    // "Ermitteln" judges only the bank code and shows the stored and the directory BIC.
    QTest::mouseClick(dialog.determineButton, Qt::LeftButton);
    // Only the known bank code fills the boxes: the directory shows COBADEFFXXX and the BIC box is
    // overwritten with the stored OLDBDEFFXXX. The row's BIC must therefore be typed again.
    if (bankCode == "37040044") {
        QCOMPARE(dialog.directoryBic->text(), QString("COBADEFFXXX"));
        QCOMPARE(dialog.bic->text(), QString("OLDBDEFFXXX"));
        dialog.bic->clear();
        QTest::keyClicks(dialog.bic, bic);
    }
    dialog.accept();
    // The dialog must accept exactly when no message is expected.
    QCOMPARE(dialog.result() == QDialog::Accepted, message.isEmpty());
    QCOMPARE(LastMessage(prompter), message);
    // The stored value is compared only for accepted rows, read with a buffer size of 50.
    if (message.isEmpty())
        QCOMPARE(QString::fromStdString(GetPrivateProfileString("37040044", "BIC", "", ini, 50)), stored);
}

void DataDialogsTest::ibanDialogStoresAndAsks()
{
    const std::string ini = work_.filePath("iban.ini").toStdString();
    CScriptedPrompter prompter;
    {
        // The donation account needs no question; the IBAN the program derives removes both keys.
        CIBanDlg dialog(ini, prompter, nullptr);
        // Bank code 50070010 and account 9999 must be derived without any prompt.
        QTest::keyClicks(dialog.bankCode, "50070010");
        QTest::keyClicks(dialog.account, "9999");
        QTest::mouseClick(dialog.determineButton, Qt::LeftButton);
        QVERIFY(prompter.messages.empty());
        const QString derived = dialog.determinedIban->text();
        QVERIFY(derived.startsWith("DE"));
        // The derived IBAN is typed back in lower case, and acceptance is still expected.
        QTest::keyClicks(dialog.iban, derived.toLower());
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The key is the account padded to ten digits: 9999 becomes 0000009999, and no such entry
        // may remain.
        QVERIFY(GetPrivateProfileString("50070010", "0000009999", "", ini, 50).empty());
    }
    {
        // A failing account check asks; "Ja" goes on and stores a different IBAN with its flag.
        CIBanDlg dialog(ini, prompter, nullptr);
        QTest::keyClicks(dialog.bankCode, "37040044");
        QTest::keyClicks(dialog.account, "1234567890");
        QTest::keyClicks(dialog.iban, "DE89370400440532013000");
        dialog.bicFromIban->setChecked(true);
        // The scripted No makes accept stop. The result stays Rejected and focus goes back to the
        // account box for correction.
        prompter.answers = {Answer::No};
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(LastMessage(prompter),
                 QString("Kontonummernprüfung für dieses Konto ist fehlgeschlagen! Dennoch verwenden?"));
        QCOMPARE(dialog.focusWidget(), static_cast<QWidget*>(dialog.account));
        // With Yes the same input is accepted and stored under the bank code section.
        prompter.answers = {Answer::Yes};
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(GetPrivateProfileString("37040044", "1234567890", "", ini, 50), "DE89370400440532013000");
        // Because bicFromIban was ticked, a second key with the suffix _BIC holds "1".
        QCOMPARE(GetPrivateProfileString("37040044", "1234567890_BIC", "", ini, 50), "1");
    }
}

void DataDialogsTest::creditorIdDialog_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // Lower-case input is accepted; CreditorId is expected to return it upper-cased.
    QTest::newRow("valid, typed in lower case") << "de98zzz09999999999" << "";
    // Blanks and hyphens are refused as invalid characters rather than silently removed.
    QTest::newRow("blank") << "DE98 ZZZ09999999999"
                           << "Gläubiger Identifikation enthält ungültige Zeichen. Bitte geben Sie nur Buchstaben "
                              "und Ziffern ein!";
    QTest::newRow("hyphen") << "DE98-ZZZ09999999999"
                            << "Gläubiger Identifikation enthält ungültige Zeichen. Bitte geben Sie nur Buchstaben "
                               "und Ziffern ein!";
    // Empty input gets the message about country code and check digits.
    QTest::newRow("empty") << "" << "Gläubigeridentifikation beginnt mit 2-stelligem Ländercode + 2 Prüfziffern";
    // Changing the check digits from 98 to 99 makes an otherwise well-formed id invalid.
    QTest::newRow("check digits") << "DE99ZZZ09999999999" << "Gläubigeridentifikation ist ungültig!";
}

void DataDialogsTest::creditorIdDialog()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    CScriptedPrompter prompter;
    // The ordering party is passed as single bytes and expected in the label as "SPORTVEREIN
    // GRÜN-WEIß E.V.".
    CDlgAGId dialog("SPORTVEREIN GR\xDCN-WEI\xDF E.V.", "", prompter, nullptr);
    QCOMPARE(dialog.orderingParty->text(), QString("SPORTVEREIN GRÜN-WEIß E.V."));
    QTest::keyClicks(dialog.creditorId, typed);
    dialog.accept();
    QCOMPARE(dialog.result() == QDialog::Accepted, message.isEmpty());
    QCOMPARE(LastMessage(prompter), message);
    if (message.isEmpty())
        QCOMPARE(dialog.CreditorId(), typed.toUpper().toStdString());
}

void DataDialogsTest::dtausInformation()
{
    DtausLogicalFileRecipe credit = SampleDtausLogicalFile("GK", 2, 0, 1);
    DtausLogicalFileRecipe debit = SampleDtausLogicalFile("LK", 3, 0, 2);
    // The debit file gets a bank code the lookup does not know and a reference of its own.
    debit.bankCode = "99999999";
    debit.reference = "REF42";
    const QString path = work_.filePath("info.dta");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Three logical files are written in the order credit, debit, credit, so the combo box
        // lists three entries and index 1 is the debit.
        file.write(QByteArray::fromStdString(BuildDtausFile({credit, debit, credit})));
    }
    CDtausPhy reader;
    // The reader must finish reading before the dialog is built on it.
    QCOMPARE(reader.ReadFile(path.toStdString(), nullptr), ReadOutcome::Done);
    CDTAUSInfoDlg dialog(path, reader, BankNameOf, nullptr);
    QCOMPARE(dialog.logicalFile->count(), 3);
    QVERIFY(dialog.logicalFile->isEnabled());
    // With more than one logical file the combo box is enabled, and the count label names the
    // total of 3.
    QCOMPARE(dialog.countText->text(), QString("von 3 logischen Dateien"));
    QCOMPARE(dialog.kind->text(), QString("Überweisungen"));
    // The sample credit file carries no reference and is expected to show "<Keine>".
    QCOMPARE(dialog.reference->text(), QString("<Keine>"));
    QCOMPARE(dialog.bankName->text(), QString("Commerzbank Köln"));
    dialog.logicalFile->setCurrentIndex(1);
    QCOMPARE(dialog.kind->text(), QString("Lastschriften"));
    // 3 is the second argument the debit sample was built with.
    QCOMPARE(dialog.orderCount->text(), QString("3"));
    // BankNameOf does not resolve 99999999 and yields "Unbekannt".
    QCOMPARE(dialog.bankName->text(), QString("Unbekannt"));
    // The reference is trimmed before comparing, so only its content is checked.
    QCOMPARE(dialog.reference->text().trimmed(), QString("REF42"));
    // The label joins bank code and account with two blanks.
    QCOMPARE(dialog.bankAccount->text(), QString("99999999  ") + ToQt(debit.account));
}

void DataDialogsTest::editorSaveChecks_data()
{
    QTest::addColumn<QString>("bic");
    QTest::addColumn<QString>("iban");
    QTest::addColumn<QString>("reference");
    // The 1000 marker unticks the signature box; any other value sets the date that many days from
    // 17 April.
    QTest::addColumn<int>("signatureDaysFromNow");   // 1000: no date
    QTest::addColumn<int>("answer");                 // to the country question: 1 Yes, 0 No
    QTest::addColumn<QString>("message");
    // complete is the signatureDateSet value expected after saving; -1 means Save must return
    // false.
    QTest::addColumn<int>("complete");               // -1: refused
    QTest::newRow("complete") << "PBNKDEFFXXX" << "DE50100100102599100005" << "M-1" << -3 << 0 << "" << 1;
    // A missing reference still saves, but the flag is expected to stay 0 even with a date ticked.
    QTest::newRow("no reference: saved, incomplete")
        << "PBNKDEFFXXX" << "DE50100100102599100005" << "" << -3 << 0 << "" << 0;
    QTest::newRow("no signature date: incomplete")
        << "PBNKDEFFXXX" << "DE50100100102599100005" << "M-1" << 1000 << 0 << "" << 0;
    // A 9-character BIC is refused before any other check.
    QTest::newRow("BIC of nine") << "PBNKDEFFX" << "DE50100100102599100005" << "M-1" << -3 << 0
                                 << "SWIFT-BIC ist 8- oder 11-stellig alphanumerisch!" << -1;
    // Check digits 51 instead of 50 make the IBAN fail.
    QTest::newRow("bad IBAN") << "PBNKDEFFXXX" << "DE51100100102599100005" << "M-1" << -3 << 0
                              << "IBAN ist ungültig!" << -1;
    // A German 8-letter BIC with an Austrian IBAN raises the country question: Ja saves, Nein
    // refuses.
    QTest::newRow("other country, Ja") << "PBNKDEFF" << "AT611904300234573201" << "M-1" << -3 << 1
                                       << "Der 2-stellige Ländercode der IBAN und der BIC sollten zueinander passen!"
                                          "\nTrotzdem speichern?"
                                       << 1;
    QTest::newRow("other country, Nein") << "PBNKDEFF" << "AT611904300234573201" << "M-1" << -3 << 0
                                         << "Der 2-stellige Ländercode der IBAN und der BIC sollten zueinander "
                                            "passen!\nTrotzdem speichern?"
                                         << -1;
    // A signature one day after kNow is refused, while today's date in the last row is accepted.
    QTest::newRow("signature tomorrow") << "PBNKDEFFXXX" << "DE50100100102599100005" << "M-1" << 1 << 0
                                        << "Bitte geben Sie ein gültiges Signaturdatum ein!" << -1;
    QTest::newRow("signature today") << "PBNKDEFFXXX" << "DE50100100102599100005" << "M-1" << 0 << 0 << "" << 1;
}

void DataDialogsTest::editorSaveChecks()
{
    QFETCH(QString, bic);
    QFETCH(QString, iban);
    QFETCH(QString, reference);
    QFETCH(int, signatureDaysFromNow);
    QFETCH(int, answer);
    QFETCH(QString, message);
    QFETCH(int, complete);
    Debits debits;
    CScriptedPrompter prompter;
    CDlgMandatsData list(debits.request, prompter, nullptr, kNow);
    // The editor opens on row 1, Becker, whose 120000 cents appear as "EUR 1.200,00".
    CDlgEditSpaInf editor(list, 1, nullptr);
    QCOMPARE(editor.name->text(), QString("Becker, Jürgen"));
    QCOMPARE(editor.kind->text(), QString("Lastschrift, EUR 1.200,00"));
    // The editor preloads the debit's BIC and IBAN, so both boxes are cleared before typing.
    editor.bic->clear();
    QTest::keyClicks(editor.bic, bic);
    editor.iban->clear();
    QTest::keyClicks(editor.iban, iban);
    QTest::keyClicks(editor.reference, reference);
    editor.hasSignatureDate->setChecked(signatureDaysFromNow != 1000);
    editor.signatureDate->setDate(QDate(2025, 4, 17).addDays(signatureDaysFromNow == 1000 ? 0 : signatureDaysFromNow));
    QVERIFY(editor.IsModified());
    // The prompter holds a single answer; only the country question consumes it.
    prompter.answers = {answer == 1 ? Answer::Yes : Answer::No};
    QCOMPARE(editor.Save(), complete >= 0);
    QCOMPARE(LastMessage(prompter), message);
    const CSepaTrans& debit = debits.store[1];
    if (complete >= 0) {
        QCOMPARE(debit.Debit().signatureDateSet, complete);
        QCOMPARE(QString::fromStdString(debit.bic), bic);
        // After saving, column 4 of the list shows the reference, and the modified flag is
        // cleared.
        QCOMPARE(list.list->topLevelItem(1)->text(4), reference);
        QVERIFY(!editor.IsModified());
    } else {
        // After a refusal the debit still has no mandate id, and the editor still reports unsaved
        // changes.
        QVERIFY(debit.Debit().mandateId.empty());
        QVERIFY(editor.IsModified());
    }
}

void DataDialogsTest::editorSequenceAndLeaving()
{
    Debits debits;
    // Meier's collection date, 30 May, lies after both request dates.
    debits.store[2].Debit().collectionDate = DateTime(2025, 5, 30, 10, 0, 0);
    // Becker already has an amendment while he is still one-off.
    debits.store[1].Debit().Amendment().oldMandateId = "ALT-1";
    CScriptedPrompter prompter;
    CDlgMandatsData list(debits.request, prompter, nullptr, kNow);
    list.SelectOnly(1);
    CDlgEditSpaInf editor(list, 1, nullptr);
    // One-off: no amendment to edit.
    QVERIFY(!editor.amendmentButton->isEnabled());
    QCOMPARE(editor.amendmentNote->text(), QString());
    // A due date of 20 April lies before both request dates, so the sequence changes below must
    // raise it.
    editor.dueDate->setDate(QDate(2025, 4, 20));
    editor.sequence->setCurrentIndex(2);
    QCOMPARE(editor.dueDate->date(), QDate(2025, 4, 22));   // raised to the recurring date
    // Index 2 enables the amendment button, and the note shows because Becker has an amendment.
    QVERIFY(editor.amendmentButton->isEnabled());
    QCOMPARE(editor.amendmentNote->text(), QString("Mandatsänderung vorhanden"));
    editor.sequence->setCurrentIndex(1);
    QCOMPARE(editor.dueDate->date(), QDate(2025, 4, 24));   // and to the first date

    // Moving on asks about the changes; Cancel stays, No moves without saving.
    prompter.answers = {Answer::Cancel};
    QTest::mouseClick(editor.nextButton, Qt::LeftButton);
    QCOMPARE(editor.CurrentRow(), 1);
    QCOMPARE(LastMessage(prompter), QString("Möchten Sie Ihre Änderungen speichern?"));
    QCOMPARE(prompter.messages.back().buttons, Buttons::YesNoCancel);
    // No moves to row 2 and discards the change, so Becker stays one-off.
    prompter.answers = {Answer::No};
    QTest::mouseClick(editor.nextButton, Qt::LeftButton);
    QCOMPARE(editor.CurrentRow(), 2);
    QVERIFY(debits.store[1].Debit().sequenceType == SequenceType::OneOff);
    // The list's current item follows the editor's row.
    QCOMPARE(list.list->currentItem(), list.list->topLevelItem(2));
    QCOMPARE(editor.dueDate->date(), QDate(2025, 5, 30));
    // A later due date stays when the type changes; "einmalig" saved drops the amendment.
    editor.sequence->setCurrentIndex(3);
    QCOMPARE(editor.dueDate->date(), QDate(2025, 5, 30));
    QTest::mouseClick(editor.firstButton, Qt::LeftButton);   // unanswered: Cancel
    QCOMPARE(editor.CurrentRow(), 2);
    // Yes saves Meier's new type, Final, before moving back to row 1.
    prompter.answers = {Answer::Yes};
    QTest::mouseClick(editor.previousButton, Qt::LeftButton);
    QVERIFY(debits.store[2].Debit().sequenceType == SequenceType::Final);
    QCOMPARE(editor.CurrentRow(), 1);
    // Index 0 saved on Becker removes his amendment and disables its button.
    editor.sequence->setCurrentIndex(0);
    QVERIFY(editor.Save());
    QVERIFY(!debits.store[1].HasAmendment());
    QVERIFY(!editor.amendmentButton->isEnabled());
    // Unchanged rows are left at once.
    const std::size_t asked = prompter.messages.size();
    QTest::mouseClick(editor.lastButton, Qt::LeftButton);
    QCOMPARE(editor.CurrentRow(), 2);
    QCOMPARE(prompter.messages.size(), asked);
}

void DataDialogsTest::listOkSortAndBulkChange()
{
    Debits debits;
    CScriptedPrompter prompter;
    CDlgMandatsData list(debits.request, prompter, nullptr, kNow);
    QCOMPARE(Column(list.list, 6), QStringList({"einmalig", "einmalig", "einmalig"}));
    QCOMPARE(Column(list.list, 5), QStringList({"15.01.2021", "", ""}));

    // OK is refused because Becker and Meier lack mandate data.
    list.accept();
    QCOMPARE(list.result(), int(QDialog::Rejected));
    QCOMPARE(LastMessage(prompter), QString("Bitte erfassen Sie zu allen Lastschriften die nötigen Mandatsdaten!"));
    list.list->clearSelection();
    // Change with nothing selected is refused with a message.
    list.Change();
    QCOMPARE(LastMessage(prompter), QString("Bitte wählen Sie mindestens einen Auftrag aus!"));

    // "Betrag" ascending, again descending, then "IBAN" ascending.
    list.list->header()->sectionClicked(1);
    QCOMPARE(Column(list.list, 1), QStringList({"9,99", "25,00", "1.200,00"}));
    list.list->header()->sectionClicked(1);
    QCOMPARE(Column(list.list, 1), QStringList({"1.200,00", "25,00", "9,99"}));
    // IBAN order DE50 < DE62 < DE89 gives Becker, Meier, Zander.
    list.list->header()->sectionClicked(3);
    QCOMPARE(Column(list.list, 0), QStringList({"Becker, Jürgen", "Meier, Hans", "Zander, Ute"}));

    // Ctrl+A, "Ändern": the IBAN becomes the reference, yesterday the signature date.
    list.list->setFocus();
    QTest::keyClick(list.list, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(list.list->selectedItems().size(), 3);
    // The prompter runs this callback in place of the modal CSelectChanges. It accepts three times
    // to provoke two refusals, and rejects if the preset signature date is not 16 April, the day
    // before kNow.
    prompter.dialogs.push_back([](QDialog& dialog) {
        auto& changes = dynamic_cast<CSelectChanges&>(dialog);
        changes.accept();   // nothing ticked
        changes.setSignatureDate->setChecked(true);
        if (changes.signatureDate->date() != QDate(2025, 4, 16))   // yesterday
            return int(QDialog::Rejected);
        changes.setDueDate->setChecked(true);
        changes.dueDate->setDate(QDate(2025, 4, 21));
        // 21 April lies before kRecurring, 22 April, and is refused.
        changes.accept();   // before the recurring date
        changes.dueDate->setDate(QDate(2025, 4, 25));
        changes.useIbanAsReference->setChecked(true);
        changes.accept();
        return changes.result();
    });
    QTest::mouseClick(list.changeButton, Qt::LeftButton);
    // dialogsRun records the window title of each dialog the prompter ran.
    QCOMPARE(prompter.dialogsRun.back(), QString("Mandatsdatenänderung"));
    const std::size_t n = prompter.messages.size();
    // The last three prompts, in order, are the two refusals and the count of changed orders.
    QCOMPARE(prompter.messages[n - 3].text, QString("Bitte wählen Sie mindestens ein zu änderndes Datum aus!"));
    QCOMPARE(prompter.messages[n - 2].text, QString("Bitte geben Sie ein späteres Fälligkeitsdatum ein!"));
    QCOMPARE(prompter.messages[n - 1].text, QString("Es wurden 3 Aufträge angepasst!"));
    // With the IBAN used as reference, column 4 must equal column 3 on every row.
    QCOMPARE(Column(list.list, 4), Column(list.list, 3));
    QCOMPARE(Column(list.list, 7), QStringList({"25.04.2025", "25.04.2025", "25.04.2025"}));
    // Now that all rows have mandate data, OK is accepted.
    list.accept();
    QCOMPARE(list.result(), int(QDialog::Accepted));
}

void DataDialogsTest::amendmentDialog()
{
    CSepaTrans debit;
    // A stored "other bank" flag must show as ticked when the dialog opens.
    debit.Debit().Amendment().debtorAgentChanged = 1;
    CScriptedPrompter prompter;
    CDlgMandatChanged dialog(debit, prompter, nullptr);
    // The stored "other bank" shows; it keeps the IBAN box off.
    QVERIFY(dialog.otherBank->isChecked());
    QVERIFY(!dialog.ibanChanged->isEnabled());
    QVERIFY(!dialog.oldMandateId->isEnabled());
    // Ticking the reference change enables the old mandate id box.
    dialog.referenceChanged->setChecked(true);
    QVERIFY(dialog.oldMandateId->isEnabled());
    // Accepting with that box empty is refused, and focus moves to it.
    dialog.accept();
    QCOMPARE(LastMessage(prompter), QString("Bitte geben Sie die bisherige Mandatsnummer ein!"));
    QCOMPARE(dialog.focusWidget(), static_cast<QWidget*>(dialog.oldMandateId));
    QTest::keyClicks(dialog.oldMandateId, "ALT 7");   // the blank is filtered
    // The name is inserted directly instead of typed, keeping its ampersand and umlauts.
    dialog.oldCreditorName->insert("M\u00fcller & S\u00f6hne");
    // "Other bank" and "IBAN changed" exclude each other: each one disables the other while
    // ticked.
    dialog.otherBank->setChecked(false);
    QVERIFY(dialog.ibanChanged->isEnabled());
    dialog.ibanChanged->setChecked(true);
    QVERIFY(!dialog.otherBank->isEnabled());
    dialog.accept();
    QCOMPARE(LastMessage(prompter), QString("Bitte geben Sie die alte IBAN ein!"));
    QTest::keyClicks(dialog.oldDebtorIban, "DE89370400440532013000");
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The blank typed in "ALT 7" is filtered, so ALT7 is stored; the name is compared with its
    // single-byte form.
    QCOMPARE(debit.Debit().Amendment().oldMandateId, std::string("ALT7"));
    QCOMPARE(debit.Debit().Amendment().oldCreditorName, std::string("M\xFCller & S\xF6hne"));
    QCOMPARE(debit.Debit().Amendment().oldDebtorIban, std::string("DE89370400440532013000"));
    // Unticking "other bank" clears the stored flag to 0.
    QCOMPARE(debit.Debit().Amendment().debtorAgentChanged, 0);
}

void DataDialogsTest::mandateChoiceKeepsTheMandateUnused()
{
    Debits debits;
    // Builds a mandate for Becker with the shared creditor id; the last argument marks it as
    // recurring.
    auto mandate = [](const char* reference, const char* iban, bool recurring) {
        return Mandate({.reference = reference,
                        .name = "Becker, J\xFCrgen",
                        .bic = "PBNKDEFFXXX",
                        .iban = iban,
                        .date = "15.01.2021",
                        .creditorId = "DE98ZZZ09999999999"},
                       recurring);
    };
    // OTHER carries Meier's IBAN, so Becker's chooser is expected to list only SVGW-7 and SVGW-8.
    debits.mandates = {mandate("SVGW-7", "DE50100100102599100005", true),
                       mandate("OTHER", "DE62500105170005410806", false),
                       mandate("SVGW-8", "DE50100100102599100005", false)};
    CScriptedPrompter prompter;
    CDlgMandatsData list(debits.request, prompter, nullptr, kNow);
    CDlgEditSpaInf editor(list, 1, nullptr);
    // Index 1 is set first, so the later check for index 0 shows that choosing a non-recurring
    // mandate resets the sequence.
    editor.sequence->setCurrentIndex(1);
    // The callback rejects unless the chooser lists exactly SVGW-7 (Ja) and SVGW-8 (Nein), then
    // picks the second row.
    prompter.dialogs.push_back([](QDialog& dialog) {
        auto& choice = dynamic_cast<CSelectMandat&>(dialog);
        if (Column(choice.list, 3) != QStringList({"SVGW-7", "SVGW-8"}) ||
            Column(choice.list, 5) != QStringList({"Ja", "Nein"}))
            return int(QDialog::Rejected);
        choice.list->setCurrentItem(choice.list->topLevelItem(1));
        choice.accept();
        return choice.result();
    });
    QTest::mouseClick(editor.chooseMandate, Qt::LeftButton);
    QVERIFY(prompter.dialogsRun.back().startsWith("SEPA Mandat wählen zu (PBNKDEFFXXX/DE50100100102599100005) und "
                                                   "Gläubiger-Id 'DE98ZZZ09999999999'"));
    QCOMPARE(editor.reference->text(), QString("SVGW-8"));
    // The mandate's date string "15.01.2021" becomes the signature date.
    QCOMPARE(editor.signatureDate->date(), QDate(2021, 1, 15));
    QCOMPARE(editor.sequence->currentIndex(), 0);   // not a recurring mandate
    // Choosing a mandate is expected to leave its usedBy unset.
    QVERIFY(debits.mandates[2].usedBy == nullptr);

    // A debit no mandate fits gets the message instead of the window.
    QVERIFY(editor.Save());
    QTest::mouseClick(editor.lastButton, Qt::LeftButton);
    // Two pops leave only SVGW-7, so nothing matches Meier's account and the message replaces the
    // chooser.
    debits.mandates.pop_back();
    debits.mandates.pop_back();
    QTest::mouseClick(editor.chooseMandate, Qt::LeftButton);
    QCOMPARE(LastMessage(prompter),
             QString("Keine Mandate zur Kontoverbindung (INGDDEFFXXX/DE62500105170005410806) und Gläubiger-Id "
                     "'DE98ZZZ09999999999' vorhanden!"));
}

void DataDialogsTest::mandateRowsFitTheFont()
{
    // Capital umlauts reach higher than the other letters; the row keeps their dots in any size.
    int previous = 0;
    for (int points : {7, 10, 16, 28}) {
        Debits debits;
        // The name is set as single bytes; the row is found by its displayed text "MÜLLER, ÄNNE".
        debits.store[0].name = "M\xDCLLER, \xC4NNE";
        CScriptedPrompter prompter;
        CDlgMandatsData list(debits.request, prompter, nullptr, kNow);
        QFont font = list.font();
        font.setPointSize(points);
        list.setFont(font);
        // The window must be exposed before visualItemRect returns laid-out row heights.
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QTreeWidgetItem* row = nullptr;
        for (int i = 0; i < list.list->topLevelItemCount(); ++i)
            if (list.list->topLevelItem(i)->text(0) == QString("MÜLLER, ÄNNE"))
                row = list.list->topLevelItem(i);
        QVERIFY(row != nullptr);
        const QFontMetrics metrics(list.list->font());
        // The tree's font must follow the dialog's new size.
        QCOMPARE(metrics.height(), QFontMetrics(font).height());
        const QRect ink = metrics.tightBoundingRect("MÜLLER, ÄNNE");
        // Takes the larger of the font's ascent and the ink above the baseline, plus the larger of
        // its descent and the ink below; bottom is inclusive, hence +1. For example, ascent 12,
        // ink top -14, descent 3 and ink bottom 2 give 14 + 3 = 17.
        const int needed = std::max(metrics.ascent(), -ink.top()) + std::max(metrics.descent(), ink.bottom() + 1);
        const int height = list.list->visualItemRect(row).height();
        // Each row must be at least two pixels taller than that.
        QVERIFY2(height >= needed + 2, qPrintable(QString("%1 pt: row %2, text %3").arg(points).arg(height).arg(needed)));
        // Row height must grow strictly with each larger point size.
        QVERIFY2(height > previous, qPrintable(QString("%1 pt: row %2 after %3").arg(points).arg(height).arg(previous)));
        previous = height;
    }
}

// QTEST_MAIN creates the QApplication that the widgets and the clipboard need.
QTEST_MAIN(DataDialogsTest)
#include "DataDialogsTest.moc"
