#include "mandates/MandateDataChecks.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "bank/IdentifierValidation.h"
#include "sepa/SepaModel.h"

namespace {

// Windows-1252: ä ö ü, Ä Ö Ü, ß.
constexpr std::string_view kLettersAndDigits =
    "abcdefghijklmnopqrstuvwxyz\xE4\xF6\xFC"
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kReferenceExtra = "\xC4\xD6\xDC\xDF.,&-/+)(':?";

bool Within(const std::string& text, std::string_view first, std::string_view second = {})
{
    for (char c : text)
        if (first.find(c) == std::string_view::npos && second.find(c) == std::string_view::npos)
            return false;
    return true;
}

bool IsAsciiAlnum(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool BeforeDay(const DateTime& date, const DateTime& earliest)
{
    return date.DatePart() < earliest.DatePart();
}

}  // namespace

std::string CheckMandateBic(const std::string& bic)
{
    if (bic.empty())
        return "";
    if (bic.size() != 8 && bic.size() != 11)
        return MandateMessages::kBic;
    for (char c : bic)
        if (!IsAsciiAlnum(c))
            return MandateMessages::kBic;
    return "";
}

std::string CheckMandateIban(const std::string& iban, const std::string& bic, bool& question)
{
    question = false;
    if (iban.empty())
        return "";
    for (char c : iban)
        if (!IsAsciiAlnum(c))
            return MandateMessages::kIban;
    const std::string country = bic.size() >= 6 ? bic.substr(4, 2) : std::string();
    std::string message;
    if (ValidateIban(iban, country, message))
        return "";
    if (message.empty())
        return MandateMessages::kIban;
    if (message.find("2-stelliger Ländercode der IBAN lautet ") != std::string::npos) {
        question = true;
        return MandateMessages::kCountryQuestion;
    }
    return message;
}

std::string CheckMandateReference(const std::string& reference)
{
    return Within(reference, kLettersAndDigits, kReferenceExtra) ? "" : MandateMessages::kCharacters;
}

std::string CheckSignatureDate(const DateTime& signatureDate, const DateTime& now)
{
    // Today counts until its last second: a date picked for today is never refused.
    return signatureDate.IsValid() && BeforeDay(now, signatureDate) ? MandateMessages::kSignatureDate : "";
}

std::string CheckDueDate(const DateTime& dueDate, SequenceType sequence, const DateTime& firstDate,
                         const DateTime& recurringDate)
{
    const DateTime& earliest = FollowsEarlierDebit(sequence) ? recurringDate : firstDate;
    return BeforeDay(dueDate, earliest) ? MandateMessages::kDueDate : "";
}

DateTime DueDateForSequence(const DateTime& dueDate, SequenceType sequence, const DateTime& firstDate,
                            const DateTime& recurringDate)
{
    const DateTime& earliest = FollowsEarlierDebit(sequence) ? recurringDate : firstDate;
    return dueDate < earliest ? earliest : dueDate;
}

std::string CheckOldMandateId(const std::string& oldMandateId, bool changed)
{
    if (!changed)
        return "";
    if (oldMandateId.empty())
        return MandateMessages::kOldMandateId;
    return CheckMandateReference(oldMandateId);
}

std::string CheckOldCreditorId(const std::string& oldCreditorId)
{
    return CheckMandateReference(oldCreditorId);
}

std::string CheckOldCreditorName(const std::string& oldCreditorName)
{
    return Within(oldCreditorName, kLettersAndDigits, std::string(kReferenceExtra) + " ") ? ""
                                                                                           : MandateMessages::kCharacters;
}

std::string CheckOldDebtorIban(const std::string& oldDebtorIban, bool changed)
{
    if (!changed)
        return "";
    if (oldDebtorIban.empty())
        return MandateMessages::kOldIban;
    return Within(oldDebtorIban, kLettersAndDigits) ? "" : MandateMessages::kCharacters;
}

void SettleCompleteness(CSepaTrans& transaction)
{
    SepaDebitData& debit = transaction.Debit();
    debit.signatureDateSet = !transaction.iban.empty() && !transaction.bic.empty() && !debit.mandateId.empty() &&
                                     debit.signatureDate.IsValid()
                                 ? 1
                                 : 0;
}

std::string CheckBulkMandateChange(const BulkMandateChange& change, const DateTime& now,
                                   const DateTime& earliestDueDate)
{
    if (!change.useIbanAsReference && !change.setSignatureDate && !change.sequence && !change.setDueDate)
        return MandateMessages::kBulkNothingChosen;
    // Today counts until its last second.
    if (change.setSignatureDate &&
        (!change.signatureDate.IsValid() || change.signatureDate > now.DatePart().AddDays(1).AddSeconds(-1)))
        return MandateMessages::kSignatureDate;
    if (change.setDueDate && (!change.dueDate.IsValid() || BeforeDay(change.dueDate, earliestDueDate)))
        return MandateMessages::kBulkDueDate;
    return "";
}

bool KeepsImportedMandateData(const CSepaTrans& transaction, const BulkMandateChange& change)
{
    return transaction.Debit().mandateFromImport && !change.changeImported;
}

int ImportedMandateCount(const std::vector<CSepaTrans*>& transactions)
{
    return static_cast<int>(std::count_if(transactions.begin(), transactions.end(), [](const CSepaTrans* transaction) {
        return transaction->Debit().mandateFromImport;
    }));
}

int ApplyBulkMandateChange(const std::vector<CSepaTrans*>& transactions, const BulkMandateChange& change,
                           const DateTime& firstDate, const DateTime& recurringDate)
{
    int changedCount = 0;
    for (CSepaTrans* transaction : transactions) {
        SepaDebitData& debit = transaction->Debit();
        bool changed = false;
        bool mandateChanged = false;
        const bool keep = KeepsImportedMandateData(*transaction, change);
        if (!keep && change.useIbanAsReference && !transaction->iban.empty() && debit.mandateId != transaction->iban) {
            debit.mandateId = transaction->iban;
            mandateChanged = true;
        }
        if (!keep && change.setSignatureDate && !(debit.signatureDate == change.signatureDate)) {
            debit.signatureDate = change.signatureDate;
            mandateChanged = true;
        }
        if (mandateChanged) {
            SettleCompleteness(*transaction);
            debit.mandateFromImport = false;
            changed = true;
        }
        if (const std::optional<SequenceType> choice = change.sequence;
            choice && *choice != debit.sequenceType &&
            !(*choice == SequenceType::First && std::as_const(debit).Amendment().debtorAgentChanged != 0)) {
            if (*choice == SequenceType::OneOff) {
                debit.ClearAmendment();
            }
            debit.sequenceType = *choice;
            if (!FollowsEarlierDebit(*choice) && debit.collectionDate < firstDate)
                debit.collectionDate = firstDate;
            changed = true;
        }
        if (change.setDueDate && !(debit.collectionDate == change.dueDate)) {
            const bool later = FollowsEarlierDebit(debit.sequenceType);
            if (!BeforeDay(change.dueDate, firstDate) || (later && !BeforeDay(change.dueDate, recurringDate))) {
                debit.collectionDate = change.dueDate;
                changed = true;
            }
        }
        changedCount += changed ? 1 : 0;
    }
    return changedCount;
}
