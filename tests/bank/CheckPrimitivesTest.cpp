#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "bank/CheckPrimitives.h"

namespace {

// The positions read one character at a time, the plain way: the first ten characters
// right-aligned in ten places, "0" … "9" as their digits, everything else and the empty
// places on the left as 0. Index 0 and 11 … 15 stay 0.
std::array<int, 16> ReferencePositions(std::string_view account)
{
    std::array<int, 16> positions{};
    const std::string_view counted = account.substr(0, std::min<std::size_t>(account.size(), 10));
    const std::size_t offset = 10 - counted.size();
    for (std::size_t index = 0; index < counted.size(); ++index) {
        const char c = counted[index];
        positions[offset + 1 + index] = c >= '0' && c <= '9' ? c - '0' : 0;
    }
    return positions;
}

std::array<int, 16> PreparedPositions(const CheckInput& input)
{
    std::array<int, 16> positions{};
    std::copy(std::begin(input.d), std::end(input.d), positions.begin());
    return positions;
}

// Every length from 0 to 10 (the word-wise reading differs by length), characters next to
// the digits in the code table ("/" and ":"), bytes with the high bit set (whose low bits look
// like digits), blanks, signs and leading zeros.
const std::string kTexts[] = {
    "",
    "7",
    "12",
    "305",
    "4711",
    "12345",
    "123456",
    "1234567",
    "12345678",
    "123456789",
    "1234567890",
    "9999999999",
    "0000000000",
    "0000000001",
    "0001234566",
    "00",
    "a",
    "/:",
    "1/2:3",
    "  9290701",
    "9290701 ",
    "+123",
    "-5",
    "12ab5678",
    "1\t2",
    "\xB0\xB1\xB9",               // "0", "1", "9" with the high bit set
    "123\xE4\xF6\xFC",
    "\xFF\x80\x7F\x00\x01\x30\x39\x3A\x2F\x40",
    std::string("12\0" "45", 5),   // a zero byte inside
    "12345678901",                 // over ten: the first ten count
    "abcdefghijklmnop",
};

}  // namespace

TEST(PrepareCheckInput, MatchesCharacterByCharacterReading)
{
    for (const std::string& text : kTexts) {
        SCOPED_TRACE("\"" + text + "\"");
        CheckInput input;
        PrepareCheckInput(text, input);
        EXPECT_EQ(PreparedPositions(input), ReferencePositions(text));
        EXPECT_EQ(input.length, static_cast<int>(std::min<std::size_t>(text.size(), 10)));
    }
}

// The text is a window into more digits: nothing before its first or after its last character
// may count, whatever its length and wherever it starts.
TEST(PrepareCheckInput, ReadsOnlyInsideTheText)
{
    const std::string around = "98765432109876543210987654321";
    for (std::size_t start = 0; start <= 10; ++start) {
        for (std::size_t length = 0; length <= 10; ++length) {
            const std::string_view window = std::string_view(around).substr(start, length);
            SCOPED_TRACE(std::string(window) + " at " + std::to_string(start));
            CheckInput input;
            PrepareCheckInput(window, input);
            EXPECT_EQ(PreparedPositions(input), ReferencePositions(window));
        }
    }
}

// Taking apart overwrites whatever an earlier account left.
TEST(PrepareCheckInput, ReusedInputKeepsNothingOfTheLastAccount)
{
    CheckInput input;
    PrepareCheckInput("9999999999", input);
    for (const std::string& text : kTexts) {
        SCOPED_TRACE("\"" + text + "\"");
        PrepareCheckInput(text, input);
        EXPECT_EQ(PreparedPositions(input), ReferencePositions(text));
        PrepareCheckInput("9999999999", input);
    }
}

TEST(PrepareCheckInput, ValueReadsTheTenPositions)
{
    struct Case {
        const char* account;
        std::uint64_t value;
    };
    const Case cases[] = {
        {"", 0},
        {"1", 1},
        {"9999999999", 9999999999ULL},
        {"0185125434", 185125434},
        {"12ab5678", 12005678},
        {"12345678901", 1234567890},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        CheckInput input;
        PrepareCheckInput(c.account, input);
        EXPECT_EQ(input.Value(), c.value);
    }
}
