#include "dta/FormatAmount.h"

#include <cstdint>

std::string FormatAmount(const Amount& amount, const LocaleFormat& format)
{
    if (!amount.IsValid())
        return {};
    const std::int64_t units = amount.Units();
    // Unsigned, so that the most negative amount has a magnitude too.
    const std::uint64_t magnitude = units < 0 ? 0 - static_cast<std::uint64_t>(units)
                                              : static_cast<std::uint64_t>(units);
    const std::uint64_t cents = (magnitude + 50) / 100;   // half away from zero
    const std::string digits = std::to_string(cents / 100);

    std::string text;
    // An amount that rounds to zero shows no sign, as in the XML amount texts.
    if (units < 0 && cents != 0)
        text += '-';
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const std::size_t left = digits.size() - i;
        if (i > 0 && format.grouping > 0 && left % static_cast<std::size_t>(format.grouping) == 0)
            text += format.thousandsSeparator;
        text += digits[i];
    }
    const unsigned fraction = static_cast<unsigned>(cents % 100);
    text += format.decimalSeparator;
    text += static_cast<char>('0' + fraction / 10);
    text += static_cast<char>('0' + fraction % 10);
    return text;
}

std::string FormatAmount(const Amount& amount)
{
    return FormatAmount(amount, UserLocaleFormat());
}
