#include <gtest/gtest.h>

#include <cstdint>

#include "dta/FormatAmount.h"

namespace {

LocaleFormat English()
{
    LocaleFormat format;
    format.decimalSeparator = ".";
    format.thousandsSeparator = ",";
    return format;
}

}  // namespace

TEST(FormatAmount, GermanAndEnglish)
{
    struct Case { long long units; const char* german; const char* english; };
    const Case kCases[] = {
        {12345000, "1.234,50", "1,234.50"},
        {5000, "0,50", "0.50"},
        {0, "0,00", "0.00"},
        {9999000, "999,90", "999.90"},
        {10000000, "1.000,00", "1,000.00"},
        {12345678900000LL, "1.234.567.890,00", "1,234,567,890.00"},
        {-12345000, "-1.234,50", "-1,234.50"},
        {12345, "1,23", "1.23"},    // rounded to cents, half away from zero
        {12350, "1,24", "1.24"},
        {-12350, "-1,24", "-1.24"},
        {-49, "0,00", "0.00"},       // rounds to zero: no sign
        {INT64_MIN, "-922.337.203.685.477,58", "-922,337,203,685,477.58"},
    };
    const LocaleFormat german;   // the defaults are German
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.units);
        EXPECT_EQ(FormatAmount(Amount::FromUnits(c.units), german), c.german);
        EXPECT_EQ(FormatAmount(Amount::FromUnits(c.units), English()), c.english);
    }
    EXPECT_EQ(FormatAmount(Amount::Invalid(), german), "");
}

TEST(FormatAmount, GroupingOfTheLocale)
{
    LocaleFormat format;
    format.grouping = 0;
    EXPECT_EQ(FormatAmount(Amount::FromUnits(12345678900LL), format), "1234567,89");
    format.grouping = 4;
    format.thousandsSeparator = "'";
    EXPECT_EQ(FormatAmount(Amount::FromUnits(12345678900LL), format), "123'4567,89");
    format.thousandsSeparator = "\xE2\x80\xAF";   // narrow no-break space, several bytes
    format.grouping = 3;
    EXPECT_EQ(FormatAmount(Amount::FromCents(123456), format), "1\xE2\x80\xAF" "234,56");
}

// The pain writer takes its amount texts from the display format: German separators removed
// and turned into a full stop must give exactly the XML text, up to the largest amounts.
TEST(FormatAmount, AgreesWithTheXmlText)
{
    const std::int64_t kUnits[] = {0, 1, 49, 50, -50, 12345000, -99999999999990000,
                                   INT64_MAX, INT64_MAX - 49, INT64_MIN, INT64_MIN + 1};
    for (std::int64_t units : kUnits) {
        SCOPED_TRACE(units);
        const Amount amount = Amount::FromUnits(units);
        std::string derived;
        for (char c : FormatAmount(amount, LocaleFormat{}))
            if (c != '.')
                derived += c == ',' ? '.' : c;
        EXPECT_EQ(derived, amount.ToXmlText());
    }
    EXPECT_EQ(Amount::FromUnits(INT64_MAX).ToXmlText(), "922337203685477.58");
    EXPECT_EQ(Amount::FromUnits(INT64_MIN).ToXmlText(), "-922337203685477.58");
}
