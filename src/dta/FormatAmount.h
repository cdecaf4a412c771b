#pragma once
#include <string>

#include "dta/Amount.h"
#include "platform/Locale.h"

// An amount for display: rounded to two decimals, the locale's decimal separator, its digits
// grouped with its thousands separator, no currency symbol, a leading "-" when negative.
// "1.234,50" in German, "1,234.50" in English. An invalid amount gives an empty text.
std::string FormatAmount(const Amount& amount, const LocaleFormat& format);

// The same in the user's locale.
std::string FormatAmount(const Amount& amount);
