#include "bank/CheckMethods.h"
#include "bank/CheckTables.h"

namespace w = checkweights;

// Ledger accounts (position 3 is 9): positions 3–9 with weights 2 … 8, then 1–9 with 2 … 10;
// remainders 0 and 1 give check digit 0.
bool LedgerAccountCheck(const CheckInput& in)
{
    return Mod11Check(in, 3, 9, w::k2To10, 10) || Mod11Check(in, 1, 9, w::k2To10, 10);
}

namespace {

// The sub-number "000" may have been left off: then the number is tried shifted by three places.
bool Method50(CheckInput& in)
{
    if (Mod11Check(in, 1, 6, w::k2To10, 7))
        return true;
    if (!CanShift(in, 3) || !Mod11Check(Shifted(in, 3), 1, 6, w::k2To10, 7))
        return false;
    WriteBackShifted(in, 3);
    return true;
}

bool Method51(CheckInput& in)
{
    if (in.d[3] == 9)
        return LedgerAccountCheck(in);
    if (Mod11Check(in, 4, 9, w::k2To10, 10) || Mod11Check(in, 5, 9, w::k2To10, 10) ||
        Mod10Check(in, 4, 9, w::k2121, 10))
        return true;
    return in.d[10] < 7 && ModNCheck(in, 5, 9, w::k2To10, 10, 7);
}

// The old system's number: digits from the left with the check digit at checkIndex. The check
// digit is the factor k for which (sum + k × its weight) mod 11 is 10.
bool EserCheck(const int* digits, int count, int checkIndex, int checkDigit)
{
    int sum = 0;
    int checkWeight = 0;
    for (int index = count - 1, weight = 0; index >= 0; --index, ++weight) {
        if (weight >= 12)
            return false;
        if (index == checkIndex)
            checkWeight = w::kEser[weight];
        else
            sum += digits[index] * w::kEser[weight];
    }
    const int remainder = sum % 11;
    for (int factor = 0; factor <= 10; ++factor)
        if ((remainder + factor * checkWeight) % 11 == 10)
            return factor == checkDigit;
    return false;
}

// Appends the digits of positions first..last without leading zeros.
int AppendWithoutLeadingZeros(const CheckInput& in, int first, int last, int* out, int count)
{
    bool started = false;
    for (int position = first; position <= last; ++position) {
        started = started || in.d[position] != 0;
        if (started)
            out[count++] = in.d[position];
    }
    return count;
}

int BankDigit(const CheckInput& in, int position)
{
    static const int kPowers[8] = {10000000, 1000000, 100000, 10000, 1000, 100, 10, 1};
    const int code = in.BankCode() < 0 ? 0 : in.BankCode() % 100000000;
    return code / kPowers[position - 1] % 10;
}

}  // namespace

// Eight-digit accounts X P XXXXXX with the bank code's last four digits in front.
bool Method52(CheckInput& in)
{
    if (in.length == 10 && in.d[1] == 9)
        return Method20(in);
    if (in.length != 8)
        return false;
    int digits[12];
    int count = 0;
    for (int position = 5; position <= 8; ++position)
        digits[count++] = BankDigit(in, position);
    digits[count++] = in.d[3];
    const int checkIndex = count;
    digits[count++] = 0;
    count = AppendWithoutLeadingZeros(in, 5, 10, digits, count);
    return EserCheck(digits, count, checkIndex, in.d[4]);
}

// Nine-digit accounts X T P XXXXXX: bank code digits 5, 6, T, bank code digit 8, X, P, rest.
bool Method53(CheckInput& in)
{
    if (in.length == 10 && in.d[1] == 9)
        return Method20(in);
    if (in.length != 9)
        return false;
    int digits[12];
    int count = 0;
    digits[count++] = BankDigit(in, 5);
    digits[count++] = BankDigit(in, 6);
    digits[count++] = in.d[3];
    digits[count++] = BankDigit(in, 8);
    digits[count++] = in.d[2];
    const int checkIndex = count;
    digits[count++] = 0;
    count = AppendWithoutLeadingZeros(in, 5, 10, digits, count);
    return EserCheck(digits, count, checkIndex, in.d[4]);
}

namespace {

const std::uint8_t kWeights54[7] = {2, 3, 4, 5, 6, 7, 2};

// Always ten digits starting with 49; remainders 0 and 1 make the number unusable.
bool Method54(CheckInput& in)
{
    if (in.d[1] != 4 || in.d[2] != 9)
        return false;
    const int remainder = WeightedSum(in, 3, 9, kWeights54) % 11;
    return remainder > 1 && 11 - remainder == in.d[10];
}

bool Method55(CheckInput& in) { return Mod11Check(in, 1, 9, w::k2To8Then7To8, 10); }

// Results 10 and 11 are unusable, except for ten-digit numbers starting with 9 (then 7 and 8).
bool Method56(CheckInput& in)
{
    int digit = 11 - WeightedSum(in, 1, 9, w::k2To7Cycle) % 11;
    if (digit >= 10) {
        if (in.length != 10 || in.d[1] != 9)
            return false;
        digit = digit == 10 ? 7 : 8;
    }
    return digit == in.d[10];
}

bool Method57(CheckInput& in)
{
    const int prefix = in.d[1] * 10 + in.d[2];
    if (prefix == 0)
        return false;
    if (prefix <= 31) {
        if (in.Value() == 185125434ULL)
            return true;
        const auto month = in.Number(3, 4);
        return month >= 1 && month <= 12 && in.Number(7, 9) < 500;
    }
    switch (prefix) {
    case 40: case 50: case 91: case 99:
        return true;
    case 51: case 55: case 61: case 64: case 65: case 66: case 70: case 73: case 74: case 75:
    case 76: case 77: case 78: case 79: case 80: case 81: case 82: case 88: case 94: case 95: {
        const auto head = in.Number(1, 6);
        if (head == 777777 || head == 888888)
            return true;
        return Mod10Check(in, 1, 9, w::k1212, 10);
    }
    default: {
        // The check digit sits at position 3; positions 1, 2, 4 … 10 carry weights 1, 2, 1 …
        const int digits[9] = {in.d[1], in.d[2], in.d[4], in.d[5], in.d[6],
                               in.d[7], in.d[8], in.d[9], in.d[10]};
        return Mod10Digit(WeightedSum(digits, w::k1212, true)) == in.d[3];
    }
    }
}

}  // namespace

bool Method58(CheckInput& in) { return Mod11Check(in, 5, 9, w::k2To10, 10, Mod11Ten::Invalid); }

namespace {

// Numbers of fewer than nine digits are not checked.
bool Method59(CheckInput& in) { return in.length < 9 || Method00(in); }

bool Method60(CheckInput& in) { return Mod10Check(in, 3, 9, w::k2121, 10); }

// With kind digit 8 (61) or 9 (65) at position 9, positions 9 and 10 join the sum.
bool Method61Or65(CheckInput& in, int kindDigit)
{
    if (in.d[9] != kindDigit)
        return Mod10Check(in, 1, 7, w::k2121, 8);
    const int digits[9] = {in.d[1], in.d[2], in.d[3], in.d[4], in.d[5],
                           in.d[6], in.d[7], in.d[9], in.d[10]};
    return Mod10Digit(WeightedSum(digits, w::k2121, true)) == in.d[8];
}

bool Method61(CheckInput& in) { return Method61Or65(in, 8); }

bool Method62(CheckInput& in) { return Mod10Check(in, 3, 7, w::k2121, 8); }

}  // namespace

// Position 1 must be 0. Without the sub-account "00" the number sits two places further right.
bool Method63(CheckInput& in)
{
    if (in.d[1] != 0)
        return false;
    if (Mod10Check(in, 2, 7, w::k2121, 8))
        return true;
    if (!in.Zeros(1, 3) || !Mod10Check(in, 4, 9, w::k2121, 10))
        return false;
    WriteBackShifted(in, 2);
    return true;
}

namespace {

const std::uint8_t kWeights64[6] = {2, 4, 8, 5, 10, 9};

bool Method64(CheckInput& in) { return Mod11Check(in, 1, 6, kWeights64, 7); }

bool Method65(CheckInput& in) { return Method61Or65(in, 9); }

const std::uint8_t kWeights66[8] = {2, 3, 4, 5, 6, 0, 0, 7};

bool Method66(CheckInput& in)
{
    if (in.d[1] != 0)
        return false;
    if (in.d[2] == 9 && RuleInForce(2014, 3, 2))
        return true;
    const int remainder = WeightedSum(in, 2, 9, kWeights66) % 11;
    const int digit = remainder == 0 ? 1 : remainder == 1 ? 0 : 11 - remainder;
    return digit == in.d[10];
}

bool Method67(CheckInput& in) { return Mod10Check(in, 1, 7, w::k2121, 8); }

}  // namespace

bool Method68(CheckInput& in)
{
    if (in.length == 10)
        return in.d[4] == 9 && Mod10Check(in, 4, 9, w::k2121, 10);
    if (in.length < 6)
        return false;
    if (in.length == 9 && in.Value() / 100000000 == 4)   // 400000000 … 499999999
        return true;
    if (Mod10Check(in, 1, 9, w::k2121, 10))
        return true;
    // Positions 3 and 4 left out.
    static const std::uint8_t kWithoutThreeAndFour[9] = {2, 1, 2, 1, 2, 0, 0, 1, 2};
    return Mod10Check(in, 1, 9, kWithoutThreeAndFour, 10);
}

namespace {

bool Method69(CheckInput& in)
{
    const auto value = in.Value();
    if (value >= 9300000000ULL && value <= 9399999999ULL)
        return true;
    const bool transformationOnly = value >= 9700000000ULL && value <= 9799999999ULL;
    if (!transformationOnly && Mod11Check(in, 1, 7, w::k2To10, 8))
        return true;
    return TransformationCheck(in, 1, 9, 10);
}

bool Method70(CheckInput& in)
{
    if (in.d[4] == 5 || (in.d[4] == 6 && in.d[5] == 9))
        return Mod11Check(in, 4, 9, w::k2To10, 10);
    return Method06(in);
}

// Remainder 1 gives the tens digit 1 of the result 10.
bool Method71(CheckInput& in)
{
    static const std::uint8_t kWeights[6] = {1, 2, 3, 4, 5, 6};
    return Mod11Digit(WeightedSum(in, 2, 7, kWeights), Mod11Ten::One) == in.d[10];
}

bool Method72(CheckInput& in) { return Mod10Check(in, 4, 9, w::k2121, 10); }

// Modulus 10 over positions first..9, then modulus 7 over the cross sums of positions 5–9.
bool Mod10ThenMod7(const CheckInput& in, int first)
{
    return Mod10Check(in, first, 9, w::k2121, 10) || Mod10Check(in, 5, 9, w::k2121, 10) ||
           ModNCheck(in, 5, 9, w::k2121, 10, 7, true);
}

bool Method73(CheckInput& in)
{
    if (in.d[3] == 9)
        return LedgerAccountCheck(in);
    return Mod10ThenMod7(in, 4);
}

// The distance from sum up to the next number ending in 5 (21 → 25 gives 4, 26 → 35 gives 9).
int HalfDecadeDigit(int sum)
{
    return (15 - sum % 10) % 10;
}

// Six-digit numbers may also carry the distance to the next half-decade.
bool Method74(CheckInput& in)
{
    if (in.length < 2)
        return false;
    const int sum = WeightedSum(in, 1, 9, w::k2121, true);
    if (Mod10Digit(sum) == in.d[10])
        return true;
    if (in.length == 6 && HalfDecadeDigit(sum) == in.d[10])
        return true;
    return RuleInForce(2016, 12, 4) && Method04(in);
}

}  // namespace

// Six- and seven-digit numbers: positions 5–9; nine-digit numbers: positions 2–6, or 3–7 when
// the number starts with 9.
bool Method75(CheckInput& in)
{
    if (in.length == 6 || in.length == 7)
        return Mod10Check(in, 5, 9, w::k2121, 10);
    if (in.length != 9)
        return false;
    if (in.d[2] == 9)
        return Mod10Check(in, 3, 7, w::k2121, 8);
    return Mod10Check(in, 2, 6, w::k2121, 7);
}

namespace {

// Kind digit at position 1, base number 2–7, check digit 8 (the remainder itself).
bool Method76Layout(const CheckInput& in)
{
    const int kind = in.d[1];
    if (kind == 1 || kind == 2 || kind == 3 || kind == 5)
        return false;
    const int remainder = WeightedSum(in, 2, 7, w::k2To10) % 11;
    return remainder != 10 && remainder == in.d[8];
}

// Without the sub-account "00" the check digit moves to position 10.
bool Method76(CheckInput& in)
{
    if (Method76Layout(in))
        return true;
    if (!CanShift(in, 2) || !Method76Layout(Shifted(in, 2)))
        return false;
    WriteBackShifted(in, 2);
    return true;
}

bool Method77(CheckInput& in)
{
    static const std::uint8_t kFirst[5] = {1, 2, 3, 4, 5};
    static const std::uint8_t kSecond[5] = {5, 4, 3, 4, 5};
    return WeightedSum(in, 6, 10, kFirst) % 11 == 0 || WeightedSum(in, 6, 10, kSecond) % 11 == 0;
}

// Eight-digit numbers carry no check digit.
bool Method78(CheckInput& in) { return in.length == 8 || Method00(in); }

bool Method79(CheckInput& in)
{
    switch (in.d[1]) {
    case 0:
        return false;
    case 1: case 2: case 9:
        return Mod10Check(in, 1, 8, w::k2121, 9);
    default:
        return Method00(in);
    }
}

bool Method80(CheckInput& in)
{
    if (in.d[3] == 9)
        return LedgerAccountCheck(in);
    return Mod10Check(in, 5, 9, w::k2121, 10) || ModNCheck(in, 5, 9, w::k2121, 10, 7, true);
}

bool Method81(CheckInput& in)
{
    if (in.d[3] == 9)
        return LedgerAccountCheck(in);
    return Method32(in);
}

bool Method82(CheckInput& in)
{
    if (in.d[3] == 9 && in.d[4] == 9)
        return Method10(in);
    return Method33(in);
}

// Customer accounts: A (as 32), B (as 33), C (modulus 7, check digits 7–9 impossible).
bool CustomerAccountsABC(const CheckInput& in)
{
    return Mod11Check(in, 4, 9, w::k2To10, 10) || Mod11Check(in, 5, 9, w::k2To10, 10) ||
           (in.d[10] < 7 && ModNCheck(in, 5, 9, w::k2To10, 10, 7));
}

bool Method83(CheckInput& in)
{
    if (in.d[3] == 9 && in.d[4] == 9)
        return Mod11Check(in, 3, 9, w::k2To10, 10);
    return CustomerAccountsABC(in);
}

bool Method84(CheckInput& in)
{
    if (in.d[3] == 9)
        return LedgerAccountCheck(in);
    return Mod11Check(in, 5, 9, w::k2To10, 10) || ModNCheck(in, 5, 9, w::k2To10, 10, 7) ||
           Mod10Check(in, 5, 9, w::k2121, 10, false);
}

bool Method85(CheckInput& in)
{
    if (in.d[3] == 9 && in.d[4] == 9)
        return Mod11Check(in, 3, 9, w::k2To10, 10, Mod11Ten::Invalid);
    return CustomerAccountsABC(in);
}

bool Method86(CheckInput& in)
{
    if (in.d[3] == 9)
        return LedgerAccountCheck(in);
    return Mod10Check(in, 4, 9, w::k2121, 10) || Method32(in);
}

// Method A of 87 as the Bundesbank gives it step by step.
bool Method87A(const CheckInput& in)
{
    static const int kTab1[5] = {0, 4, 3, 2, 6};
    static const int kTab2[5] = {7, 1, 5, 9, 8};
    int konto[11];
    for (int position = 1; position <= 10; ++position)
        konto[position] = in.d[position];
    int i = 4;
    while (i < 10 && konto[i] == 0)
        ++i;
    int c2 = i % 2;
    int d2 = 0;
    int a5 = 0;
    for (; i < 10; ++i) {
        switch (konto[i]) {
        case 0: konto[i] = 5; break;
        case 1: konto[i] = 6; break;
        case 5: konto[i] = 10; break;
        case 6: konto[i] = 1; break;
        default: break;
        }
        if (c2 == d2) {
            if (konto[i] > 5) {
                if (c2 == 0 && d2 == 0) {
                    c2 = 1;
                    d2 = 1;
                    a5 = a5 + 6 - (konto[i] - 6);
                } else {
                    c2 = 0;
                    d2 = 0;
                    a5 = a5 + konto[i];
                }
            } else {
                c2 = c2 == 0 && d2 == 0 ? 1 : 0;
                a5 = a5 + konto[i];
            }
        } else {
            if (konto[i] > 5) {
                if (c2 == 0) {
                    c2 = 1;
                    d2 = 0;
                    a5 = a5 - 6 + (konto[i] - 6);
                } else {
                    c2 = 0;
                    d2 = 1;
                    a5 = a5 - konto[i];
                }
            } else {
                c2 = c2 == 0 ? 1 : 0;
                a5 = a5 - konto[i];
            }
        }
    }
    while (a5 < 0 || a5 > 4)
        a5 += a5 > 4 ? -5 : 5;
    int p = d2 == 0 ? kTab1[a5] : kTab2[a5];
    if (p == in.d[10])
        return true;
    if (in.d[4] == 0) {
        p = p > 4 ? p - 5 : p + 5;
        return p == in.d[10];
    }
    return false;
}

bool Method87(CheckInput& in)
{
    if (in.d[3] == 9)
        return LedgerAccountCheck(in);
    return Method87A(in) || Method33(in) || ModNCheck(in, 5, 9, w::k2To10, 10, 7) || Method32(in);
}

bool Method88(CheckInput& in)
{
    return Mod11Check(in, in.d[3] == 9 ? 3 : 4, 9, w::k2To10, 10);
}

// Only seven-, eight- and nine-digit numbers carry a check digit.
bool Method89(CheckInput& in)
{
    if (in.length == 8 || in.length == 9)
        return Method10(in);
    if (in.length != 7)
        return true;
    return Mod11Digit(WeightedSum(in, 4, 9, w::k2To10, true), Mod11Ten::Zero) == in.d[10];
}

bool Method90(CheckInput& in)
{
    if (in.d[3] == 9)
        return Mod11Check(in, 3, 9, w::k2To10, 10);
    if (Mod11Check(in, 4, 9, w::k2To10, 10) || Mod11Check(in, 5, 9, w::k2To10, 10))
        return true;
    if (in.d[10] < 7 && ModNCheck(in, 5, 9, w::k2To10, 10, 7))
        return true;
    if (in.d[10] != 9 && ModNCheck(in, 5, 9, w::k2To10, 10, 9))
        return true;
    if (Mod10Check(in, 5, 9, w::k2121, 10, false))
        return true;
    return RuleInForce(2014, 6, 8) && ModNCheck(in, 4, 9, w::k2121, 10, 7);
}

// The check digit is at position 7.
bool Method91(CheckInput& in)
{
    static const std::uint8_t kWeights2[6] = {7, 6, 5, 4, 3, 2};
    static const std::uint8_t kWeights3[10] = {2, 3, 4, 0, 5, 6, 7, 8, 9, 10};
    return Mod11Check(in, 1, 6, w::k2To10, 7) || Mod11Check(in, 1, 6, kWeights2, 7) ||
           Mod11Check(in, 1, 10, kWeights3, 7) || Mod11Check(in, 1, 6, w::k248510, 7);
}

bool Method92(CheckInput& in) { return Mod10Check(in, 4, 9, w::k371, 10, false); }

}  // namespace

// The customer number sits at positions 1–5 (check digit 6) or, behind "0000", at 5–9 (check 10).
bool Method93(CheckInput& in)
{
    const int first = in.Zeros(1, 4) ? 5 : 1;
    const int checkPos = first + 5;
    return Mod11Check(in, first, first + 4, w::k2To10, checkPos) ||
           ModNCheck(in, first, first + 4, w::k2To10, checkPos, 7);
}

namespace {

bool Method94(CheckInput& in) { return Mod10Check(in, 1, 9, w::k1212, 10); }

}  // namespace

// These number ranges carry no check digit.
bool Method95(CheckInput& in)
{
    const auto v = in.Value();
    if ((v >= 1 && v <= 1999999ULL) || (v >= 9000000ULL && v <= 25999999ULL) ||
        (v >= 396000000ULL && v <= 499999999ULL) || (v >= 700000000ULL && v <= 799999999ULL) ||
        (v >= 910000000ULL && v <= 989999999ULL))
        return true;
    return Method06(in);
}

namespace {

bool Method96(CheckInput& in)
{
    if (Method19(in) || Method00(in))
        return true;
    const auto value = in.Value();
    return value >= 1300000ULL && value <= 99399999ULL;
}

// The number without its check digit, modulo 11; 10 counts as 0.
bool Method97(CheckInput& in)
{
    const int remainder = static_cast<int>(in.Number(1, 9) % 11);
    return remainder % 10 == in.d[10];
}

bool Method98(CheckInput& in)
{
    static const std::uint8_t kWeights[7] = {3, 1, 7, 3, 1, 7, 3};
    return Mod10Check(in, 3, 9, kWeights, 10, false) || Method32(in);
}

bool Method99(CheckInput& in)
{
    const auto value = in.Value();
    return (value >= 396000000ULL && value <= 499999999ULL) || Method06(in);
}

}  // namespace

const CheckHandler kMethods50To99[50] = {
    Method50, Method51, Method52, Method53, Method54, Method55, Method56, Method57, Method58, Method59,
    Method60, Method61, Method62, Method63, Method64, Method65, Method66, Method67, Method68, Method69,
    Method70, Method71, Method72, Method73, Method74, Method75, Method76, Method77, Method78, Method79,
    Method80, Method81, Method82, Method83, Method84, Method85, Method86, Method87, Method88, Method89,
    Method90, Method91, Method92, Method93, Method94, Method95, Method96, Method97, Method98, Method99,
};
