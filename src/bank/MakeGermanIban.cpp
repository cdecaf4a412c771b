#include "bank/MakeGermanIban.h"

#include <cctype>
#include <cstdint>
#include <cmath>
#include <cstdio>

namespace {

// The leading run of digits after blanks, as the old atof-based code read it; digits beyond
// the range of a double lose precision exactly as they always did.
double LeadingNumber(const char* text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    double value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text)
        value = value * 10 + (*text - '0');
    return value;
}

// Up to 15 digits a double holds the number exactly, so integer arithmetic gives the same
// text; the conversion run forms one IBAN per account, so this path is the hot one.
bool ExactLeadingNumber(const char* text, std::uint64_t& value)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    value = 0;
    int digits = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
        if (++digits > 15)
            return false;
        value = value * 10 + static_cast<std::uint64_t>(*text - '0');
    }
    return true;
}

void AppendDigits(std::string& out, std::uint64_t value, int width)
{
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int pad = count; pad < width; ++pad)
        out.push_back('0');
    while (count > 0)
        out.push_back(digits[--count]);
}

}  // namespace

bool MakeGermanIban(std::string& out, const char* bankCode, const char* account)
{
    if (bankCode == nullptr || account == nullptr)
        return false;
    std::uint64_t exactBank = 0, exactAccount = 0;
    if (ExactLeadingNumber(bankCode, exactBank) && ExactLeadingNumber(account, exactAccount)) {
        std::uint64_t check = 98 - ((exactBank % 97 + 1) * 62 + (exactAccount % 97) * 27) % 97;
        out.assign("DE");
        AppendDigits(out, check, 2);
        AppendDigits(out, exactBank, 8);
        AppendDigits(out, exactAccount, 10);
        return true;
    }
    double bank = LeadingNumber(bankCode);
    double number = LeadingNumber(account);
    // 10^16 ≡ 62, 10^6 ≡ 27 and the trailing "DE00" (131400) ≡ 62 modulo 97, so the check of
    // bank + account + 131400 reduces to this without big-number arithmetic.
    long long bankMod = static_cast<long long>(std::fmod(bank, 97.0));
    long long accountMod = static_cast<long long>(std::fmod(number, 97.0));
    long long check = 98 - ((bankMod + 1) * 62 + accountMod * 27) % 97;
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "DE%02lld%08.0f%010.0f", check, bank, number);
    out = buffer;
    return true;
}

bool MakeGermanIban(std::string& out, const std::string& bankCode, const std::string& account)
{
    return MakeGermanIban(out, bankCode.c_str(), account.c_str());
}
