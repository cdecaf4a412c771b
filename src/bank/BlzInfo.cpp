#include "bank/BlzInfo.h"

BlzInfo::BlzInfo(std::uint32_t bankCode, std::string_view methodCode, int bicCount,
                 std::string_view name, const std::string_view* bic, std::string_view successorCode)
    : bankCode(bankCode), methodCode(methodCode), bicCount(bicCount), name(name),
      bics(bic, 1), successorCode(successorCode)
{
}

BlzInfo::BlzInfo(std::uint32_t bankCode, std::string_view methodCode, std::string_view name,
                 int bicCount, const std::string_view* bics, std::string_view successorCode)
    : bankCode(bankCode), methodCode(methodCode), bicCount(bicCount), name(name),
      bics(bics, static_cast<std::size_t>(bicCount)), successorCode(successorCode)
{
}

int CheckMethodNumber(const BlzInfo& entry)
{
    // A code outside the directory's alphabet gets a number no method carries, so the account
    // check reports it as unknown instead of running some other method.
    constexpr int kNoMethod = 999999;
    const std::string_view code = entry.methodCode;
    if (code.size() != 2 || code[1] < '0' || code[1] > '9')
        return kNoMethod;
    const int second = code[1] - '0';
    if (code[0] >= '0' && code[0] <= '9')
        return (code[0] - '0') * 10 + second;
    if (code[0] >= 'A' && code[0] <= 'Z')
        return (code[0] - 'A' + 1) * 10000 + second;
    return kNoMethod;
}
