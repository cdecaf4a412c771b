#include "dta/Amount.h"

#include <cstdio>

std::string Amount::ToXmlText() const
{
    std::int64_t magnitude = value_ < 0 ? -value_ : value_;
    std::int64_t cents = (magnitude + 50) / 100;   // half away from zero
    char text[32];
    std::snprintf(text, sizeof text, "%s%lld.%02lld", value_ < 0 && cents != 0 ? "-" : "",
                  static_cast<long long>(cents / 100), static_cast<long long>(cents % 100));
    return text;
}
