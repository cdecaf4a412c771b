/*
 * Runs the value helpers of the check against fixed tables. It parses amounts into
 * hundred-thousandths, counts their significant decimals and shows them with two or more decimals.
 * It also tests the eight-or-eleven-character BIC form, the first character outside each of three
 * character sets, and the counting of UTF-8 characters. Each table row runs under SCOPED_TRACE, so
 * a failure names its input text.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "check/CheckValues.h"

TEST(CheckValues, AmountsAndTheirDecimals)
{
    // A units of nullopt means ParseAmount refuses the text; the shown text is then never
    // compared.
    struct AmountCase {
        const char* text;
        std::optional<std::int64_t> units;   // hundred-thousandths
        int decimals;
        const char* shown;
    };
    // Worked rows: "1.5" is 1.5 × 100000 = 150000 units. "0.00001" is the smallest unit, 1, so
    // "0.000001" has no whole unit and is refused. The display pads to two decimals ("7" gives
    // "7.00") but keeps a third that carries a value ("25.001").
    const AmountCase kCases[] = {
        {"0.01", 1000, 2, "0.01"},
        {"7", 700000, 0, "7.00"},
        {"1.5", 150000, 1, "1.50"},
        {"1.500", 150000, 1, "1.50"},          // trailing zeros are no decimals of their own
        {"25.001", 2500100, 3, "25.001"},
        {"999999999.99", 99999999999000, 2, "999999999.99"},
        {"0.00001", 1, 5, "0.00001"},
        {"0.000001", std::nullopt, 6, ""},     // finer than any schema allows
        {"1,50", std::nullopt, 0, ""},
        {"", std::nullopt, 0, ""},
        {"-1.00", std::nullopt, 0, ""},
    };
    for (const AmountCase& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseAmount(c.text), c.units);
        EXPECT_EQ(AmountDecimals(c.text), c.decimals);
        // Only amounts that parse have a display to check.
        if (c.units) {
            EXPECT_EQ(AmountText(*c.units), c.shown);
        }
    }
}

TEST(CheckValues, BicFormOf2014)
{
    // By these rows, the four-character institution part may hold digits, while the country
    // letters (fifth and sixth characters) may not. Only uppercase is accepted, and only lengths 8
    // and 11 pass: "COBADEFFX" has 9.
    const std::pair<const char*, bool> kCases[] = {
        {"COBADEFFXXX", true}, {"COBADEFF", true},  {"1BANDEFF", true},    // digits in the institution code
        {"BYLADEM1001", true}, {"BYLAD1M1", false}, {"COBADEFFX", false}, // country letters only; 8 or 11
        {"cobadeff", false},   {"", false},
    };
    for (const auto& [bic, valid] : kCases)
        EXPECT_EQ(HasBicForm(bic), valid) << bic;
}

TEST(CheckValues, IdentifierAndSepaCharacters)
{
    // Each optional holds the whole offending character, all its UTF-8 bytes, not a single byte;
    // nullopt means every character of the text belongs to the set.
    struct CharacterCase {
        const char* text;
        std::optional<std::string> identifier;   // first character outside the identifier set
        std::optional<std::string> basic;        // ... outside the basic SEPA set
        std::optional<std::string> extended;     // ... outside the extended set
    };
    // By these rows the identifier set and the basic set both refuse & and umlauts. The extended
    // set takes German umlauts and ß but still refuses underscore, é, the euro sign and @. The
    // first row's punctuation passes all three.
    const CharacterCase kCases[] = {
        {"RE-2024/0815 (a+b)?:.,'", std::nullopt, std::nullopt, std::nullopt},
        {"M&1", "&", "&", std::nullopt},
        {"Müller", "\xC3\xBC", "\xC3\xBC", std::nullopt},
        {"Straße*", "\xC3\x9F", "\xC3\x9F", std::nullopt},
        {"Jörg_Weiß", "\xC3\xB6", "\xC3\xB6", "_"},
        {"Café", "\xC3\xA9", "\xC3\xA9", "\xC3\xA9"},             // é is no German letter
        {"a\xE2\x82\xAC", "\xE2\x82\xAC", "\xE2\x82\xAC", "\xE2\x82\xAC"},   // the euro sign, three bytes
        {"x@y", "@", "@", "@"},
    };
    for (const CharacterCase& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FirstNonIdentifierCharacter(c.text), c.identifier);
        EXPECT_EQ(FirstNonSepaCharacter(c.text, false), c.basic);
        EXPECT_EQ(FirstNonSepaCharacter(c.text, true), c.extended);
    }
    // Counts characters, not bytes: "Anna Fröhlich" is 14 bytes but 13 characters, and the
    // three-byte euro sign counts as one.
    EXPECT_EQ(CharacterCount("Anna Fröhlich"), 13u);
    EXPECT_EQ(CharacterCount("\xE2\x82\xAC"), 1u);
}
