#pragma once
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// One account as the check-digit methods see it: ten positions counted 1 to 10 from the left,
// after left-filling with "0". Characters other than "1" to "9" count as 0, so no method can
// be thrown off by letters or blanks, and nothing reads outside the ten positions.
struct CheckInput {
    // d[1] … d[10]. d[0] and d[11] … d[15] stay 0: with them the positions fill two whole
    // 64-bit words, which is how PrepareCheckInput writes them.
    std::uint8_t d[16] = {};
    int length = 0;            // characters of the account text (leading zeros already removed)
    std::string* account = nullptr;   // where a method writes a transformed account back

    // The ten positions read as one number. Few methods ask, so it is not kept.
    std::uint64_t Value() const { return Number(1, 10); }

    // The bank code as a number, 0 when there is none. Only a few methods ask, so a bank code
    // given as text is read on first use.
    int BankCode() const;
    void SetBankCode(int bankCode)
    {
        bankCode_ = bankCode;
        bankCodeText_ = nullptr;
    }
    void SetBankCodeText(const std::string& bankCode) { bankCodeText_ = &bankCode; }

    // True when positions first..last are all 0.
    bool Zeros(int first, int last) const;
    // Positions first..last read as a number.
    std::uint64_t Number(int first, int last) const;

private:
    mutable int bankCode_ = 0;
    mutable const std::string* bankCodeText_ = nullptr;
};

// An account text as a signed number: optional sign, then digits up to the first other
// character; blanks at the start ignored. Saturates instead of overflowing.
long long SignedAccountValue(std::string_view text);

// A bank code text as the methods get it: its value, 0 when it is none from 1 to 999999999.
int BankCodeNumber(const std::string& bankCode);

// Fills d and length from an account text of at most ten characters (of a longer one, the
// first ten count).
void PrepareCheckInput(std::string_view account, CheckInput& input);

using Weights = std::span<const std::uint8_t>;

// Sum of digit × weight over positions last, last-1, …, first: weights[0] belongs to position
// last. With crossSum each product counts by its cross sum. Positions beyond the weights count 0.
int WeightedSum(const CheckInput& in, int first, int last, Weights weights, bool crossSum = false);

// The same over an arbitrary digit sequence (for methods that extend the number by a constant).
int WeightedSum(std::span<const int> digits, Weights weights, bool crossSum);

// Check digit from a modulus-10 sum: (10 − (sum mod 10)) mod 10, or sum mod 10 without complement.
int Mod10Digit(int sum, bool complement = true);

// What modulus 11 makes of the remainder 1 (computed check digit 10).
enum class Mod11Ten { Zero, Invalid, Nine, One };

// Check digit 11 − (sum mod 11), 0 for remainder 0, remainder 1 as given; −1 when unusable.
int Mod11Digit(int sum, Mod11Ten ten);

// Check digit m − (sum mod m), 0 when the remainder is 0 (moduli 7, 9, 10).
int ModDigit(int sum, int modulus);

// The common shapes: weights over positions first..last, check digit at checkPos.
bool Mod10Check(const CheckInput& in, int first, int last, Weights weights, int checkPos,
                bool crossSum = true, int addend = 0);
bool Mod11Check(const CheckInput& in, int first, int last, Weights weights, int checkPos,
                Mod11Ten ten = Mod11Ten::Zero);
bool ModNCheck(const CheckInput& in, int first, int last, Weights weights, int checkPos, int modulus,
               bool crossSum = false);

// Iterated transformation: the digit at positions last, last-1, … goes through rows 1, 2, 3, 4,
// 1, … of the transformation table; the sum's complement to 10 is the check digit.
bool TransformationCheck(const CheckInput& in, int first, int last, int checkPos);

// A copy of the input shifted left by places, with zeros moved in at the right.
CheckInput Shifted(const CheckInput& in, int places);

// Writes the account shifted left by places back: positions places+1 … 10 followed by places
// zeros (a sub-account of zeros appended), without leading zeros.
void WriteBackShifted(CheckInput& in, int places);

// ---- The arithmetic every method runs, inline so that each method's call with its fixed
// positions and weights compiles to straight-line code.

namespace checkdetail {
// Cross sums of the products a digit and a weight of at most 11 can give (9 × 11 = 99).
struct CrossSums {
    std::uint8_t of[100];
    constexpr CrossSums() : of()
    {
        for (int value = 0; value < 100; ++value)
            of[value] = static_cast<std::uint8_t>(value / 10 + value % 10);
    }
};
inline constexpr CrossSums kCrossSums;

inline int CrossSum(int value)
{
    if (value < 100)
        return kCrossSums.of[value];
    int sum = 0;
    for (; value > 0; value /= 10)
        sum += value % 10;
    return sum;
}
}  // namespace checkdetail

inline int WeightedSum(const CheckInput& in, int first, int last, Weights weights, bool crossSum)
{
    const int count = std::min(last - first + 1, static_cast<int>(weights.size()));
    const std::uint8_t* digit = in.d + last;
    const std::uint8_t* weight = weights.data();
    int sum = 0;
    if (crossSum) {
        for (int i = 0; i < count; ++i)
            sum += checkdetail::CrossSum(digit[-i] * weight[i]);
    } else {
        for (int i = 0; i < count; ++i)
            sum += digit[-i] * weight[i];
    }
    return sum;
}

inline int Mod10Digit(int sum, bool complement)
{
    const int units = sum % 10;
    return complement ? (10 - units) % 10 : units;
}

inline int Mod11Digit(int sum, Mod11Ten ten)
{
    const int remainder = sum % 11;
    if (remainder == 0)
        return 0;
    if (remainder != 1)
        return 11 - remainder;
    switch (ten) {
    case Mod11Ten::Zero:
        return 0;
    case Mod11Ten::Nine:
        return 9;
    case Mod11Ten::One:
        return 1;
    case Mod11Ten::Invalid:
        break;
    }
    return -1;
}

inline int ModDigit(int sum, int modulus)
{
    const int remainder = sum % modulus;
    return remainder == 0 ? 0 : modulus - remainder;
}

inline bool Mod10Check(const CheckInput& in, int first, int last, Weights weights, int checkPos, bool crossSum,
                       int addend)
{
    return Mod10Digit(WeightedSum(in, first, last, weights, crossSum) + addend) == in.d[checkPos];
}

inline bool Mod11Check(const CheckInput& in, int first, int last, Weights weights, int checkPos, Mod11Ten ten)
{
    return Mod11Digit(WeightedSum(in, first, last, weights, false), ten) == in.d[checkPos];
}

inline bool ModNCheck(const CheckInput& in, int first, int last, Weights weights, int checkPos, int modulus,
                      bool crossSum)
{
    return ModDigit(WeightedSum(in, first, last, weights, crossSum), modulus) == in.d[checkPos];
}
