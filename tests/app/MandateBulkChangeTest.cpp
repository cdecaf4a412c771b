// "Ändern" over several debits: reference and signature date that came from the imported
// mandate file stay unless the person ticks that they may change too; the dialog says how many.
#include <QCheckBox>
#include <QLabel>
#include <QTreeWidget>
#include <QtTest>

#include "ScriptedPrompter.h"
#include "mandates/MandateDataRequest.h"
#include "mandates/MatchMandate.h"
#include "mandates/dialogs/CDlgMandatsData.h"
#include "mandates/dialogs/CSelectChanges.h"
#include "sepa/SepaModel.h"

namespace {

const DateTime kNow(2025, 4, 17, 10, 0, 0);
const DateTime kFirst(2025, 4, 24, 10, 0, 0);
const DateTime kRecurring(2025, 4, 22, 10, 0, 0);
const DateTime kImportedSignature(2020, 2, 1, 4, 0, 0);

// Three debits: Zander and Becker got their mandates from the imported file, Meier has none.
struct Debits {
    Debits()
    {
        const char* names[] = {"Zander, Ute", "Becker, J\xFCrgen", "Meier, Hans"};
        const char* ibans[] = {"DE89370400440532013000", "DE50100100102599100005", "DE62500105170005410806"};
        for (int i = 0; i < 3; ++i) {
            CSepaTrans& debit = store[i];
            debit.name = names[i];
            debit.amount = Amount::FromCents(1000 * (i + 1));
            debit.iban = ibans[i];
            debit.bic = "COBADEFFXXX";
            debit.Debit().creditor = std::make_shared<const SepaCreditor>(SepaCreditor{"", "", "", "DE98ZZZ09999999999"});
            debit.Debit().collectionDate = kFirst;
            request.transactions.push_back(&debit);
        }
        for (int i = 0; i < 2; ++i) {
            mandates.push_back(Mandate({.reference = "MANDAT-" + std::to_string(i + 1), .name = names[i], .bic = "COBADEFFXXX",
                                        .iban = ibans[i], .date = "01.02.2020", .creditorId = "DE98ZZZ09999999999"}));
            ApplyMandate(mandates.back(), store[i], kNow);
        }
        request.mandates = &mandates;
        request.firstDate = kFirst;
        request.recurringDate = kRecurring;
    }
    CSepaTrans store[3];
    MandateList mandates;
    MandateDataRequest request;
};

// What the bulk dialog offered, looked at after it closed.
struct Offered {
    QString boxText;
    bool boxEnabled = false;
    bool boxTicked = true;
    QString note;
};

// Selects the rows of these debits in the list.
void Select(CDlgMandatsData& list, std::initializer_list<const CSepaTrans*> debits)
{
    list.list->clearSelection();
    for (int row = 0; row < list.list->topLevelItemCount(); ++row)
        for (const CSepaTrans* debit : debits)
            if (list.RowTransaction(row) == debit)
                list.list->topLevelItem(row)->setSelected(true);
}

// Answers the bulk dialog: IBAN as reference and a new signature date, imported data included
// when tick says so.
std::function<int(QDialog&)> ReferenceAndDate(Offered& offered, bool tick)
{
    return [&offered, tick](QDialog& dialog) {
        auto& changes = dynamic_cast<CSelectChanges&>(dialog);
        offered = {changes.changeImported->text(), changes.changeImported->isEnabled(),
                   changes.changeImported->isChecked(), changes.importedNote->text()};
        changes.useIbanAsReference->setChecked(true);
        changes.setSignatureDate->setChecked(true);
        changes.changeImported->setChecked(tick);
        changes.accept();
        return changes.result();
    };
}

}  // namespace

class MandateBulkChangeTest : public QObject {
    Q_OBJECT

    CTestSettings settings_;

private slots:
    void importedMandateDataStayUnlessTicked();
    void tickedChangesImportedMandateData();
    void noImportedDebitSelected();
};

void MandateBulkChangeTest::importedMandateDataStayUnlessTicked()
{
    Debits debits;
    QVERIFY(debits.store[0].Debit().mandateFromImport);
    QVERIFY(!debits.store[2].Debit().mandateFromImport);
    CScriptedPrompter prompter;
    CDlgMandatsData list(debits.request, prompter, nullptr, kNow);
    Select(list, {&debits.store[0], &debits.store[1], &debits.store[2]});
    Offered offered;
    prompter.dialogs.push_back(ReferenceAndDate(offered, false));
    list.Change();
    QCOMPARE(prompter.dialogsRun, QStringList{"Mandatsdatenänderung"});
    QCOMPARE(offered.boxText, QString("Auch importierte Mandatsdaten ändern (2 Mandate)"));
    QVERIFY(offered.boxEnabled);
    QVERIFY(!offered.boxTicked);
    QVERIFY2(offered.note.startsWith("2 markierte Aufträge haben Mandatsreferenz und Signaturdatum aus der importierten"),
             qPrintable(offered.note));

    // The imported mandates keep reference and date; Meier's debit takes the change.
    QCOMPARE(debits.store[0].Debit().mandateId, std::string("MANDAT-1"));
    QCOMPARE(debits.store[1].Debit().mandateId, std::string("MANDAT-2"));
    QVERIFY(debits.store[0].Debit().signatureDate == kImportedSignature);
    QCOMPARE(debits.store[2].Debit().mandateId, debits.store[2].iban);
    QVERIFY(debits.store[2].Debit().signatureDate == DateTime(2025, 4, 16, 4, 0, 0));
    QCOMPARE(prompter.messages.size(), std::size_t{1});
    QCOMPARE(prompter.messages[0].text,
             QString("Es wurden 1 Aufträge angepasst!\nBei 2 Aufträgen blieben Mandatsreferenz und Signaturdatum aus "
                     "der importierten Mandatsdatei unverändert."));
    // The list shows what the debits hold.
    for (int row = 0; row < list.list->topLevelItemCount(); ++row)
        QCOMPARE(list.list->topLevelItem(row)->text(4), QString::fromStdString(list.RowTransaction(row)->Debit().mandateId));
}

void MandateBulkChangeTest::tickedChangesImportedMandateData()
{
    Debits debits;
    CScriptedPrompter prompter;
    CDlgMandatsData list(debits.request, prompter, nullptr, kNow);
    Select(list, {&debits.store[0], &debits.store[2]});
    Offered offered;
    prompter.dialogs.push_back(ReferenceAndDate(offered, true));
    list.Change();
    QCOMPARE(offered.boxText, QString("Auch importierte Mandatsdaten ändern (1 Mandat)"));
    QVERIFY(offered.boxEnabled);
    QVERIFY(!offered.boxTicked);
    QCOMPARE(debits.store[0].Debit().mandateId, debits.store[0].iban);
    QVERIFY(debits.store[0].Debit().signatureDate == DateTime(2025, 4, 16, 4, 0, 0));
    QVERIFY(!debits.store[0].Debit().mandateFromImport);
    QCOMPARE(debits.store[1].Debit().mandateId, std::string("MANDAT-2"));   // not selected
    QCOMPARE(prompter.messages.size(), std::size_t{1});
    QCOMPARE(prompter.messages[0].text, QString("Es wurden 2 Aufträge angepasst!"));

    // Changed once, the first debit counts as imported no more.
    Select(list, {&debits.store[0], &debits.store[1]});
    prompter.dialogs.push_back(ReferenceAndDate(offered, false));
    list.Change();
    QCOMPARE(offered.boxText, QString("Auch importierte Mandatsdaten ändern (1 Mandat)"));
    QCOMPARE(debits.store[1].Debit().mandateId, std::string("MANDAT-2"));
}

void MandateBulkChangeTest::noImportedDebitSelected()
{
    Debits debits;
    debits.store[1].Debit().mandateFromImport = false;   // as if edited by hand
    CScriptedPrompter prompter;
    CDlgMandatsData list(debits.request, prompter, nullptr, kNow);
    Select(list, {&debits.store[1], &debits.store[2]});
    Offered offered;
    prompter.dialogs.push_back(ReferenceAndDate(offered, false));
    list.Change();
    QVERIFY(!offered.boxEnabled);
    QVERIFY(!offered.boxTicked);
    QCOMPARE(offered.note, QString("Keiner der markierten Aufträge hat Mandatsdaten aus der importierten Mandatsdatei."));
    QCOMPARE(debits.store[1].Debit().mandateId, debits.store[1].iban);
    QCOMPARE(prompter.messages.back().text, QString("Es wurden 2 Aufträge angepasst!"));
}

QTEST_MAIN(MandateBulkChangeTest)
#include "MandateBulkChangeTest.moc"
