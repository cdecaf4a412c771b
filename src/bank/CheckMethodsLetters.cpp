/*
 * Implements check-digit methods A0 to E4 over a prepared CheckInput, whose positions d[1] to
 * d[10] hold the account left-filled with zeros, with d[10] mostly the check digit. Most methods
 * either run a shared primitive with fixed positions and weights, or try other numbered methods in
 * order and accept the first that matches. Method00Extended places a constant's digits in front of
 * the account's digits before a modulus-10 check. The arrays at the end index each letter's
 * handlers by the method's second digit; E has only five.
 */
#include "bank/CheckMethods.h"
#include "bank/CheckTables.h"

namespace w = checkweights;

// The constant's digits followed by positions firstPosition … 9, checked as method 00 against
// position 10.
bool Method00Extended(const CheckInput& in, const char* constant, int firstPosition)
{
    // With firstPosition 1 or 2, as called here, at most 10 constant digits plus 9 positions fill
    // 19 of the 20 slots.
    int digits[20];
    int count = 0;
    for (const char* c = constant; *c != '\0' && count < 10; ++c)
        digits[count++] = *c - '0';
    for (int position = firstPosition; position <= 9; ++position)
        digits[count++] = in.d[position];
    // WeightedSum walks the span from its end, so weights[0] falls on position 9 and the weights
    // run leftward into the constant; products count by their cross sums.
    return Mod10Digit(WeightedSum(std::span<const int>(digits, static_cast<std::size_t>(count)),
                                  w::k2121, true)) == in.d[10];
}

namespace {

// Three-digit numbers and numbers below 1000 carry no check digit.
bool MethodA0(CheckInput& in)
{
    if (in.length == 3 || in.Zeros(1, 7))
        return true;
    // The default Mod11Ten::Zero makes remainder 1 give check digit 0.
    return Mod11Check(in, 5, 9, w::k248510, 10);
}

// Only eight- and ten-digit numbers exist.
bool MethodA1(CheckInput& in)
{
    if (in.length != 8 && in.length != 10)
        return false;
    return Mod10Check(in, 3, 9, w::k2121, 10);
}

bool MethodA2(CheckInput& in) { return Method00(in) || Method04(in); }
bool MethodA3(CheckInput& in) { return Method00(in) || Method10(in); }

bool MethodA4(CheckInput& in)
{
    // When positions 3 and 4 are both 9, only positions 5 to 9 are weighted, and Method93 is the
    // one fallback.
    if (in.d[3] == 9 && in.d[4] == 9)
        return Mod11Check(in, 5, 9, w::k2To10, 10) || Method93(in);
    // Otherwise modulus 11, then modulus 7 over the same positions and weights, then Method93; the
    // first match wins.
    return Mod11Check(in, 4, 9, w::k2To10, 10) || ModNCheck(in, 4, 9, w::k2To10, 10, 7) ||
           Method93(in);
}

// Ten-digit numbers starting with 9 get no second chance.
bool MethodA5(CheckInput& in)
{
    if (Method00(in))
        return true;
    return !(in.length == 10 && in.d[1] == 9) && Method10(in);
}

bool MethodA6(CheckInput& in) { return in.d[2] == 8 ? Method00(in) : Method01(in); }
bool MethodA7(CheckInput& in) { return Method00(in) || Method03(in); }

bool MethodA8(CheckInput& in)
{
    // A 9 at position 3 decides by LedgerAccountCheck alone, with no fallback.
    if (in.d[3] == 9)
        return LedgerAccountCheck(in);
    return Method32(in) || Mod10Check(in, 4, 9, w::k2121, 10);
}

bool MethodA9(CheckInput& in) { return Method01(in) || Method06(in); }

// Ten digits only, never starting with 8; position 8 at 1, 2, 3 or 6 means no check digit.
bool MethodB0(CheckInput& in)
{
    if (in.length != 10 || in.d[1] == 8)
        return false;
    const int eighth = in.d[8];
    if (eighth == 1 || eighth == 2 || eighth == 3 || eighth == 6)
        return true;
    return Method06(in);
}

bool MethodB1(CheckInput& in) { return Method05(in) || Method01(in) || Method00(in); }
bool MethodB2(CheckInput& in) { return in.d[1] <= 7 ? Method02(in) : Method00(in); }
bool MethodB3(CheckInput& in) { return in.d[1] <= 8 ? Method32(in) : Method06(in); }
// The second variant computes as method 02 does, but with the weights 2 … 10 of its own.
bool MethodB4(CheckInput& in)
{
    if (in.d[1] == 9)
        return Method00(in);
    // With Mod11Ten::Invalid, remainder 1 yields −1, which never equals a digit, so such numbers
    // fail.
    return Mod11Check(in, 1, 9, w::k2To10, 10, Mod11Ten::Invalid);
}

// Numbers starting with 8 or 9 get no second chance.
bool MethodB5(CheckInput& in)
{
    if (Method05(in))
        return true;
    return in.d[1] < 8 && Method00(in);
}

bool MethodB6(CheckInput& in)
{
    const auto head = in.Number(1, 5);
    // The range test matters only when d[1] is 0, so head is then positions 2 to 5 as a four-digit
    // number: 0269512345 gives 2695 and goes to Method20.
    if (in.d[1] != 0 || (head >= 2691 && head <= 2699))
        return Method20(in);
    return Method53(in);
}

bool MethodB7(CheckInput& in)
{
    const auto v = in.Value();
    // Only these two value ranges are checked by Method01; every other value passes with no
    // computation.
    if ((v >= 1000000ULL && v <= 5999999ULL) || (v >= 700000000ULL && v <= 899999999ULL))
        return Method01(in);
    return true;
}

bool MethodB8(CheckInput& in)
{
    if (Method20(in) || Method29(in))
        return true;
    if (in.length != 10)
        return false;
    const auto head2 = in.Number(1, 2);
    const auto head3 = in.Number(1, 3);
    // Once both methods fail, only ten-digit numbers starting with 51 to 59 or 901 to 910 pass,
    // with no check digit.
    return (head2 >= 51 && head2 <= 59) || (head3 >= 901 && head3 <= 910);
}

// A wrong computed check digit is retried raised by 5 (minus 10 from 10 on).
bool MatchesOrPlusFive(int digit, int checkDigit)
{
    if (digit == checkDigit)
        return true;
    digit += 5;
    if (digit >= 10)
        digit -= 10;
    // Example: computed 7 against check digit 2 becomes 12, then 2, and matches.
    return digit == checkDigit;
}

bool MethodB9(CheckInput& in)
{
    if (in.length == 8) {
        static const std::uint8_t kWeights[7] = {1, 3, 2, 1, 3, 2, 1};
        int sum = 0;
        // Length 8 puts the account in positions 3 to 10; each term is (digit × weight + weight)
        // mod 11, so digit 4 at weight 1 adds 5.
        for (int position = 9, index = 0; position >= 3; --position, ++index)
            sum += (in.d[position] * kWeights[index] + kWeights[index]) % 11;
        return MatchesOrPlusFive(sum % 10, in.d[10]);
    }
    if (in.length == 7) {
        static const std::uint8_t kWeights[6] = {1, 2, 3, 4, 5, 6};
        // A remainder of 10 can still match check digit 5, since 10 + 5 − 10 = 5.
        return MatchesOrPlusFive(WeightedSum(in, 4, 9, kWeights) % 11, in.d[10]);
    }
    return false;
}

// Numbers with exactly two leading zeros are tried in the old system first.
bool MethodC0(CheckInput& in)
{
    if (in.length == 8 && Method52(in))
        return true;
    return Method20(in);
}

// Numbers starting with 5: positions 1–9 weighted 1, 2, 1 … from the left, otherwise as 17.
bool MethodC1(CheckInput& in)
{
    if (in.d[1] != 5)
        return Method17(in);
    return Method17Digit(WeightedSum(in, 1, 9, w::k1212, true)) == in.d[10];
}

bool MethodC2(CheckInput& in)
{
    // Method04 is tried last, and only while RuleInForce reports its rule active.
    return Method22(in) || Method00(in) || (RuleInForce(2017, 9, 3) && Method04(in));
}

bool MethodC3(CheckInput& in) { return in.d[1] != 9 ? Method00(in) : Method58(in); }
bool MethodC4(CheckInput& in) { return in.d[1] != 9 ? Method15(in) : Method58(in); }

// Each number range has its own calculation; numbers outside them are invalid.
bool MethodC5(CheckInput& in)
{
    switch (in.length) {
    case 6:
        return in.d[5] >= 1 && in.d[5] <= 8 && Method75(in);
    case 8:
        // Eight-digit numbers with 3, 4 or 5 at position 3 pass without any check digit computed.
        return in.d[3] >= 3 && in.d[3] <= 5;
    case 9:
        return in.d[2] >= 1 && in.d[2] <= 8 && Method75(in);
    case 10:
        switch (in.d[1]) {
        case 1: case 4: case 5: case 6: case 9:
            return Method29(in);
        case 3:
            return Method00(in);
        case 7:
            return in.d[2] == 0;
        case 8:
            return in.d[2] == 5;
        default:
            return false;
        }
    default:
        return false;
    }
}

// The table has a constant for every first digit here; D1 and E2 below treat a null entry as
// invalid.
bool MethodC6(CheckInput& in) { return Method00Extended(in, kMethodC6Constants[in.d[1]], 2); }
bool MethodC7(CheckInput& in) { return Method63(in) || Method06(in); }

bool MethodC8(CheckInput& in) { return Method00(in) || Method04(in) || Method07(in); }
bool MethodC9(CheckInput& in) { return Method00(in) || Method07(in); }

bool MethodD0(CheckInput& in)
{
    if (in.d[1] == 5 && in.d[2] == 7)
        return true;
    return Method20(in);
}

bool MethodD1(CheckInput& in)
{
    const char* constant = kMethodD1Constants[in.d[1]];
    return constant != nullptr && Method00Extended(in, constant, 2);
}

bool MethodD2(CheckInput& in) { return Method95(in) || Method00(in) || Method68(in); }
bool MethodD3(CheckInput& in) { return Method00(in) || Method27(in); }

// Starting at position 1 means the constant is followed by all nine positions in front of the
// check digit.
bool MethodD4(CheckInput& in) { return in.d[1] != 0 && Method00Extended(in, "428259", 1); }

bool MethodD5(CheckInput& in)
{
    if (in.d[3] == 9 && in.d[4] == 9)
        return Mod11Check(in, 3, 9, w::k2To10, 10);
    return Mod11Check(in, 4, 9, w::k2To10, 10) || ModNCheck(in, 4, 9, w::k2To10, 10, 7) ||
           ModNCheck(in, 4, 9, w::k2To10, 10, 10);
}

bool MethodD6(CheckInput& in) { return Method07(in) || Method03(in) || Method00(in); }

// The units digit of the sum is the check digit itself.
bool MethodD7(CheckInput& in)
{
    // Without the complement, a sum of 37 gives check digit 7.
    return Mod10Digit(WeightedSum(in, 1, 9, w::k2121, true), false) == in.d[10];
}

bool MethodD8(CheckInput& in)
{
    const auto value = in.Value();
    // A value of at least 10^9 has a nonzero first position; eight-digit values pass unchecked,
    // and all others fail.
    if (value >= 1000000000ULL)
        return Method00(in);
    return value >= 10000000ULL && value <= 99999999ULL;
}

bool MethodD9(CheckInput& in) { return Method00(in) || Method10(in) || Method18(in); }

// The addend joins the sum before the complement: a sum of 23 becomes 30 and gives check digit 0.
bool MethodE0(CheckInput& in) { return Mod10Check(in, 1, 9, w::k2121, 10, true, 7); }

// The digits enter by their character codes.
bool MethodE1(CheckInput& in)
{
    static const std::uint8_t kWeights[9] = {1, 2, 3, 4, 5, 6, 11, 10, 9};
    int sum = 0;
    for (int position = 9, index = 0; position >= 1; --position, ++index)
        sum += ('0' + in.d[position]) * kWeights[index];
    const int remainder = sum % 11;
    // Remainder 10 is rejected outright rather than mapped to a digit.
    return remainder != 10 && remainder == in.d[10];
}

bool MethodE2(CheckInput& in)
{
    const char* constant = kMethodE2Constants[in.d[1]];
    return constant != nullptr && Method00Extended(in, constant, 2);
}

bool MethodE3(CheckInput& in) { return Method00(in) || Method21(in); }
bool MethodE4(CheckInput& in) { return Method02(in) || Method00(in); }

}  // namespace

// The slot for method A5 is kMethodsA[5], so the position in each array is the method's second
// digit.
const CheckHandler kMethodsA[10] = {MethodA0, MethodA1, MethodA2, MethodA3, MethodA4,
                                    MethodA5, MethodA6, MethodA7, MethodA8, MethodA9};
const CheckHandler kMethodsB[10] = {MethodB0, MethodB1, MethodB2, MethodB3, MethodB4,
                                    MethodB5, MethodB6, MethodB7, MethodB8, MethodB9};
const CheckHandler kMethodsC[10] = {MethodC0, MethodC1, MethodC2, MethodC3, MethodC4,
                                    MethodC5, MethodC6, MethodC7, MethodC8, MethodC9};
const CheckHandler kMethodsD[10] = {MethodD0, MethodD1, MethodD2, MethodD3, MethodD4,
                                    MethodD5, MethodD6, MethodD7, MethodD8, MethodD9};
const CheckHandler kMethodsE[5] = {MethodE0, MethodE1, MethodE2, MethodE3, MethodE4};
