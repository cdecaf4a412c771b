/*
 * Implements the value tests the check applies to element texts: amounts become integer
 * hundred-thousandths and back, BICs are tested for their form, and the identifier and
 * character-set tests go to the SEPA text code.
 */
#include "check/CheckValues.h"

#include <cstdio>

#include "sepa/SepaText.h"

std::optional<std::int64_t> ParseAmount(std::string_view text)
{
    std::int64_t units = 0;
    int decimals = -1;
    bool digits = false;
    for (char c : text) {
        // Only the first point opens the decimals; a second point, a sign or a space fails the
        // digit test below.
        if (c == '.' && decimals < 0) {
            decimals = 0;
            continue;
        }
        if (c < '0' || c > '9' || decimals >= 5 || units > 900000000000000LL)
            return std::nullopt;
        units = units * 10 + (c - '0');
        digits = true;
        if (decimals >= 0)
            ++decimals;
    }
    // A lone point or an empty text has no digits and is refused.
    if (!digits)
        return std::nullopt;
    // Pads to five decimals: "12.5" has built 125 with one decimal and is multiplied four times to
    // 1250000.
    for (int i = decimals < 0 ? 0 : decimals; i < 5; ++i)
        units *= 10;
    return units;
}

int AmountDecimals(std::string_view text)
{
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos)
        return 0;
    // Trailing zeros are decimals the schema does not count ("1.500" has two).
    std::size_t end = text.size();
    // Trailing zeros are stripped before counting, so "2.0" and "3." both give 0.
    while (end > point + 1 && text[end - 1] == '0')
        --end;
    return static_cast<int>(end - point - 1);
}

std::string AmountText(std::int64_t units)
{
    char text[40];
    std::snprintf(text, sizeof text, "%lld.%02lld", static_cast<long long>(units / 100000),
                  static_cast<long long>(units % 100000 / 1000));
    std::string result = text;
    // Example: 1234560 prints "12.34"; the rest 560 becomes "100560", keeps "560" and is trimmed
    // to "56", giving "12.3456".
    if (units % 1000 != 0) {   // more than two decimals: show them, without trailing zeros
        std::string rest = std::to_string(100000 + units % 1000).substr(3);
        while (!rest.empty() && rest.back() == '0')
            rest.pop_back();
        result += rest;
    }
    return result;
}

bool HasBicForm(std::string_view bic)
{
    if (bic.size() != 8 && bic.size() != 11)
        return false;
    for (std::size_t i = 0; i < bic.size(); ++i) {
        const char c = bic[i];
        const bool letter = c >= 'A' && c <= 'Z';
        const bool digit = c >= '0' && c <= '9';
        // Positions 4 and 5, the country, must be letters; lower-case letters fail at every
        // position.
        if ((i >= 4 && i < 6) ? !letter : !(letter || digit))
            return false;
    }
    return true;
}

// The identifiers' restricted set is the writer's basic SEPA set: the same characters, no umlauts,
// no &.
std::optional<std::string> FirstNonIdentifierCharacter(std::string_view text)
{
    return FirstNonSepaCharacter(text, false);
}

std::optional<std::string> FirstNonSepaCharacter(std::string_view text, bool extended)
{
    std::size_t length = 0;
    const std::size_t at = FindNonSepaCharacter(text, extended, length);
    if (at == std::string_view::npos)
        return std::nullopt;
    return std::string(text.substr(at, length));
}

std::size_t CharacterCount(std::string_view text)
{
    std::size_t count = 0;
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "ä", two bytes,
    // counts once.
    for (char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}
