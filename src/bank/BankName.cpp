#include "bank/BankName.h"

#include "bank/BlzInfo.h"
#include "platform/TextEncoding.h"

std::string BankNameOf(const std::string& bankCode)
{
    const BlzInfoIBAN* entry = LookupBank(bankCode);
    if (entry == nullptr)
        return {};
    return Cp1252ToUtf8(std::string(entry->name));
}
