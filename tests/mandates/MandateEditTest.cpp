/*
 * Tests the mandate edit rules: save checks for one debit, how an entry is saved, and the due-date
 * raise when a sequence is picked. It also covers amendment checks and their round trip,
 * bulk-change checks and how a bulk change is applied (including to imported debits), the check
 * that every debit is complete, and the table sort order. Each check returns an EditCheck, and its
 * accepted flag, message and focusControl are compared together. A fixed run time kNow and the
 * earliest due dates kFirst and kRecurring go into every check that needs dates.
 */
#include <gtest/gtest.h>

#include "mandates/MandateEdit.h"
#include "sepa/SepaModel.h"

namespace {

// Run time. A signature later on this same day still passes, and one on the next day fails, so
// signature dates are compared by day.
const DateTime kNow(2025, 4, 17, 10, 0, 0);
// Earliest due date for First and OneOff debits, five days after kRecurring's day.
const DateTime kFirst(2025, 4, 24, 10, 0, 0);
// Earliest due date for Recurring debits. It lies before kFirst, so a first debit due on it is
// rejected.
const DateTime kRecurring(2025, 4, 22, 10, 0, 0);

// Entry that passes every save check: the country code in the IBAN matches the BIC, the signature
// is years before kNow, and a first debit is due exactly on kFirst. Each case below changes only
// one field of it.
DebitEntry GoodEntry()
{
    DebitEntry entry;
    entry.bic = "COBADEFFXXX";
    entry.iban = "DE89370400440532013000";
    entry.mandateId = "M-2020/17";
    entry.signatureDate = DateTime(2020, 2, 1, 4, 0, 0);
    entry.sequence = SequenceType::First;
    entry.dueDate = kFirst;
    return entry;
}

// One row of the save-check table. change alters GoodEntry, and answers are given in order to the
// confirmation questions. accepted, message and focus are the expected EditCheck, and complete is
// compared only when the entry is accepted.
struct EntryCase {
    const char* what;
    void (*change)(DebitEntry&);
    std::vector<bool> answers;
    bool accepted;
    bool complete;
    const char* message;
    int focus;
};

TEST(MandateEditTest, SaveChecksInTheirOrder)
{
    // An empty required field is not an error here: the entry stays accepted with no message and
    // is only marked incomplete. Format, check-digit, length, country, character, signature and
    // due-date problems each reject with their own message and the control to focus. A blank plus
    // an ampersand in the reference fails, while the same text without blanks passes.
    const EntryCase cases[] = {
        {"all given", [](DebitEntry&) {}, {}, true, true, "", 0},
        {"empty BIC is incomplete", [](DebitEntry& e) { e.bic.clear(); }, {}, true, false, "", 0},
        {"empty IBAN is incomplete", [](DebitEntry& e) { e.iban.clear(); }, {}, true, false, "", 0},
        {"empty reference is incomplete", [](DebitEntry& e) { e.mandateId.clear(); }, {}, true, false, "", 0},
        {"no signature date is incomplete", [](DebitEntry& e) { e.signatureDate = DateTime(); }, {}, true, false,
         "", 0},
        {"BIC of nine", [](DebitEntry& e) { e.bic = "COBADEFFX"; }, {}, false, true,
         "SWIFT-BIC ist 8- oder 11-stellig alphanumerisch!", kEditBic},
        {"bad check digits", [](DebitEntry& e) { e.iban = "DE88370400440532013000"; }, {}, false, true,
         "IBAN ist ungültig!", kEditIban},
        {"IBAN too short", [](DebitEntry& e) { e.iban = "DE8937"; }, {}, false, true,
         "IBAN für dieses Land hat die Länge 22!", kEditIban},
        {"other country, No", [](DebitEntry& e) { e.iban = "AT611904300234573201"; }, {false}, false, true, "",
         kEditIban},
        {"other country, Yes", [](DebitEntry& e) { e.iban = "AT611904300234573201"; }, {true}, true, true,
         "", 0},
        {"ampersand and umlauts in the reference", [](DebitEntry& e) { e.mandateId = "M\xFC" "ller & S\xF6hne"; },
         {}, false, true, "Bitte geben Sie nur gültige Zeichen ein!", kEditReference},
        {"ampersand and umlaut without blank", [](DebitEntry& e) { e.mandateId = "M\xFCller&S\xF6hne"; }, {}, true,
         true, "", 0},
        {"signature later today", [](DebitEntry& e) { e.signatureDate = DateTime(2025, 4, 17, 23, 0, 0); }, {},
         true, true, "", 0},
        {"signature tomorrow", [](DebitEntry& e) { e.signatureDate = DateTime(2025, 4, 18, 4, 0, 0); }, {}, false,
         true, "Bitte geben Sie ein gültiges Signaturdatum ein!", kPickSignatureDate},
        {"first debit before the first date", [](DebitEntry& e) { e.dueDate = kRecurring; }, {}, false, true,
         "Bitte wählen Sie ein späteres Fälligkeitsdatum!", kPickDueDate},
        {"recurring debit on the recurring date",
         [](DebitEntry& e) {
             e.sequence = SequenceType::Recurring;
             // Midnight on the kRecurring day is accepted, so due dates are compared by day, not
             // against the 10:00 of kRecurring. The next case shows the same for kFirst.
             e.dueDate = DateTime(2025, 4, 22, 0, 0, 0);
         },
         {}, true, true, "", 0},
        {"first debit, first day at another hour", [](DebitEntry& e) { e.dueDate = DateTime(2025, 4, 24, 0, 0, 0); },
         {}, true, true, "", 0},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.what);
        DebitEntry entry = GoodEntry();
        c.change(entry);
        // Counts the confirmation questions answered. It must end equal to the number of scripted
        // answers, so only the other-country cases ask, and they ask once.
        std::size_t asked = 0;
        auto confirm = [&](const std::string& question) {
            EXPECT_EQ(question, "Der 2-stellige Ländercode der IBAN und der BIC sollten zueinander passen!"
                                "\nTrotzdem speichern?");
            // Gives the next scripted answer. Once the answers run out it says No without
            // advancing asked, so the final count only proves that every scripted answer was used.
            return asked < c.answers.size() && c.answers[asked++];
        };
        // Out-parameter of CheckDebitEntry, compared only for accepted entries.
        bool complete = false;
        // Saying No to the country-mismatch question rejects silently: no message, with focus on
        // the IBAN field.
        EditCheck check = CheckDebitEntry(entry, kFirst, kRecurring, kNow, confirm, complete);
        EXPECT_EQ(check.accepted, c.accepted);
        EXPECT_EQ(check.message, c.message);
        EXPECT_EQ(check.focusControl, c.focus);
        if (check.accepted) {
            EXPECT_EQ(complete, c.complete);
        }
        EXPECT_EQ(asked, c.answers.size());
    }
}

TEST(MandateEditTest, SavingOneOffDropsTheAmendment)
{
    CSepaTrans debit;
    debit.Debit().Amendment().oldMandateId = "OLD-1";
    debit.Debit().Amendment().oldCreditorName = "Alt";
    debit.Debit().Amendment().debtorAgentChanged = 1;
    DebitEntry entry = GoodEntry();
    entry.sequence = SequenceType::OneOff;
    // Saving as OneOff clears the whole amendment, even the old creditor name, which the entry
    // does not touch, so HasAmendment turns false.
    SaveDebitEntry(debit, entry, true);
    EXPECT_EQ(debit.Debit().sequenceType, SequenceType::OneOff);
    EXPECT_FALSE(debit.HasAmendment());
    EXPECT_TRUE(debit.Debit().Amendment().oldCreditorName.empty());
    // The third argument of SaveDebitEntry lands in signatureDateSet: true gives 1 here, and false
    // gives 0 below.
    EXPECT_EQ(debit.Debit().signatureDateSet, 1);
    EXPECT_EQ(AmendmentNote(debit), "Mandatsänderung nicht vorhanden");

    // A Final debit keeps its amendment, so this old reference survives the next save.
    debit.Debit().Amendment().oldMandateId = "OLD-1";
    entry.sequence = SequenceType::Final;
    SaveDebitEntry(debit, entry, false);
    EXPECT_EQ(debit.Debit().sequenceType, SequenceType::Final);
    EXPECT_EQ(debit.Debit().Amendment().oldMandateId, "OLD-1");
    EXPECT_EQ(debit.Debit().signatureDateSet, 0);
    EXPECT_EQ(AmendmentNote(debit), "Mandatsänderung vorhanden");
    EXPECT_EQ(SequenceListText(debit.Debit().sequenceType), "letzmalig");
}

TEST(MandateEditTest, ChoosingASequenceRaisesTheDueDate)
{
    const DateTime early(2025, 4, 18, 10, 0, 0), late(2025, 5, 2, 10, 0, 0);
    // An early date is lifted to the minimum of the chosen sequence: kFirst for First and OneOff,
    // kRecurring for Recurring.
    EXPECT_EQ(RaisedDueDate(early, SequenceType::First, kFirst, kRecurring), kFirst);
    EXPECT_EQ(RaisedDueDate(early, SequenceType::OneOff, kFirst, kRecurring), kFirst);
    EXPECT_EQ(RaisedDueDate(early, SequenceType::Recurring, kFirst, kRecurring), kRecurring);
    // A date already past the minimum is returned unchanged, hour included.
    EXPECT_EQ(RaisedDueDate(late, SequenceType::Final, kFirst, kRecurring), late);
    EXPECT_EQ(RaisedDueDate(DateTime(2025, 4, 23, 0, 0, 0), SequenceType::Recurring, kFirst, kRecurring),
              DateTime(2025, 4, 23, 0, 0, 0));
}

// AmendmentEntry fields in order: reference ticked, old reference, old creditor id, old creditor
// name, IBAN ticked, old IBAN, other bank.
struct AmendmentCase {
    const char* what;
    AmendmentEntry entry;
    const char* message;
    int focus;
};

TEST(MandateEditTest, AmendmentChecks)
{
    // The old reference allows an ampersand but no blank. The creditor id rejects blanks. The
    // creditor name allows blanks and ampersands but no semicolon. Errors on the reference,
    // creditor id and creditor name report the focus ids kEditBic, kEditIban and kEditReference.
    const AmendmentCase cases[] = {
        {"nothing ticked", {}, "", 0},
        {"reference ticked, empty", {true, "", "", "", false, "", false},
         "Bitte geben Sie die bisherige Mandatsnummer ein!", kEditBic},
        {"reference with blank", {true, "A B", "", "", false, "", false}, "Bitte geben Sie nur gültige Zeichen ein!",
         kEditBic},
        {"reference with ampersand", {true, "A&B", "", "", false, "", false}, "", 0},
        {"creditor id with blank", {false, "", "DE98 ZZZ", "", false, "", false},
         "Bitte geben Sie nur gültige Zeichen ein!", kEditIban},
        {"creditor name with blank and ampersand", {false, "", "", "M\xFCller & Co.", false, "", false}, "", 0},
        {"creditor name with a semicolon", {false, "", "", "A;B", false, "", false},
         "Bitte geben Sie nur gültige Zeichen ein!", kEditReference},
        {"IBAN ticked, empty", {false, "", "", "", true, "", false}, "Bitte geben Sie die alte IBAN ein!",
         kEditOldIban},
        {"IBAN with slash", {false, "", "", "", true, "DE12/3", false}, "Bitte geben Sie nur gültige Zeichen ein!",
         kEditOldIban},
    };
    for (const AmendmentCase& c : cases) {
        SCOPED_TRACE(c.what);
        EditCheck check = CheckAmendmentEntry(c.entry);
        // accepted follows from the expected message: any non-empty message means rejection.
        EXPECT_EQ(check.accepted, std::string(c.message).empty());
        EXPECT_EQ(check.message, c.message);
        EXPECT_EQ(check.focusControl, c.focus);
    }
}

TEST(MandateEditTest, AmendmentIsWrittenAndReadBack)
{
    CSepaTrans debit;
    AmendmentEntry entry{true, "ALT-7", "DE98ZZZ09999999999", "Verein & Co", true, "DE89370400440532013000", false};
    SaveAmendmentEntry(debit, entry);
    EXPECT_EQ(debit.Debit().Amendment().oldMandateId, "ALT-7");
    EXPECT_EQ(debit.Debit().Amendment().oldDebtorIban, "DE89370400440532013000");
    // otherBank false is stored as debtorAgentChanged 0. AmendmentOf rebuilds the ticks from the
    // stored values.
    EXPECT_EQ(debit.Debit().Amendment().debtorAgentChanged, 0);
    AmendmentEntry back = AmendmentOf(debit);
    EXPECT_TRUE(back.referenceChanged);
    EXPECT_TRUE(back.ibanChanged);
    EXPECT_FALSE(back.otherBank);

    entry.ibanChanged = false;
    entry.referenceChanged = false;
    entry.otherBank = true;
    // Unticking clears the stored old reference and old IBAN instead of keeping them, and
    // otherBank true stores 1.
    SaveAmendmentEntry(debit, entry);
    EXPECT_TRUE(debit.Debit().Amendment().oldDebtorIban.empty());
    EXPECT_TRUE(debit.Debit().Amendment().oldMandateId.empty());
    EXPECT_EQ(debit.Debit().Amendment().debtorAgentChanged, 1);
    EXPECT_TRUE(AmendmentOf(debit).otherBank);
}

TEST(MandateEditTest, BulkChangeChecks)
{
    struct Case {
        const char* what;
        BulkChange change;
        const char* message;
        int focus;
    };
    BulkChange none;
    BulkChange today;
    today.setSignatureDate = true;
    // 23:59:59 on the run's day still counts as today.
    today.signatureDate = DateTime(2025, 4, 17, 23, 59, 59);
    BulkChange tomorrow = today;
    // Midnight of the next day already fails the signature check.
    tomorrow.signatureDate = DateTime(2025, 4, 18, 0, 0, 0);
    BulkChange early;
    early.setDueDate = true;
    // One day before kRecurring's day fails, and midnight on that day passes below.
    early.dueDate = DateTime(2025, 4, 21, 0, 0, 0);
    BulkChange onRecurring = early;
    onRecurring.dueDate = DateTime(2025, 4, 22, 0, 0, 0);
    BulkChange sequence;
    // A sequence choice alone counts as a change and passes, although the empty-change message
    // speaks only of dates.
    sequence.sequence = SequenceType::OneOff;
    const Case cases[] = {
        {"nothing ticked", none, "Bitte wählen Sie mindestens ein zu änderndes Datum aus!", 0},
        {"signature today", today, "", 0},
        {"signature tomorrow", tomorrow, "Bitte geben Sie ein gültiges Signaturdatum ein!", kPickSignatureDate},
        {"due before recurring", early, "Bitte geben Sie ein späteres Fälligkeitsdatum ein!", kPickDueDate},
        {"due on recurring", onRecurring, "", 0},
        {"sequence only", sequence, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only kRecurring is given here. The stricter kFirst bound for First debits is applied
        // later, per debit, by ApplyBulkChange.
        EditCheck check = CheckBulkChange(c.change, kRecurring, kNow);
        EXPECT_EQ(check.accepted, std::string(c.message).empty());
        EXPECT_EQ(check.message, c.message);
        EXPECT_EQ(check.focusControl, c.focus);
    }
}

// Builds a debit with a BIC matching German IBANs, the given IBAN, sequence and collection date,
// and no mandate reference or signature date of its own.
CSepaTrans Debit(const std::string& iban, SequenceType sequence, const DateTime& due)
{
    CSepaTrans debit;
    debit.bic = "COBADEFFXXX";
    debit.iban = iban;
    debit.Debit().sequenceType = sequence;
    debit.Debit().collectionDate = due;
    return debit;
}

TEST(MandateEditTest, BulkChangeApplied)
{
    const DateTime signature(2025, 4, 16, 4, 0, 0);
    BulkChange reference;
    reference.useIbanAsReference = true;
    reference.setSignatureDate = true;
    reference.signatureDate = signature;

    CSepaTrans complete = Debit("DE89370400440532013000", SequenceType::OneOff, kFirst);
    // useIbanAsReference copies the IBAN into mandateId, and the signature date sets
    // signatureDateSet to 1.
    EXPECT_TRUE(ApplyBulkChange(complete, reference, kFirst, kRecurring));
    EXPECT_EQ(complete.Debit().mandateId, complete.iban);
    EXPECT_EQ(complete.Debit().signatureDateSet, 1);
    // A second identical run reports false because every value already matches.
    EXPECT_FALSE(ApplyBulkChange(complete, reference, kFirst, kRecurring)) << "nothing left to change";

    CSepaTrans noIban = Debit("", SequenceType::OneOff, kFirst);
    // With an empty IBAN the change still reports true, yet signatureDateSet stays 0.
    EXPECT_TRUE(ApplyBulkChange(noIban, reference, kFirst, kRecurring));
    EXPECT_EQ(noIban.Debit().signatureDateSet, 0);

    BulkChange first;
    first.sequence = SequenceType::First;
    CSepaTrans otherBank = Debit("DE89370400440532013000", SequenceType::Recurring, kRecurring);
    otherBank.Debit().Amendment().debtorAgentChanged = 1;
    // A debit whose debtor agent changed cannot become First: the call returns false and Recurring
    // stays.
    EXPECT_FALSE(ApplyBulkChange(otherBank, first, kFirst, kRecurring));
    EXPECT_EQ(otherBank.Debit().sequenceType, SequenceType::Recurring);
    CSepaTrans recurring = Debit("DE89370400440532013000", SequenceType::Recurring, kRecurring);
    // Turning Recurring into First also lifts the collection date from kRecurring to kFirst.
    EXPECT_TRUE(ApplyBulkChange(recurring, first, kFirst, kRecurring));
    EXPECT_EQ(recurring.Debit().sequenceType, SequenceType::First);
    EXPECT_EQ(recurring.Debit().collectionDate, kFirst);

    BulkChange oneOff;
    oneOff.sequence = SequenceType::OneOff;
    // OneOff is allowed for that same debit. It clears debtorAgentChanged, as saving a one-off
    // clears the amendment, and lifts the date to kFirst.
    EXPECT_TRUE(ApplyBulkChange(otherBank, oneOff, kFirst, kRecurring));
    EXPECT_EQ(otherBank.Debit().Amendment().debtorAgentChanged, 0);
    EXPECT_EQ(otherBank.Debit().collectionDate, kFirst);

    BulkChange due;
    due.setDueDate = true;
    due.dueDate = DateTime(2025, 4, 23, 0, 0, 0);   // after the recurring, before the first date
    CSepaTrans firstDebit = Debit("DE89370400440532013000", SequenceType::First, kFirst);
    CSepaTrans finalDebit = Debit("DE89370400440532013000", SequenceType::Final, kFirst);
    // 23 April is below kFirst, so the first debit is left as it was. The final debit, held only
    // to kRecurring, takes the new date.
    EXPECT_FALSE(ApplyBulkChange(firstDebit, due, kFirst, kRecurring));
    EXPECT_TRUE(ApplyBulkChange(finalDebit, due, kFirst, kRecurring));
    EXPECT_EQ(finalDebit.Debit().collectionDate, DateTime(2025, 4, 23, 10, 0, 0)) << "placed at the run's time of day";
    // With one argument the report has only the count line.
    EXPECT_EQ(BulkChangeReport(2), "Es wurden 2 Aufträge angepasst!");
}

// Reference and signature date from the imported mandate file change only when the change
// includes imported data; sequence type and due date change either way.
TEST(MandateEditTest, BulkChangeKeepsImportedMandateDataUnlessTicked)
{
    const DateTime imported(2019, 3, 1, 4, 0, 0);
    const DateTime signature(2025, 4, 16, 4, 0, 0);
    const DateTime due(2025, 4, 28, 0, 0, 0);
    struct Case {
        bool fromImport;
        bool ticked;
        bool referenceAndDateChange;
    };
    // Only an imported debit without changeImported keeps its reference and signature date. Every
    // other combination overwrites both.
    const Case kCases[] = {
        {false, false, true},
        {false, true, true},
        {true, false, false},
        {true, true, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "imported " << c.fromImport << ", ticked " << c.ticked);
        CSepaTrans debit = Debit("DE89370400440532013000", SequenceType::OneOff, kFirst);
        debit.Debit().mandateId = "MANDAT-2019-17";
        debit.Debit().signatureDate = imported;
        debit.Debit().signatureDateSet = 1;
        debit.Debit().mandateFromImport = c.fromImport;
        BulkChange change;
        change.useIbanAsReference = true;
        change.setSignatureDate = true;
        change.signatureDate = signature;
        change.sequence = SequenceType::First;
        change.setDueDate = true;
        change.dueDate = due;
        change.changeImported = c.ticked;
        // KeepsImportedMandateData tells beforehand whether ApplyBulkChange will skip the
        // reference and date of this debit.
        EXPECT_EQ(KeepsImportedMandateData(debit, change), !c.referenceAndDateChange);

        // True in every row, since sequence and due date change either way.
        EXPECT_TRUE(ApplyBulkChange(debit, change, kFirst, kRecurring));
        EXPECT_EQ(debit.Debit().mandateId, c.referenceAndDateChange ? debit.iban : "MANDAT-2019-17");
        EXPECT_EQ(debit.Debit().signatureDate, c.referenceAndDateChange ? signature : imported);
        // signatureDateSet is 1 in every row: either the new date was set, or the imported date,
        // already marked set, stayed.
        EXPECT_EQ(debit.Debit().signatureDateSet, 1);
        // Once changed, the data are no longer the imported ones.
        EXPECT_EQ(debit.Debit().mandateFromImport, c.fromImport && !c.referenceAndDateChange);
        EXPECT_EQ(debit.Debit().sequenceType, SequenceType::First);
        // The midnight due date is stored at 10:00, the time of day the run's dates carry.
        EXPECT_EQ(debit.Debit().collectionDate, DateTime(2025, 4, 28, 10, 0, 0));
    }

    // Only the reference asked for, an imported debit without the tick: nothing changes.
    CSepaTrans kept = Debit("DE89370400440532013000", SequenceType::OneOff, kFirst);
    kept.Debit().mandateId = "MANDAT-2019-17";
    kept.Debit().mandateFromImport = true;
    BulkChange reference;
    reference.useIbanAsReference = true;
    EXPECT_FALSE(ApplyBulkChange(kept, reference, kFirst, kRecurring));
    EXPECT_EQ(kept.Debit().mandateId, "MANDAT-2019-17");

    CSepaTrans plain = Debit("DE89370400440532013000", SequenceType::OneOff, kFirst);
    // Counts debits whose mandateFromImport is still set: kept yes, plain no.
    EXPECT_EQ(ImportedMandateCount({&kept, &plain}), 1);
    // The second argument adds a line about the imported debits left unchanged, in singular for
    // one and plural for two.
    EXPECT_EQ(BulkChangeReport(3, 1), "Es wurden 3 Aufträge angepasst!\nBei einem Auftrag blieben Mandatsreferenz und "
                                      "Signaturdatum aus der importierten Mandatsdatei unverändert.");
    EXPECT_EQ(BulkChangeReport(0, 2), "Es wurden 0 Aufträge angepasst!\nBei 2 Aufträgen blieben Mandatsreferenz und "
                                      "Signaturdatum aus der importierten Mandatsdatei unverändert.");
}

// Saving the single-edit window with another reference or date ends the imported state.
TEST(MandateEditTest, EditingByHandEndsTheImportedState)
{
    const DateTime imported(2019, 3, 1, 4, 0, 0);
    struct Case {
        const char* reference;
        DateTime signature;
        bool stillImported;
    };
    // Keeping both the imported reference and the imported date keeps the flag; changing either
    // one ends it.
    const Case kCases[] = {
        {"MANDAT-2019-17", imported, true},
        {"MANDAT-2025-01", imported, false},
        {"MANDAT-2019-17", DateTime(2019, 3, 2, 4, 0, 0), false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.reference);
        CSepaTrans debit = Debit("DE89370400440532013000", SequenceType::OneOff, kFirst);
        debit.Debit().mandateId = "MANDAT-2019-17";
        debit.Debit().signatureDate = imported;
        debit.Debit().mandateFromImport = true;
        DebitEntry entry;
        entry.bic = debit.bic;
        entry.iban = debit.iban;
        entry.mandateId = c.reference;
        entry.signatureDate = c.signature;
        entry.dueDate = kFirst;
        SaveDebitEntry(debit, entry, true);
        EXPECT_EQ(debit.Debit().mandateFromImport, c.stillImported);
    }
}

TEST(MandateEditTest, OkNeedsEveryDebitComplete)
{
    CSepaTrans a, b;
    a.Debit().signatureDateSet = 1;
    std::vector<CSepaTrans*> all{&a, &b};
    // The message lists no debit; one incomplete debit is enough to reject, and setting
    // signatureDateSet on b turns the result to accepted.
    EXPECT_EQ(CheckAllComplete(all).message, "Bitte erfassen Sie zu allen Lastschriften die nötigen Mandatsdaten!");
    b.Debit().signatureDateSet = 1;
    EXPECT_TRUE(CheckAllComplete(all).accepted);
}

TEST(MandateEditTest, DisplayOrderByColumn)
{
    std::vector<CSepaTrans> debits(4);
    const char* names[] = {"Meier", "Becker", "Zander", "Becker"};
    const std::int64_t cents[] = {500, 12000, 500, 99};
    for (std::size_t i = 0; i < debits.size(); ++i) {
        debits[i].name = names[i];
        debits[i].amount = Amount::FromCents(cents[i]);
        // IBANs run DE04 down to DE01, so sorting by IBAN, column 4, exactly reverses the rows.
        debits[i].iban = "DE0" + std::to_string(4 - i);
    }
    // Rows 0 and 3 keep unset signature dates for the column 6 case.
    debits[1].Debit().signatureDate = DateTime(2020, 1, 1);
    debits[2].Debit().signatureDate = DateTime(2019, 1, 1);
    std::vector<CSepaTrans*> rows;
    for (CSepaTrans& debit : debits)
        rows.push_back(&debit);

    struct Case {
        int sortColumn;
        std::vector<std::size_t> order;
    };
    // Sort columns are 1-based and signed: positive is ascending, negative is descending, and 0
    // keeps the list order. Descending is the exact reverse of ascending, ties included: Zander,
    // Meier, Becker(3), Becker(1).
    const Case cases[] = {
        {0, {0, 1, 2, 3}},
        {1, {3, 1, 0, 2}},    // equal names: the later one goes directly before the earlier
        {-1, {2, 0, 3, 1}},
        {2, {3, 2, 0, 1}},    // equal amounts likewise
        {-2, {1, 2, 0, 3}},
        {4, {3, 2, 1, 0}},
        {6, {3, 0, 2, 1}},    // dates not set come first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sortColumn);
        EXPECT_EQ(DisplayOrder(rows, c.sortColumn), c.order);
    }
    // A clicked column index i maps to sort column i+1. A new column starts ascending, and
    // clicking the current column again flips the sign.
    EXPECT_EQ(ClickedSortColumn(0, 1), 2);
    EXPECT_EQ(ClickedSortColumn(2, 1), -2);
    EXPECT_EQ(ClickedSortColumn(-2, 1), 2);
    EXPECT_EQ(ClickedSortColumn(-2, 3), 4);
}

}  // namespace
