#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dta/DateTime.h"
#include "mandates/MandateDataChecks.h"

class CSepaTrans;

// The checks and changes behind the mandate data windows, free of any toolkit. The field checks
// and messages are those of MandateDataChecks.h, which the command line applies too; this adds
// what the windows need: the control to focus, questions, picked days. Texts are Windows-1252
// like the model.

// What an edit field lets through (typed or pasted).
extern const char* const kBicInputChars;         // letters and digits: BIC, IBAN, previous IBAN
extern const char* const kReferenceInputChars;   // letters, digits and ")(':?.,-/+"
extern const char* const kAmendmentInputChars;   // previous reference and creditor identifier (Latin-1)
extern const char* const kCreditorNameInputChars;   // the same and blank

// Outcome of an OK or save handler: accepted, or the message and the control to focus.
struct EditCheck {
    bool accepted = true;
    std::string message;   // empty when a question was answered "Nein"
    int focusControl = 0;
};

// Control numbers the checks put the focus on.
constexpr int kEditBic = 1010;
constexpr int kEditIban = 1011;
constexpr int kEditReference = 1012;
constexpr int kEditOldIban = 1013;
constexpr int kPickSignatureDate = 1040;
constexpr int kPickDueDate = 1041;

// The list's word for a sequence type: "einmalig", "erstmalig", "wiederkehrend", "letzmalig".
std::string SequenceListText(SequenceType sequence);

// "Mandatsänderung vorhanden" / "Mandatsänderung nicht vorhanden".
std::string AmendmentNote(const CSepaTrans& transaction);

// A date as chosen in a picker, placed at the time of day of reference so that debits due on
// the same day land in the same payment block.
DateTime AtTimeOf(const DateTime& day, const DateTime& reference);

// The due date a sequence type asks for at least: firstDate for one-off and first debits,
// recurringDate for recurring and final ones; dueDate stays when it is not earlier.
DateTime RaisedDueDate(const DateTime& dueDate, SequenceType sequence, const DateTime& firstDate,
                       const DateTime& recurringDate);

// One debit as the single-edit window shows it.
struct DebitEntry {
    std::string bic;
    std::string iban;
    std::string mandateId;
    DateTime signatureDate;   // not valid: the picker shows no date
    SequenceType sequence = SequenceType::OneOff;
    DateTime dueDate;
};

// A Yes/No question to the person saving; true for "Ja".
using ConfirmQuestion = std::function<bool(const std::string& question)>;

// The save checks of the single-edit window in their order. A BIC/IBAN country mismatch is
// put to confirm. complete: no field left empty.
EditCheck CheckDebitEntry(const DebitEntry& entry, const DateTime& firstDate, const DateTime& recurringDate,
                          const DateTime& now, const ConfirmQuestion& confirm, bool& complete);

// Saving after the checks passed; a one-off debit loses its amendment data.
void SaveDebitEntry(CSepaTrans& transaction, const DebitEntry& entry, bool complete);

// The amendment window's fields.
struct AmendmentEntry {
    bool referenceChanged = false;
    std::string oldMandateId;
    std::string oldCreditorId;
    std::string oldCreditorName;
    bool ibanChanged = false;
    std::string oldDebtorIban;
    bool otherBank = false;
};

AmendmentEntry AmendmentOf(const CSepaTrans& transaction);
EditCheck CheckAmendmentEntry(const AmendmentEntry& entry);
void SaveAmendmentEntry(CSepaTrans& transaction, const AmendmentEntry& entry);

// The bulk change of several debits, as the command line's defaults are one.
using BulkChange = BulkMandateChange;

EditCheck CheckBulkChange(const BulkChange& change, const DateTime& earliestDueDate, const DateTime& now);
// Applies the change to one debit; true when anything changed.
bool ApplyBulkChange(CSepaTrans& transaction, const BulkChange& change, const DateTime& firstDate,
                     const DateTime& recurringDate);
// "Es wurden %d Aufträge angepasst!", and how many debits kept their imported reference and
// signature date when the change would have set them.
std::string BulkChangeReport(int changed, int importedKept = 0);

// OK of the list: every debit must be complete.
EditCheck CheckAllComplete(const std::vector<CSepaTrans*>& transactions);

// The list's display order: positions into transactions. sortColumn 0 keeps run order, k > 0
// sorts ascending by column k - 1, k < 0 descending by column -k - 1; equal rows keep the order
// the bisection gives them. Column 1 compares amounts, 5 and 7 dates, the others texts.
std::vector<std::size_t> DisplayOrder(const std::vector<CSepaTrans*>& transactions, int sortColumn);
// The sort column after a click on the header of column.
int ClickedSortColumn(int sortColumn, int column);
