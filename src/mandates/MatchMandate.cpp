#include "mandates/MatchMandate.h"

#include <cstdlib>
#include <cstring>

#include "platform/TextCase.h"
#include "sepa/SepaModel.h"

namespace {

bool HasMatchableReference(const Mandate& mandate)
{
    if (mandate.reference.empty())
        return false;
    for (char c : mandate.reference)
        if (!IsMandateReferenceChar(c))
            return false;
    return true;
}

bool IsCandidate(const Mandate& mandate, const CSepaTrans& transaction)
{
    return HasMatchableReference(mandate) && mandate.bic == transaction.bic && mandate.iban == transaction.iban &&
           mandate.creditorId == transaction.creditorId;
}

std::string CandidateKey(const std::string& bic, const std::string& iban, const std::string& creditorId)
{
    std::string key;
    key.reserve(bic.size() + iban.size() + creditorId.size() + 2);
    key.append(bic).append(1, '\n').append(iban).append(1, '\n').append(creditorId);
    return key;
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
        if (!key.empty() && EqualNoCase(mandate.reference, key))
            return &mandate;
        if (EqualNoCase(mandate.name, transaction.name)) {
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

int Digits(const std::string& text, std::size_t position, std::size_t count)
{
    if (position >= text.size())
        return 0;
    return std::atoi(text.substr(position, count).c_str());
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
    transaction.mandateId = mandate.reference;
    if (mandate.recurring)
        transaction.sequenceCode = "01";

    const std::string& text = mandate.date;
    int day = Digits(text, 0, 2);
    int month = text.size() == 8 ? Digits(text, 2, 2) : Digits(text, 3, 2);
    int year = text.size() >= 4 ? Digits(text, text.size() - 4, 4) : 0;
    DateTime signature(year, month, day, 4, 0, 0);
    if (!signature.IsValid())
        signature = DateTime(year, day, month, 4, 0, 0);
    if (signature.IsValid() && signature < now) {
        transaction.signatureDate = signature;
        transaction.signatureDateSet = 1;
    }

    if (mandate.usedBy == nullptr)
        mandate.usedBy = &transaction;
}

Mandate* MatchMandate(CSepaTrans& transaction, MandateList& mandates,
                      const std::string* firstRemittanceLine, const DateTime& now)
{
    std::vector<std::size_t> candidates;
    for (std::size_t index = 0; index < mandates.size(); ++index)
        if (IsCandidate(mandates[index], transaction))
            candidates.push_back(index);
    Mandate* chosen = Choose(mandates, candidates, transaction, ReferenceKey(firstRemittanceLine));
    if (chosen != nullptr)
        ApplyMandate(*chosen, transaction, now);
    return chosen;
}

CMandateIndex::CMandateIndex(MandateList& mandates) : mandates_(mandates)
{
    for (std::size_t index = 0; index < mandates.size(); ++index) {
        const Mandate& mandate = mandates[index];
        if (HasMatchableReference(mandate))
            candidates_[CandidateKey(mandate.bic, mandate.iban, mandate.creditorId)].push_back(index);
    }
}

Mandate* CMandateIndex::Match(CSepaTrans& transaction, const std::string* firstRemittanceLine,
                              const DateTime& now)
{
    auto found = candidates_.find(CandidateKey(transaction.bic, transaction.iban, transaction.creditorId));
    if (found == candidates_.end())
        return nullptr;
    Mandate* chosen = Choose(mandates_, found->second, transaction, ReferenceKey(firstRemittanceLine));
    if (chosen != nullptr)
        ApplyMandate(*chosen, transaction, now);
    return chosen;
}
