#include "mandates/Mandate.h"

#include <cassert>
#include <limits>

Mandate::Mandate(const MandateTexts& texts, bool isRecurring) : recurring(isRecurring)
{
    const std::string_view fields[kFieldCount] = {texts.reference, texts.name,       texts.bic,     texts.iban,
                                                  texts.date,      texts.creditorId, texts.contract};
    std::size_t total = 0;
    for (std::string_view field : fields)
        total += field.size();
    assert(total <= std::numeric_limits<std::uint32_t>::max());
    texts_.reserve(total);
    for (int field = 0; field < kFieldCount; ++field) {
        texts_.append(fields[field]);
        if (field < kFieldCount - 1)
            ends_[static_cast<std::size_t>(field)] = static_cast<std::uint32_t>(texts_.size());
    }
}

void Mandate::SetText(int field, std::string_view value)
{
    const std::size_t begin = Begin(field);
    const std::size_t oldLength = End(field) - begin;
    texts_.replace(begin, oldLength, value);
    assert(texts_.size() <= std::numeric_limits<std::uint32_t>::max());
    for (int later = field; later < kFieldCount - 1; ++later) {
        auto& end = ends_[static_cast<std::size_t>(later)];
        end = static_cast<std::uint32_t>(end - oldLength + value.size());
    }
}

void ClearUsedBy(MandateList& mandates)
{
    for (auto& mandate : mandates)
        mandate.usedBy = nullptr;
}
