#include "bank/BankCodeStatus.h"

#include "bank/BlzInfo.h"
#include "bank/ImportedBankData.h"

std::string BankCodeStatus::Text() const
{
    switch (kind) {
    case Kind::Known:
        break;
    case Kind::Deleted:
        if (successorCode.empty())
            return "Die Bankleitzahl " + bankCode + " ist in den Bankdaten als gelöscht gekennzeichnet (ohne "
                                                    "Nachfolge-Bankleitzahl).";
        return "Die Bankleitzahl " + bankCode + " ist in den Bankdaten als gelöscht gekennzeichnet; "
               "Nachfolge-Bankleitzahl ist " + successorCode +
               (successorBic.empty() ? std::string() : " (BIC " + successorBic + ")") + ".";
    case Kind::Unknown:
        return "Die Bankleitzahl " + bankCode + " ist in den Bankdaten vom " + BankDataValidFrom().Format("%d.%m.%Y") +
               " nicht enthalten. Neuere Bankdaten laden: Info… › Bankdaten laden bzw. orbelin-cli bank-data "
               "import DATEI";
    }
    return {};
}

BankCodeStatus LookupBankCodeStatus(const std::string& bankCode)
{
    BankCodeStatus status;
    status.bankCode = bankCode;
    const BlzInfoIBAN* entry = LookupBank(bankCode);
    if (entry == nullptr) {
        status.kind = BankCodeStatus::Kind::Unknown;
        return status;
    }
    if (entry->successorCode.empty())
        return status;
    status.kind = BankCodeStatus::Kind::Deleted;
    if (entry->successorCode != "00000000") {
        status.successorCode = std::string(entry->successorCode);
        if (const BlzInfoIBAN* successor = LookupBank(status.successorCode); successor != nullptr)
            status.successorBic = std::string(successor->bics[0]);
    }
    return status;
}

DateTime BankDataValidFrom()
{
    const DateTime validUntil = BankDataValidUntil();
    DateTime from = BankDataChangeDateAfter(validUntil.AddDays(-100));
    for (DateTime next = BankDataChangeDateAfter(from); !(validUntil < next) && next.IsValid();
         next = BankDataChangeDateAfter(from))
        from = next;
    return from;
}
