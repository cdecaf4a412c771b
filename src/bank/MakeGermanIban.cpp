#include "bank/MakeGermanIban.h"

#include <cctype>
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

}  // namespace

bool MakeGermanIban(std::string& out, const char* bankCode, const char* account)
{
    if (bankCode == nullptr || account == nullptr)
        return false;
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
