#include "bank/CheckPrimitives.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>

#include "bank/CheckTables.h"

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

long long SignedAccountValue(std::string_view text)
{
    std::size_t index = 0;
    while (index < text.size() && std::isspace(static_cast<unsigned char>(text[index])))
        ++index;
    bool negative = false;
    if (index < text.size() && (text[index] == '-' || text[index] == '+'))
        negative = text[index++] == '-';
    long long value = 0;
    for (; index < text.size() && text[index] >= '0' && text[index] <= '9'; ++index)
        if (value < 100000000000000000LL)
            value = value * 10 + (text[index] - '0');
    return negative ? -value : value;
}

int BankCodeNumber(const std::string& bankCode)
{
    if (bankCode.size() == 8) {
        int value = 0;
        bool digits = true;
        for (char c : bankCode) {
            digits = digits && c >= '0' && c <= '9';
            value = value * 10 + (c - '0');
        }
        if (digits)
            return value;
    }
    const long long value = SignedAccountValue(bankCode);
    return value > 0 && value <= 999999999 ? static_cast<int>(value) : 0;
}

int CheckInput::BankCode() const
{
    if (bankCodeText_ != nullptr) {
        bankCode_ = BankCodeNumber(*bankCodeText_);
        bankCodeText_ = nullptr;
    }
    return bankCode_;
}

namespace {

std::uint64_t Load64(const char* text)
{
    std::uint64_t word;
    std::memcpy(&word, text, sizeof word);
    return word;
}

std::uint64_t Load32(const char* text)
{
    std::uint32_t word;
    std::memcpy(&word, text, sizeof word);
    return word;
}

std::uint64_t Byte(const char* text, int index)
{
    return static_cast<unsigned char>(text[index]);
}

// The positions as characters, one a byte in two words: position k in byte k of low (k < 8) or
// byte k − 8 of high, 0 where the text does not reach. The text (1 to 10 characters) is read in
// at most two loads that may overlap, never past its end.
void PositionBytes(const char* text, int length, std::uint64_t& low, std::uint64_t& high)
{
    const int firstByte = 11 - length;
    if (length >= 8) {
        low = Load64(text) << (8 * firstByte);
        high = Load64(text + length - 8) >> 40;
    } else if (length >= 4) {
        const std::uint64_t chars = Load32(text) | Load32(text + length - 4) << (8 * (length - 4));
        low = chars << (8 * firstByte);
        high = chars >> (8 * (length - 3));
    } else {
        const int middle = length / 2;
        const std::uint64_t chars = Byte(text, 0) | Byte(text, middle) << (8 * middle) |
                                    Byte(text, length - 1) << (8 * (length - 1));
        low = 0;
        high = chars << (8 * (3 - length));
    }
}

// Eight characters one a byte become their digits: "0" … "9" 0 … 9, every other byte 0.
std::uint64_t DigitBytes(std::uint64_t chars)
{
    constexpr std::uint64_t kEachByte = 0x0101010101010101;
    // Exactly the digits are below 10 now. Bit 7 of each byte of tooLarge tells the others:
    // adding 118 to the low seven bits carries into it from 10 on, and no byte overflows into
    // the next.
    const std::uint64_t shifted = chars ^ (kEachByte * '0');
    const std::uint64_t tooLarge = ((shifted & (kEachByte * 0x7F)) + kEachByte * (128 - 10)) | shifted;
    const std::uint64_t isDigit = (~tooLarge & (kEachByte * 0x80)) >> 7;
    return shifted & (isDigit * 0xFF);
}

}  // namespace

void PrepareCheckInput(std::string_view account, CheckInput& input)
{
    const int length = static_cast<int>(std::min<std::size_t>(account.size(), 10));
    input.length = length;
    if (length == 0) {
        std::fill(std::begin(input.d), std::end(input.d), 0);
        return;
    }
    if constexpr (std::endian::native == std::endian::little) {
        // Eight positions at once: the bytes of a word are the positions in memory order.
        std::uint64_t low, high;
        PositionBytes(account.data(), length, low, high);
        low = DigitBytes(low);
        high = DigitBytes(high);
        std::memcpy(input.d, &low, sizeof low);
        std::memcpy(input.d + 8, &high, sizeof high);
    } else {
        const int offset = 10 - length;
        std::fill(std::begin(input.d), std::end(input.d), 0);
        for (int position = offset + 1; position <= 10; ++position) {
            const char c = account[static_cast<std::size_t>(position - offset - 1)];
            input.d[position] = c >= '0' && c <= '9' ? static_cast<std::uint8_t>(c - '0') : 0;
        }
    }
}

int WeightedSum(std::span<const int> digits, Weights weights, bool crossSum)
{
    int sum = 0;
    std::size_t index = 0;
    for (auto it = digits.rbegin(); it != digits.rend() && index < weights.size(); ++it, ++index) {
        const int product = *it * weights[index];
        sum += crossSum ? checkdetail::CrossSum(product) : product;
    }
    return sum;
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
