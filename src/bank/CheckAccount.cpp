#include "bank/CheckAccount.h"

#include <string_view>

#include "bank/CheckMethods.h"

namespace {

std::optional<DateTime>& PinnedToday()
{
    static std::optional<DateTime> pinned;
    return pinned;
}

const CheckHandler* LetterTable(int letter)
{
    switch (letter) {
    case 1: return kMethodsA;
    case 2: return kMethodsB;
    case 3: return kMethodsC;
    case 4: return kMethodsD;
    default: return nullptr;
    }
}

CheckHandler FindHandler(int methodNumber)
{
    if (methodNumber >= 0 && methodNumber < 50)
        return kMethods00To49[methodNumber];
    if (methodNumber >= 50 && methodNumber < 100)
        return kMethods50To99[methodNumber - 50];
    const int letter = methodNumber / 10000;
    const int digit = methodNumber % 10000;
    if (methodNumber < 10000 || digit > 9)
        return nullptr;
    if (letter == 5)
        return digit <= 4 ? kMethodsE[digit] : nullptr;
    const CheckHandler* table = LetterTable(letter);
    return table != nullptr ? table[digit] : nullptr;
}

}  // namespace

bool HasCheckMethod(int methodNumber)
{
    return FindHandler(methodNumber) != nullptr;
}

void SetCheckDateForTesting(std::optional<DateTime> today)
{
    PinnedToday() = today;
}

DateTime CheckDateToday()
{
    if (PinnedToday())
        return PinnedToday()->DatePart();
    return DateTime::Now().DatePart();
}

bool RuleInForce(int year, int month, int day)
{
    return CheckDateToday() > DateTime(year, month, day);
}

namespace {

// Whether the account (leading zeros removed) is worth more than 0. An account starting with a
// digit 1 to 9 is, whatever follows; anything else is read as SignedAccountValue reads it.
bool IsPositive(std::string_view significant)
{
    if (!significant.empty() && significant[0] >= '1' && significant[0] <= '9')
        return true;
    return SignedAccountValue(significant) > 0;
}

// The method for an account of one to ten characters; nullptr when there is none.
CheckHandler HandlerFor(std::string_view account, int methodNumber)
{
    if (account.empty() || account.size() > 10)
        return nullptr;
    return FindHandler(methodNumber);
}

// Method 09 checks nothing. A fifth of all banks use it, so their accounts are not taken apart.
void PrepareFor(int methodNumber, std::string_view account, CheckInput& input)
{
    constexpr int kMethodWithoutCheck = 9;
    if (methodNumber != kMethodWithoutCheck)
        PrepareCheckInput(account, input);
}

}  // namespace

int CheckMethod(std::string& account, int bankCode, int methodNumber)
{
    const CheckHandler handler = HandlerFor(account, methodNumber);
    if (handler == nullptr)
        return 0;
    CheckInput input;
    PrepareFor(methodNumber, account, input);
    input.SetBankCode(bankCode);
    input.account = &account;
    return handler(input) ? 1 : 0;
}

int CheckAccount(const std::string& account, const std::string& bankCode, int methodNumber,
                 std::string& accountOut)
{
    if (account.empty())
        return 0;
    std::size_t firstSignificant = 0;
    while (firstSignificant < account.size() && account[firstSignificant] == '0')
        ++firstSignificant;
    const std::string_view significant = std::string_view(account).substr(firstSignificant);
    if (!IsPositive(significant))
        return -1;
    if (methodNumber < 0)
        return 1;
    const CheckHandler handler = HandlerFor(significant, methodNumber);
    // The digits are read from the caller's text before accountOut is written: that text may be
    // accountOut itself, and reading back what was just copied would wait for the copy.
    CheckInput input;
    if (handler != nullptr)
        PrepareFor(methodNumber, significant, input);
    // The method works on accountOut itself: it receives the account as the method leaves it
    // without a copy in between (the caller's text keeps its room from call to call).
    accountOut.assign(significant);
    if (handler == nullptr)
        return 0;
    input.SetBankCodeText(bankCode);
    input.account = &accountOut;
    return handler(input) ? 1 : 0;
}
