#include "sepa/SequenceType.h"

#include <algorithm>

std::string_view SequenceTypeCode(SequenceType type)
{
    switch (type) {
    case SequenceType::First: return "FRST";
    case SequenceType::Recurring: return "RCUR";
    case SequenceType::Final: return "FNAL";
    case SequenceType::OneOff: break;
    }
    return "OOFF";
}

std::optional<SequenceType> SequenceTypeOfCode(std::string_view code)
{
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    for (SequenceType type : kSequenceTypes) {
        const std::string_view known = SequenceTypeCode(type);
        if (code.size() == known.size() &&
            std::equal(code.begin(), code.end(), known.begin(), [&](char a, char b) { return upper(a) == b; }))
            return type;
    }
    return std::nullopt;
}
