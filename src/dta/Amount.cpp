#include "dta/Amount.h"

#include <cstdio>

std::string Amount::ToXmlText() const
{
    // Unsigned, so that neither the most negative nor the largest amount overflows.
    const std::uint64_t magnitude = value_ < 0 ? 0 - static_cast<std::uint64_t>(value_)
                                               : static_cast<std::uint64_t>(value_);
    const std::uint64_t cents = (magnitude + 50) / 100;   // half away from zero
    char text[32];
    std::snprintf(text, sizeof text, "%s%llu.%02llu", value_ < 0 && cents != 0 ? "-" : "",
                  static_cast<unsigned long long>(cents / 100), static_cast<unsigned long long>(cents % 100));
    return text;
}
