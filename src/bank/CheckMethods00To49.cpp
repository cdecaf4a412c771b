#include <string>

#include "bank/CheckMethods.h"
#include "bank/CheckTables.h"

namespace w = checkweights;

bool CanShift(const CheckInput& in, int places)
{
    return in.Zeros(1, places);
}

bool Method00(CheckInput& in) { return Mod10Check(in, 1, 9, w::k2121, 10); }
bool Method01(CheckInput& in) { return Mod10Check(in, 1, 9, w::k371, 10, false); }
bool Method02(CheckInput& in) { return Mod11Check(in, 1, 9, w::k2To9And2, 10, Mod11Ten::Invalid); }
bool Method03(CheckInput& in) { return Mod10Check(in, 1, 9, w::k2121, 10, false); }
bool Method04(CheckInput& in) { return Mod11Check(in, 1, 9, w::k2To7Cycle, 10, Mod11Ten::Invalid); }
bool Method05(CheckInput& in) { return Mod10Check(in, 1, 9, w::k731, 10, false); }
bool Method06(CheckInput& in) { return Mod11Check(in, 1, 9, w::k2To7Cycle, 10); }
bool Method07(CheckInput& in) { return Mod11Check(in, 1, 9, w::k2To10, 10, Mod11Ten::Invalid); }

namespace {

// Numbers below 60000 carry no check digit.
bool Method08(CheckInput& in) { return in.Value() < 60000 || Method00(in); }

bool Method09(CheckInput&) { return true; }

}  // namespace

bool Method10(CheckInput& in) { return Mod11Check(in, 1, 9, w::k2To10, 10); }

namespace {

bool Method11(CheckInput& in) { return Mod11Check(in, 1, 9, w::k2To10, 10, Mod11Ten::Nine); }

// Unassigned code.
bool Method12(CheckInput&) { return false; }

bool Method13Base(const CheckInput& in) { return Mod10Check(in, 2, 7, w::k2121, 8); }

// The sub-account "00" may have been left off: the base number then sits two places further right.
bool Method13Shifted(CheckInput& in)
{
    if (!Mod10Check(in, 4, 9, w::k2121, 10))
        return false;
    WriteBackShifted(in, 2);
    return true;
}

// The fourth digit of the bank code written in decimal, −1 when it has fewer than four.
int FourthBankCodeDigit(int bankCode)
{
    if (bankCode < 1000)
        return -1;
    int leading = bankCode;
    while (leading >= 10000)
        leading /= 10;
    return leading % 10;
}

bool Method13(CheckInput& in)
{
    if (FourthBankCodeDigit(in.BankCode()) == 4) {
        // These banks keep a zero in front and at least six significant digits.
        if (in.d[1] != 0 || in.Zeros(1, 5))
            return false;
        if (!in.Zeros(2, 3))
            return Method13Base(in);
        return in.Zeros(1, 3) && Method13Shifted(in);
    }
    if (Method13Base(in))
        return true;
    return in.BankCode() % 100000 != 10111 && in.Zeros(1, 2) && Method13Shifted(in);
}

bool Method14(CheckInput& in) { return Mod11Check(in, 4, 9, w::k2To7Cycle, 10, Mod11Ten::Invalid); }

}  // namespace

bool Method15(CheckInput& in) { return Mod11Check(in, 6, 9, w::k2To7Cycle, 10); }

namespace {

// Remainder 1 demands equal digits at the check position and the one before it, whatever the
// computed check digit.
bool Mod11OrTwinDigits(const CheckInput& in, int last)
{
    const int sum = WeightedSum(in, 1, last, w::k2To7Cycle);
    if (sum % 11 == 1)
        return in.d[last] == in.d[last + 1];
    return Mod11Digit(sum, Mod11Ten::Zero) == in.d[last + 1];
}

bool Method16(CheckInput& in) { return Mod11OrTwinDigits(in, 9); }

}  // namespace

int Method17Digit(int sum)
{
    const int remainder = ((sum - 1) % 11 + 11) % 11;
    return remainder == 0 ? 0 : 10 - remainder;
}

// Base number positions 2–7 weighted 1, 2, 1, 2, 1, 2 from the left, check digit at 8.
bool Method17(CheckInput& in)
{
    return Method17Digit(WeightedSum(in, 2, 7, w::k2121, true)) == in.d[8];
}

bool Method18(CheckInput& in) { return Mod10Check(in, 1, 9, w::k3971, 10, false); }
bool Method19(CheckInput& in) { return Mod11Check(in, 1, 9, w::k2To9And1, 10); }
bool Method20(CheckInput& in) { return Mod11Check(in, 1, 9, w::k2To9And3, 10); }

// The sum is reduced to one digit by repeated cross sums.
bool Method21(CheckInput& in)
{
    int sum = WeightedSum(in, 1, 9, w::k2121, true);
    while (sum > 9) {
        int digits = 0;
        for (; sum > 0; sum /= 10)
            digits += sum % 10;
        sum = digits;
    }
    return (10 - sum) % 10 == in.d[10];
}

// Only the units of each product count.
bool Method22(CheckInput& in)
{
    int sum = 0;
    for (int position = 9, index = 0; position >= 1; --position, ++index)
        sum += in.d[position] * w::k3131[index] % 10;
    return Mod10Digit(sum) == in.d[10];
}

namespace {

// Check digit at position 7.
bool Method23(CheckInput& in) { return Mod11OrTwinDigits(in, 6); }

bool Method24(CheckInput& in)
{
    int digits[11];
    for (int position = 1; position <= 10; ++position)
        digits[position] = in.d[position];
    if (digits[1] >= 3 && digits[1] <= 6)
        digits[1] = 0;
    else if (digits[1] == 9)
        digits[1] = digits[2] = digits[3] = 0;
    int position = 1;
    while (position <= 9 && digits[position] == 0)
        ++position;
    int sum = 0;
    for (int weight = 1; position <= 9; ++position, weight = weight % 3 + 1)
        sum += (digits[position] * weight + weight) % 11;
    return sum % 10 == in.d[10];
}

// Remainder 1 gives check digit 0, allowed only for the work digits 8 and 9 at position 2.
bool Method25(CheckInput& in)
{
    const int sum = WeightedSum(in, 2, 9, w::k2To10);
    if (sum % 11 == 1)
        return in.d[10] == 0 && (in.d[2] == 8 || in.d[2] == 9);
    return Mod11Digit(sum, Mod11Ten::Zero) == in.d[10];
}

const std::uint8_t kWeights26[7] = {2, 3, 4, 5, 6, 7, 2};

// An account with zeros at positions 1 and 2 is written without its sub-account: shifted back
// by two places it carries the sub-account "00".
bool Method26(CheckInput& in)
{
    if (!CanShift(in, 2))
        return Mod11Check(in, 1, 7, kWeights26, 8);
    const CheckInput shifted = Shifted(in, 2);
    if (!Mod11Check(shifted, 1, 7, kWeights26, 8))
        return false;
    WriteBackShifted(in, 2);
    return true;
}

}  // namespace

bool Method27(CheckInput& in)
{
    if (in.Value() < 1000000000ULL)
        return Method00(in);
    return TransformationCheck(in, 1, 9, 10);
}

namespace {

bool Method28(CheckInput& in) { return Mod11Check(in, 1, 7, w::k2To10, 8); }

}  // namespace

bool Method29(CheckInput& in) { return TransformationCheck(in, 1, 9, 10); }

namespace {

const std::uint8_t kWeights30[9] = {2, 1, 2, 1, 0, 0, 0, 0, 2};

bool Method30(CheckInput& in) { return Mod10Check(in, 1, 9, kWeights30, 10, false); }

// The remainder itself is the check digit; remainder 10 is unusable.
bool Method31(CheckInput& in)
{
    const int remainder = WeightedSum(in, 1, 9, w::k9To1) % 11;
    return remainder != 10 && remainder == in.d[10];
}

}  // namespace

bool Method32(CheckInput& in) { return Mod11Check(in, 4, 9, w::k2To10, 10); }
bool Method33(CheckInput& in) { return Mod11Check(in, 5, 9, w::k2To10, 10); }

namespace {

bool Method34(CheckInput& in) { return Mod11Check(in, 1, 7, w::k248510, 8); }

// The remainder is the check digit; remainder 10 passes when positions 9 and 10 agree.
bool Method35(CheckInput& in)
{
    const int remainder = WeightedSum(in, 1, 9, w::k2To10) % 11;
    if (remainder == 10)
        return in.d[9] == in.d[10];
    return remainder == in.d[10];
}

bool Method36(CheckInput& in) { return Mod11Check(in, 6, 9, w::k248510, 10); }
bool Method37(CheckInput& in) { return Mod11Check(in, 5, 9, w::k248510, 10); }
bool Method38(CheckInput& in) { return Mod11Check(in, 4, 9, w::k248510, 10); }
bool Method39(CheckInput& in) { return Mod11Check(in, 3, 9, w::k248510, 10); }
bool Method40(CheckInput& in) { return Mod11Check(in, 1, 9, w::k248510, 10); }

bool Method41(CheckInput& in)
{
    return Mod10Check(in, in.d[4] == 9 ? 4 : 1, 9, w::k2121, 10);
}

bool Method42(CheckInput& in) { return Mod11Check(in, 2, 9, w::k2To10, 10); }
bool Method43(CheckInput& in) { return Mod10Check(in, 1, 9, w::k1To9, 10, false); }
bool Method44(CheckInput& in) { return Mod11Check(in, 5, 9, w::k248510, 10); }

// Accounts starting with 0, with 1 at position 5 and (since June 2018) starting with 48 carry
// no check digit.
bool Method45(CheckInput& in)
{
    if (in.d[1] == 0 || in.d[5] == 1)
        return true;
    if (in.d[1] == 4 && in.d[2] == 8 && RuleInForce(2018, 6, 3))
        return true;
    return Method00(in);
}

bool Method46(CheckInput& in) { return Mod11Check(in, 3, 7, w::k2To10, 8); }
bool Method47(CheckInput& in) { return Mod11Check(in, 4, 8, w::k2To10, 9); }
bool Method48(CheckInput& in) { return Mod11Check(in, 3, 8, w::k2To10, 9); }
bool Method49(CheckInput& in) { return Method00(in) || Method01(in); }

}  // namespace

const CheckHandler kMethods00To49[50] = {
    Method00, Method01, Method02, Method03, Method04, Method05, Method06, Method07, Method08, Method09,
    Method10, Method11, Method12, Method13, Method14, Method15, Method16, Method17, Method18, Method19,
    Method20, Method21, Method22, Method23, Method24, Method25, Method26, Method27, Method28, Method29,
    Method30, Method31, Method32, Method33, Method34, Method35, Method36, Method37, Method38, Method39,
    Method40, Method41, Method42, Method43, Method44, Method45, Method46, Method47, Method48, Method49,
};
