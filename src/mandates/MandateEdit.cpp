/*
 * Checks and stores what is edited for a run's debits: the entry of one debit with its amendment,
 * a change applied to many debits at once, and the order of the debit list. Each check returns an
 * EditCheck that, when refused, names a message and the control to focus; the matching save or
 * apply function writes an accepted entry into the debit. CheckDebitEntry works out whether the
 * entry is complete, SaveDebitEntry stores that as signatureDateSet, and CheckAllComplete later
 * refuses while any debit still has it at 0. A signed sort code, produced by ClickedSortColumn,
 * drives DisplayOrder.
 */
#include "mandates/MandateEdit.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "bank/IdentifierValidation.h"
#include "sepa/SepaModel.h"

// Each input set below is built by joining this literal with its extra characters at compile time.
#define LETTERS_AND_DIGITS "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"

const char* const kBicInputChars = LETTERS_AND_DIGITS;
const char* const kReferenceInputChars = LETTERS_AND_DIGITS ")(':?.,-/+";
// The amendment fields take what their check accepts, German letters and "&" included: a
// previous creditor is often named "Müller & Söhne".
const char* const kAmendmentInputChars = LETTERS_AND_DIGITS "\xE4\xF6\xFC\xC4\xD6\xDC\xDF.,&-/+)(':?";
// The same characters as the amendment set, with a space added.
const char* const kCreditorNameInputChars = LETTERS_AND_DIGITS "\xE4\xF6\xFC\xC4\xD6\xDC\xDF.,&-/+)(':? ";

namespace {

// Builds a refusal; a default EditCheck is the accepted result.
EditCheck Refuse(const std::string& message, int focusControl)
{
    EditCheck check;
    check.accepted = false;
    check.message = message;
    check.focusControl = focusControl;
    return check;
}

// Pickers choose days: a day counts as later or earlier only by its calendar date.
bool DayAfter(const DateTime& a, const DateTime& b)
{
    return a.DayNumber() > b.DayNumber();
}

// Invalid dates first, then by time; 0 when equal.
int CompareDates(const DateTime& a, const DateTime& b)
{
    if (!a.IsValid() || !b.IsValid())
        return (a.IsValid() ? 1 : 0) - (b.IsValid() ? 1 : 0);
    return a < b ? -1 : (b < a ? 1 : 0);
}

int CompareTexts(std::string_view a, std::string_view b)
{
    int result = a.compare(b);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

int CompareSequences(SequenceType a, SequenceType b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Column numbers 0 to 10 follow the list's columns; any other number compares equal. Amounts
// compare by Units().
int CompareColumn(const CSepaTrans& a, const CSepaTrans& b, int column)
{
    switch (column) {
    case 0: return CompareTexts(a.name, b.name);
    case 1: return a.amount.Units() < b.amount.Units() ? -1 : (b.amount.Units() < a.amount.Units() ? 1 : 0);
    case 2: return CompareTexts(a.bic, b.bic);
    case 3: return CompareTexts(a.iban, b.iban);
    case 4: return CompareTexts(a.Debit().mandateId, b.Debit().mandateId);
    case 5: return CompareDates(a.Debit().signatureDate, b.Debit().signatureDate);
    case 6: return CompareSequences(a.Debit().sequenceType, b.Debit().sequenceType);
    case 7: return CompareDates(a.Debit().collectionDate, b.Debit().collectionDate);
    case 8: return CompareTexts(a.Debit().creditor->name, b.Debit().creditor->name);
    case 9: return CompareTexts(a.Debit().creditor->iban, b.Debit().creditor->iban);
    case 10: return CompareTexts(a.remittanceInfo, b.remittanceInfo);
    default: return 0;
    }
}

void ClearAmendment(CSepaTrans& transaction)
{
    transaction.Debit().ClearAmendment();
}

}  // namespace

// Indexes the texts by the enum's integer value, so this relies on the enum's order matching the
// array.
std::string SequenceListText(SequenceType sequence)
{
    static const char* const kTexts[] = {"einmalig", "erstmalig", "wiederkehrend", "letzmalig"};
    return kTexts[static_cast<int>(sequence)];
}

std::string AmendmentNote(const CSepaTrans& transaction)
{
    return std::string("Mandatsänderung ") + (transaction.HasAmendment() ? "" : "nicht ") + "vorhanden";
}

// An invalid day or reference returns the day unchanged; otherwise it keeps the calendar date and
// takes the reference's time.
DateTime AtTimeOf(const DateTime& day, const DateTime& reference)
{
    if (!day.IsValid() || !reference.IsValid())
        return day;
    return DateTime(day.Year(), day.Month(), day.Day(), reference.Hour(), reference.Minute(), reference.Second());
}

// Picks the earliest date by sequence type and raises only when the due day is earlier or invalid.
// Example: a due day of the 3rd with an earliest day of the 5th returns the 5th, at the earliest
// date's own time.
DateTime RaisedDueDate(const DateTime& dueDate, SequenceType sequence, const DateTime& firstDate,
                       const DateTime& recurringDate)
{
    const DateTime& earliest = FollowsEarlierDebit(sequence) ? recurringDate : firstDate;
    return !dueDate.IsValid() || DayAfter(earliest, dueDate) ? earliest : dueDate;
}

EditCheck CheckDebitEntry(const DebitEntry& entry, const DateTime& firstDate, const DateTime& recurringDate,
                          const DateTime& now, const ConfirmQuestion& confirm, bool& complete)
{
    // Worked out before any check so the caller gets it even when the entry is refused.
    complete = !entry.bic.empty() && !entry.iban.empty() && !entry.mandateId.empty() &&
               entry.signatureDate.IsValid();
    if (std::string message = CheckMandateBic(entry.bic); !message.empty())
        return Refuse(message, kEditBic);
    // The IBAN is held against the BIC's country only when the BIC passed.
    bool question = false;
    // A message with question set is only a doubt: the user may accept it through confirm, and
    // declining refuses with an empty message.
    if (std::string message = CheckMandateIban(entry.iban, entry.bic, question); !message.empty()) {
        if (!question)
            return Refuse(message, kEditIban);
        if (!confirm(message))
            return Refuse("", kEditIban);
    }
    if (std::string message = CheckMandateReference(entry.mandateId); !message.empty())
        return Refuse(message, kEditReference);
    // The order of checks decides which field gets focus when several are wrong.
    if (std::string message = CheckSignatureDate(entry.signatureDate, now); !message.empty())
        return Refuse(message, kPickSignatureDate);
    if (!entry.dueDate.IsValid())
        return Refuse(MandateMessages::kDueDate, kPickDueDate);
    if (std::string message = CheckDueDate(entry.dueDate, entry.sequence, firstDate, recurringDate); !message.empty())
        return Refuse(message, kPickDueDate);
    return EditCheck();
}

void SaveDebitEntry(CSepaTrans& transaction, const DebitEntry& entry, bool complete)
{
    transaction.bic = entry.bic;
    transaction.iban = entry.iban;
    // Edited by hand, the data are no longer those of the imported mandate.
    if (transaction.Debit().mandateId != entry.mandateId || !(transaction.Debit().signatureDate == entry.signatureDate))
        transaction.Debit().mandateFromImport = false;
    transaction.Debit().mandateId = entry.mandateId;
    transaction.Debit().signatureDate = entry.signatureDate;
    transaction.Debit().collectionDate = entry.dueDate;
    transaction.Debit().sequenceType = entry.sequence;
    // A one-off debit keeps no amendment data.
    if (entry.sequence == SequenceType::OneOff)
        ClearAmendment(transaction);
    transaction.Debit().signatureDateSet = complete ? 1 : 0;
}

AmendmentEntry AmendmentOf(const CSepaTrans& transaction)
{
    AmendmentEntry entry;
    const SepaAmendment& amendment = transaction.Debit().Amendment();
    entry.oldMandateId = amendment.oldMandateId;
    entry.oldCreditorId = amendment.oldCreditorId;
    entry.oldCreditorName = amendment.oldCreditorName;
    entry.oldDebtorIban = amendment.oldDebtorIban;
    // The change flags are not stored themselves: each is derived from whether its old value is
    // present.
    entry.referenceChanged = !amendment.oldMandateId.empty();
    entry.ibanChanged = !amendment.oldDebtorIban.empty();
    // Shown as stored, so confirming the window again keeps a changed debtor bank.
    entry.otherBank = !entry.ibanChanged && amendment.debtorAgentChanged != 0;
    return entry;
}

EditCheck CheckAmendmentEntry(const AmendmentEntry& entry)
{
    if (std::string message = CheckOldMandateId(entry.oldMandateId, entry.referenceChanged); !message.empty())
        return Refuse(message, kEditBic);
    if (std::string message = CheckOldCreditorId(entry.oldCreditorId); !message.empty())
        return Refuse(message, kEditIban);
    if (std::string message = CheckOldCreditorName(entry.oldCreditorName); !message.empty())
        return Refuse(message, kEditReference);
    if (std::string message = CheckOldDebtorIban(entry.oldDebtorIban, entry.ibanChanged); !message.empty())
        return Refuse(message, kEditOldIban);
    return EditCheck();
}

void SaveAmendmentEntry(CSepaTrans& transaction, const AmendmentEntry& entry)
{
    // Cleared first so that an old IBAN and a changed debtor bank are never both stored.
    transaction.Debit().Amendment().oldDebtorIban.clear();
    if (entry.otherBank) {
        transaction.Debit().Amendment().debtorAgentChanged = 1;
    } else {
        transaction.Debit().Amendment().debtorAgentChanged = 0;
        if (entry.ibanChanged)
            transaction.Debit().Amendment().oldDebtorIban = entry.oldDebtorIban;
    }
    transaction.Debit().Amendment().oldCreditorId = entry.oldCreditorId;
    transaction.Debit().Amendment().oldCreditorName = entry.oldCreditorName;
    // An unticked reference change stores an empty old reference, whatever the field held.
    transaction.Debit().Amendment().oldMandateId = entry.referenceChanged ? entry.oldMandateId : std::string();
}

EditCheck CheckBulkChange(const BulkChange& change, const DateTime& earliestDueDate, const DateTime& now)
{
    const std::string message = CheckBulkMandateChange(change, now, earliestDueDate);
    if (message.empty())
        return EditCheck();
    // The focus is found by comparing the message with the known texts; any other message focuses
    // no control (0).
    const int focus = message == MandateMessages::kSignatureDate ? kPickSignatureDate
                      : message == MandateMessages::kBulkDueDate ? kPickDueDate
                                                                  : 0;
    return Refuse(message, focus);
}

bool ApplyBulkChange(CSepaTrans& transaction, const BulkChange& change, const DateTime& firstDate,
                     const DateTime& recurringDate)
{
    bool referenceOrDate = false;
    // Imported mandate data keep their reference and signature date; sequence and due date may
    // still change.
    const bool keep = KeepsImportedMandateData(transaction, change);
    if (!keep && change.useIbanAsReference && !transaction.iban.empty() &&
        transaction.Debit().mandateId != transaction.iban) {
        transaction.Debit().mandateId = transaction.iban;
        referenceOrDate = true;
    }
    if (!keep && change.setSignatureDate && !(transaction.Debit().signatureDate == change.signatureDate)) {
        transaction.Debit().signatureDate = change.signatureDate;
        referenceOrDate = true;
    }
    bool changed = referenceOrDate;
    if (referenceOrDate) {
        // Only changes to the reference or signature date pass the debit to SettleCompleteness.
        SettleCompleteness(transaction);
        transaction.Debit().mandateFromImport = false;   // no longer the imported data
    }

    // A debit whose amendment records a changed debtor bank is never switched to First.
    if (const std::optional<SequenceType> choice = change.sequence;
        choice && *choice != transaction.Debit().sequenceType &&
        !(*choice == SequenceType::First && std::as_const(transaction).Debit().Amendment().debtorAgentChanged != 0)) {
        if (*choice == SequenceType::OneOff)
            ClearAmendment(transaction);
        transaction.Debit().sequenceType = *choice;
        // A sequence that does not follow an earlier debit may not be due before firstDate's day,
        // so the due date is raised to firstDate.
        if (!FollowsEarlierDebit(*choice) && DayAfter(firstDate, transaction.Debit().collectionDate))
            transaction.Debit().collectionDate = firstDate;
        changed = true;
    }

    if (change.setDueDate) {
        DateTime due = AtTimeOf(change.dueDate, firstDate);
        // The test uses the sequence as changed above. Example: firstDate on the 10th,
        // recurringDate on the 5th, a due day of the 7th: allowed for a sequence following an
        // earlier debit, skipped without notice for any other.
        bool allowed = !DayAfter(firstDate, due) ||
                       (!DayAfter(recurringDate, due) && FollowsEarlierDebit(transaction.Debit().sequenceType));
        if (allowed && !(transaction.Debit().collectionDate == due)) {
            transaction.Debit().collectionDate = due;
            changed = true;
        }
    }
    // True when any field changed, so the caller can count the debits changed for
    // BulkChangeReport.
    return changed;
}

std::string BulkChangeReport(int changed, int importedKept)
{
    std::string report = "Es wurden " + std::to_string(changed) + " Aufträge angepasst!";
    // Zero kept debits adds no sentence; one and more take the singular and plural wording.
    if (importedKept == 1)
        report += "\nBei einem Auftrag blieben Mandatsreferenz und Signaturdatum aus der importierten Mandatsdatei "
                  "unverändert.";
    else if (importedKept > 1)
        report += "\nBei " + std::to_string(importedKept) + " Aufträgen blieben Mandatsreferenz und Signaturdatum "
                  "aus der importierten Mandatsdatei unverändert.";
    return report;
}

// Reads the flag that SaveDebitEntry set; an empty run is accepted.
EditCheck CheckAllComplete(const std::vector<CSepaTrans*>& transactions)
{
    for (const CSepaTrans* transaction : transactions) {
        if (transaction->Debit().signatureDateSet == 0)
            return Refuse(MandateMessages::kIncomplete, 0);
    }
    return EditCheck();
}

std::vector<std::size_t> DisplayOrder(const std::vector<CSepaTrans*>& transactions, int sortColumn)
{
    std::vector<std::size_t> order;
    order.reserve(transactions.size());
    // Sort code 0 means run order; otherwise its magnitude minus one is the column and its sign
    // the direction. Example: -2 sorts by amount, descending.
    if (sortColumn == 0) {
        for (std::size_t i = 0; i < transactions.size(); ++i)
            order.push_back(i);
        return order;
    }
    const int column = (sortColumn > 0 ? sortColumn : -sortColumn) - 1;
    const int direction = sortColumn > 0 ? 1 : -1;
    for (std::size_t i = 0; i < transactions.size(); ++i) {
        std::size_t low = 0, high = order.size();
        // Binary search for the insert position within the entries already placed; reversing the
        // comparison gives descending order.
        while (low < high) {
            std::size_t middle = (low + high) / 2;
            int result = direction * CompareColumn(*transactions[i], *transactions[order[middle]], column);
            // On an equal entry the search stops and the new index goes in before that entry.
            if (result == 0) {
                low = high = middle;
                break;
            }
            if (result < 0)
                high = middle;
            else
                low = middle + 1;
        }
        order.insert(order.begin() + static_cast<std::ptrdiff_t>(low), i);
    }
    return order;
}

// Clicking the column already sorted flips its sign (3 becomes -3, then 3); any other column
// starts ascending at column + 1.
int ClickedSortColumn(int sortColumn, int column)
{
    if (sortColumn == column + 1 || sortColumn == -(column + 1))
        return -sortColumn;
    return column + 1;
}
