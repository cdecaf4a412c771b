/*
 * Text helpers for the fixed-width DTA records: 1-based field slicing, trimming, digit checks,
 * number parsing, thousands grouping and the record date formats. It also adds decimal strings,
 * for totals too long for an integer. The slicing and trimming helpers return views into the
 * caller's text, so that text must outlive the result.
 */
#include "dta/DtaText.h"

#include <algorithm>
#include <limits>

namespace {

bool IsWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

int DigitValue(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

// Two-digit years below 80 become 20xx and the rest 19xx: 79 gives 2079, 80 gives 1980.
int YearOfTwoDigits(std::int64_t yy)
{
    return static_cast<int>(yy < 80 ? 2000 + yy : 1900 + yy);
}

DateTime DtaDate(std::int64_t year, std::int64_t month, std::int64_t day)
{
    // Parts too large for any date give a default, Invalid value. Zero parts go on to the
    // constructor, which marks them Invalid. Every parsed date carries the time 04:00:00.
    if (year > 9999 || month > 12 || day > 31)
        return DateTime();
    return DateTime(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day), 4, 0, 0);
}

}  // namespace

void ConvertDtausText(std::string& text)
{
    for (char& c : text) {
        // Each substitute, in its ASCII form or as its single high byte, becomes one Windows-1252
        // byte. All other bytes stay as they are.
        switch (static_cast<unsigned char>(c)) {
        case '[': case 0x8E: c = static_cast<char>(0xC4); break;
        case '\\': case 0x99: c = static_cast<char>(0xD6); break;
        case ']': case 0x9A: c = static_cast<char>(0xDC); break;
        case '~': case 0xE1: c = static_cast<char>(0xDF); break;
        default: break;
        }
    }
}

std::string_view Field(std::string_view record, std::size_t position, std::size_t length)
{
    // The position is 1-based. A field running past the record's end comes back shorter.
    return record.substr(position - 1, length);
}

std::string_view TrimRight(std::string_view text)
{
    while (!text.empty() && IsWhite(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view TrimLeft(std::string_view text)
{
    while (!text.empty() && IsWhite(text.front()))
        text.remove_prefix(1);
    return text;
}

std::string_view StripLeadingZeros(std::string_view text)
{
    while (!text.empty() && text.front() == '0')
        text.remove_prefix(1);
    return text;
}

std::string DtausText(std::string_view field)
{
    std::string text(TrimRight(field));
    ConvertDtausText(text);
    return text;
}

bool IsAllDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsAll(std::string_view text, char c)
{
    return std::all_of(text.begin(), text.end(), [c](char x) { return x == c; });
}

std::int64_t LeadingNumber(std::string_view text)
{
    // Leading blanks are skipped and reading stops at the first non-digit, so "  12ab" gives 12
    // and a blank field gives 0. Digits that would overflow are ignored.
    text = TrimLeft(text);
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        if (value > (std::numeric_limits<std::int64_t>::max() - 9) / 10)
            break;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<std::int64_t> DigitsValue(std::string_view text)
{
    // At most 18 digits are accepted, so the value always fits in int64 without an overflow check.
    if (text.empty() || text.size() > 18 || !IsAllDigits(text))
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : text)
        value = value * 10 + (c - '0');
    return value;
}

void AddDecimalTextTo(std::string& total, std::string_view addend)
{
    // Pads total with zeros to the addend's length, then adds right to left with carry. A carry
    // out of the top digit adds a leading '1': "95" plus "7" gives "102". Non-digit characters
    // count as 0.
    if (total.size() < addend.size())
        total.insert(0, addend.size() - total.size(), '0');
    int carry = 0;
    std::size_t t = total.size();
    std::size_t a = addend.size();
    while (t > 0 && (a > 0 || carry != 0)) {
        --t;
        int sum = DigitValue(total[t]) + carry + (a > 0 ? DigitValue(addend[--a]) : 0);
        total[t] = static_cast<char>('0' + sum % 10);
        carry = sum / 10;
    }
    if (carry != 0)
        total.insert(total.begin(), '1');
}

std::string AddDecimalText(std::string_view a, std::string_view b)
{
    std::string total(a);
    // Copies a with every non-digit replaced by '0', so the result holds only digits.
    for (char& c : total)
        c = static_cast<char>('0' + DigitValue(c));
    AddDecimalTextTo(total, b);
    return total;
}

std::string GroupThousands(std::string_view text)
{
    // Leading zeros are dropped first, then a dot goes before each group of three from the right:
    // "0001234567" gives "1.234.567". An all-zero input gives an empty string.
    text = StripLeadingZeros(text);
    std::string grouped;
    grouped.reserve(text.size() + text.size() / 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i > 0 && (text.size() - i) % 3 == 0)
            grouped += '.';
        grouped += text[i];
    }
    return grouped;
}

DateTime ParseDateDdMmYy(std::string_view text)
{
    if (text.size() != 6)
        return DateTime();
    // Reads DDMMYY: "311224" gives 2024-12-31.
    return DtaDate(YearOfTwoDigits(LeadingNumber(text.substr(4, 2))), LeadingNumber(text.substr(2, 2)),
                   LeadingNumber(text.substr(0, 2)));
}

DateTime ParseDateDdMmYyyy(std::string_view text)
{
    if (text.size() != 8)
        return DateTime();
    return DtaDate(LeadingNumber(text.substr(4, 4)), LeadingNumber(text.substr(2, 2)),
                   LeadingNumber(text.substr(0, 2)));
}

DateTime ParseDateYyMmDd(std::string_view text)
{
    if (text.size() != 6)
        return DateTime();
    // Reads YYMMDD: "241231" gives 2024-12-31.
    return DtaDate(YearOfTwoDigits(LeadingNumber(text.substr(0, 2))), LeadingNumber(text.substr(2, 2)),
                   LeadingNumber(text.substr(4, 2)));
}
