#include "mandates/MatchMandate.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/TextCase.h"
#include "sepa/SepaModel.h"

namespace {

bool HasMatchableReference(const Mandate& mandate)
{
    if (mandate.Reference().empty())
        return false;
    for (char c : mandate.Reference())
        if (!IsMandateReferenceChar(c))
            return false;
    return true;
}

bool SameAccountAndCreditor(const Mandate& mandate, const CSepaTrans& transaction)
{
    return mandate.Bic() == transaction.bic && mandate.Iban() == transaction.iban &&
           mandate.CreditorId() == transaction.Debit().creditor->id;
}

// FNV-1a over the three fields, each closed by a byte no field contains.
std::uint64_t CandidateHash(std::string_view bic, std::string_view iban, std::string_view creditorId)
{
    std::uint64_t hash = 14695981039346656037ULL;
    for (std::string_view field : {bic, iban, creditorId}) {
        for (unsigned char c : field)
            hash = (hash ^ c) * 1099511628211ULL;
        hash = (hash ^ 0x0A) * 1099511628211ULL;
    }
    return hash;
}

std::string ReferenceKey(const std::string* firstRemittanceLine)
{
    std::string key;
    if (firstRemittanceLine == nullptr)
        return key;
    for (char c : *firstRemittanceLine)
        if (IsMandateReferenceChar(c))
            key += c;
    return key;
}

// The order rules: an exact reference wins; otherwise a mandate of the same debtor, spreading
// debits over several such mandates while unused ones remain; otherwise any candidate.
Mandate* Choose(MandateList& mandates, const std::vector<std::size_t>& candidates,
                const CSepaTrans& transaction, const std::string& key)
{
    Mandate* firstOtherName = nullptr;
    Mandate* firstSameName = nullptr;
    Mandate* firstSameNameUnused = nullptr;
    Mandate* lastSameNameUnused = nullptr;
    for (std::size_t index : candidates) {
        Mandate& mandate = mandates[index];
        if (!key.empty() && EqualNoCase(mandate.Reference(), key))
            return &mandate;
        if (EqualNoCase(mandate.Name(), transaction.name)) {
            if (firstSameName == nullptr)
                firstSameName = &mandate;
            if (mandate.usedBy == nullptr) {
                if (firstSameNameUnused == nullptr)
                    firstSameNameUnused = &mandate;
                lastSameNameUnused = &mandate;
            }
        } else if (firstOtherName == nullptr) {
            firstOtherName = &mandate;
        }
    }
    Mandate* sameName = key.empty() ? firstSameNameUnused : lastSameNameUnused;
    if (sameName != nullptr)
        return sameName;
    if (firstSameName != nullptr)
        return firstSameName;
    return firstOtherName;
}

int Digits(std::string_view text, std::size_t position, std::size_t count)
{
    if (position >= text.size())
        return 0;
    return std::atoi(std::string(text.substr(position, count)).c_str());
}

}  // namespace

bool IsMandateReferenceChar(char c)
{
    static const char kAllowed[] =
        "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ.,-/+)(':?";
    return c != '\0' && std::strchr(kAllowed, c) != nullptr;
}

void ApplyMandate(Mandate& mandate, CSepaTrans& transaction, const DateTime& now)
{
    transaction.Debit().mandateId = mandate.Reference();
    transaction.Debit().mandateFromImport = true;
    if (mandate.recurring)
        transaction.Debit().sequenceType = SequenceType::First;

    const std::string_view text = mandate.Date();
    int day = Digits(text, 0, 2);
    int month = text.size() == 8 ? Digits(text, 2, 2) : Digits(text, 3, 2);
    int year = text.size() >= 4 ? Digits(text, text.size() - 4, 4) : 0;
    DateTime signature(year, month, day, 4, 0, 0);
    if (!signature.IsValid())
        signature = DateTime(year, day, month, 4, 0, 0);
    if (signature.IsValid() && signature < now) {
        transaction.Debit().signatureDate = signature;
        transaction.Debit().signatureDateSet = 1;
    }

    if (mandate.usedBy == nullptr)
        mandate.usedBy = &transaction;
}

Mandate* MatchMandate(CSepaTrans& transaction, MandateList& mandates,
                      const std::string* firstRemittanceLine, const DateTime& now)
{
    std::vector<std::size_t> candidates;
    for (std::size_t index = 0; index < mandates.size(); ++index)
        if (HasMatchableReference(mandates[index]) && SameAccountAndCreditor(mandates[index], transaction))
            candidates.push_back(index);
    Mandate* chosen = Choose(mandates, candidates, transaction, ReferenceKey(firstRemittanceLine));
    if (chosen != nullptr)
        ApplyMandate(*chosen, transaction, now);
    return chosen;
}

CMandateIndex::CMandateIndex(MandateList& mandates) : mandates_(mandates)
{
    entries_.reserve(mandates.size());
    for (std::size_t index = 0; index < mandates.size(); ++index) {
        const Mandate& mandate = mandates[index];
        if (HasMatchableReference(mandate))
            entries_.emplace_back(CandidateHash(mandate.Bic(), mandate.Iban(), mandate.CreditorId()),
                                  static_cast<std::uint32_t>(index));
    }
    std::sort(entries_.begin(), entries_.end());
}

Mandate* CMandateIndex::Match(CSepaTrans& transaction, const std::string* firstRemittanceLine,
                              const DateTime& now)
{
    const std::uint64_t hash = CandidateHash(transaction.bic, transaction.iban, transaction.Debit().creditor->id);
    auto first = std::lower_bound(entries_.begin(), entries_.end(), std::make_pair(hash, std::uint32_t{0}));
    candidates_.clear();
    for (auto entry = first; entry != entries_.end() && entry->first == hash; ++entry)
        if (SameAccountAndCreditor(mandates_[entry->second], transaction))   // only usable references are indexed
            candidates_.push_back(entry->second);                             // ascending: list order
    if (candidates_.empty())
        return nullptr;
    Mandate* chosen = Choose(mandates_, candidates_, transaction, ReferenceKey(firstRemittanceLine));
    if (chosen != nullptr)
        ApplyMandate(*chosen, transaction, now);
    return chosen;
}
