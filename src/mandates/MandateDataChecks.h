#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dta/DateTime.h"
#include "sepa/SequenceType.h"

class CSepaTrans;

// The checks a person's mandate data for one debit must pass, shared by the desktop dialogs and
// the command line. Texts are Windows-1252. Each check answers with the German message of the
// failed check, empty when the value passes. An empty value passes: the debit's mandate data
// then count as incomplete.

namespace MandateMessages {
inline constexpr const char* kBic = "SWIFT-BIC ist 8- oder 11-stellig alphanumerisch!";
inline constexpr const char* kIban = "IBAN ist ungültig!";
inline constexpr const char* kCountryQuestion =
    "Der 2-stellige Ländercode der IBAN und der BIC sollten zueinander passen!\nTrotzdem speichern?";
inline constexpr const char* kCharacters = "Bitte geben Sie nur gültige Zeichen ein!";
inline constexpr const char* kSignatureDate = "Bitte geben Sie ein gültiges Signaturdatum ein!";
inline constexpr const char* kDueDate = "Bitte wählen Sie ein späteres Fälligkeitsdatum!";
inline constexpr const char* kBulkDueDate = "Bitte geben Sie ein späteres Fälligkeitsdatum ein!";
inline constexpr const char* kBulkNothingChosen = "Bitte wählen Sie mindestens ein zu änderndes Datum aus!";
inline constexpr const char* kOldMandateId = "Bitte geben Sie die bisherige Mandatsnummer ein!";
inline constexpr const char* kOldIban = "Bitte geben Sie die alte IBAN ein!";
inline constexpr const char* kIncomplete = "Bitte erfassen Sie zu allen Lastschriften die nötigen Mandatsdaten!";
}  // namespace MandateMessages

// BIC: 8 or 11 letters and digits.
std::string CheckMandateBic(const std::string& bic);

// IBAN against the country of the BIC (its characters 5–6). question is set when the only fault
// is that the countries differ: the message is then the question whether to save anyway.
std::string CheckMandateIban(const std::string& iban, const std::string& bic, bool& question);

// Mandate reference: letters (umlauts and ß included), digits and ".,&-/+)(':?".
std::string CheckMandateReference(const std::string& reference);

// Signature date of the single-debit editor: not on a day after now.
std::string CheckSignatureDate(const DateTime& signatureDate, const DateTime& now);

// Due date of the single-debit editor: not before recurringDate for recurring and final debits,
// not before firstDate otherwise. Days are compared, not times of day.
std::string CheckDueDate(const DateTime& dueDate, SequenceType sequence, const DateTime& firstDate,
                         const DateTime& recurringDate);

// The due date a change of the sequence type leads to: raised to the earliest date of the type.
DateTime DueDateForSequence(const DateTime& dueDate, SequenceType sequence, const DateTime& firstDate,
                            const DateTime& recurringDate);

// Amendment data. changed: the box "Änderung der Mandatsreferenz" is ticked.
std::string CheckOldMandateId(const std::string& oldMandateId, bool changed);
std::string CheckOldCreditorId(const std::string& oldCreditorId);
std::string CheckOldCreditorName(const std::string& oldCreditorName);
// changed: the box "IBAN Änderung des Zahlungspflichtigen" is ticked.
std::string CheckOldDebtorIban(const std::string& oldDebtorIban, bool changed);

// The debit's mandate data are complete: BIC, IBAN, mandate reference and a valid signature date.
// Sets signatureDateSet accordingly.
void SettleCompleteness(CSepaTrans& transaction);

// A change of several debits at once, as the bulk change dialog collects it.
struct BulkMandateChange {
    bool useIbanAsReference = false;
    bool setSignatureDate = false;
    DateTime signatureDate;
    std::optional<SequenceType> sequence;   // nullopt: unchanged
    bool setDueDate = false;
    DateTime dueDate;
    // Reference and signature date that came from the imported mandate file change too; without
    // it they stay (sequence type and due date change all the same).
    bool changeImported = false;
};

// Reference and signature date of this debit stay under the change: they came from the imported
// mandate file and the change does not include those.
bool KeepsImportedMandateData(const CSepaTrans& transaction, const BulkMandateChange& change);
// How many of the debits have reference and signature date from the imported mandate file.
int ImportedMandateCount(const std::vector<CSepaTrans*>& transactions);

// The bulk dialog's checks, the first failing one's message. now: the moment of the run.
std::string CheckBulkMandateChange(const BulkMandateChange& change, const DateTime& now,
                                   const DateTime& earliestDueDate);

// Applies a checked bulk change to the debits; returns how many of them changed.
int ApplyBulkMandateChange(const std::vector<CSepaTrans*>& transactions, const BulkMandateChange& change,
                           const DateTime& firstDate, const DateTime& recurringDate);
