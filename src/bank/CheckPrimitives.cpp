#include "bank/CheckPrimitives.h"

#include <algorithm>

#include "bank/CheckTables.h"

namespace {

int CrossSum(int value)
{
    int sum = 0;
    for (; value > 0; value /= 10)
        sum += value % 10;
    return sum;
}

}  // namespace

bool CheckInput::Zeros(int first, int last) const
{
    for (int position = first; position <= last; ++position)
        if (d[position] != 0)
            return false;
    return true;
}

std::uint64_t CheckInput::Number(int first, int last) const
{
    std::uint64_t number = 0;
    for (int position = first; position <= last; ++position)
        number = number * 10 + static_cast<std::uint64_t>(d[position]);
    return number;
}

void PrepareCheckInput(const std::string& account, int bankCode, CheckInput& input)
{
    input.length = static_cast<int>(std::min<std::size_t>(account.size(), 10));
    const int offset = 10 - input.length;
    for (int position = 1; position <= 10; ++position) {
        int digit = 0;
        if (position > offset) {
            const char c = account[static_cast<std::size_t>(position - offset - 1)];
            if (c >= '1' && c <= '9')
                digit = c - '0';
        }
        input.d[position] = digit;
    }
    input.value = input.Number(1, 10);
    input.bankCode = bankCode;
}

int WeightedSum(const CheckInput& in, int first, int last, Weights weights, bool crossSum)
{
    int sum = 0;
    std::size_t index = 0;
    for (int position = last; position >= first && index < weights.size(); --position, ++index) {
        const int product = in.d[position] * weights[index];
        sum += crossSum ? CrossSum(product) : product;
    }
    return sum;
}

int WeightedSum(std::span<const int> digits, Weights weights, bool crossSum)
{
    int sum = 0;
    std::size_t index = 0;
    for (auto it = digits.rbegin(); it != digits.rend() && index < weights.size(); ++it, ++index) {
        const int product = *it * weights[index];
        sum += crossSum ? CrossSum(product) : product;
    }
    return sum;
}

int Mod10Digit(int sum, bool complement)
{
    const int units = sum % 10;
    return complement ? (10 - units) % 10 : units;
}

int Mod11Digit(int sum, Mod11Ten ten)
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

int ModDigit(int sum, int modulus)
{
    const int remainder = sum % modulus;
    return remainder == 0 ? 0 : modulus - remainder;
}

bool Mod10Check(const CheckInput& in, int first, int last, Weights weights, int checkPos,
                bool crossSum, int addend)
{
    return Mod10Digit(WeightedSum(in, first, last, weights, crossSum) + addend) == in.d[checkPos];
}

bool Mod11Check(const CheckInput& in, int first, int last, Weights weights, int checkPos, Mod11Ten ten)
{
    return Mod11Digit(WeightedSum(in, first, last, weights), ten) == in.d[checkPos];
}

bool ModNCheck(const CheckInput& in, int first, int last, Weights weights, int checkPos, int modulus,
               bool crossSum)
{
    return ModDigit(WeightedSum(in, first, last, weights, crossSum), modulus) == in.d[checkPos];
}

bool TransformationCheck(const CheckInput& in, int first, int last, int checkPos)
{
    int sum = 0;
    int row = 0;
    for (int position = last; position >= first; --position) {
        sum += kTransformationRows[row][in.d[position]];
        row = (row + 1) % 4;
    }
    return Mod10Digit(sum) == in.d[checkPos];
}

CheckInput Shifted(const CheckInput& in, int places)
{
    CheckInput shifted = in;
    for (int position = 1; position <= 10; ++position)
        shifted.d[position] = position + places <= 10 ? in.d[position + places] : 0;
    shifted.value = shifted.Number(1, 10);
    return shifted;
}

void WriteBackShifted(CheckInput& in, int places)
{
    if (in.account == nullptr)
        return;
    // Positions places+1 … 10 followed by places zeros, without leading zeros.
    std::string shifted;
    for (int position = 1 + places; position <= 10; ++position)
        if (!shifted.empty() || in.d[position] != 0)
            shifted.push_back(static_cast<char>('0' + in.d[position]));
    if (!shifted.empty())
        shifted.append(static_cast<std::size_t>(places), '0');
    *in.account = shifted;
}
