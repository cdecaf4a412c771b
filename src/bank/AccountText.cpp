#include "bank/SpecialAccounts.h"

std::string StripLeadingZeros(const std::string& account)
{
    std::size_t first = account.find_first_not_of('0');
    return first == std::string::npos ? std::string() : account.substr(first);
}

std::string FillAccount10(const std::string& account)
{
    return account.size() >= 10 ? account : std::string(10 - account.size(), '0') + account;
}
