#include "bank/BankDirectoryTable.h"
#include "bank/BlzInfo.h"

namespace {

std::string EightDigits(std::uint32_t bankCode)
{
    std::string key(8, '0');
    for (int i = 7; i >= 0 && bankCode != 0; --i, bankCode /= 10)
        key[static_cast<std::size_t>(i)] = static_cast<char>('0' + bankCode % 10);
    return key;
}

}  // namespace

const BankDirectory& ProcessBankDirectory()
{
    static const BankDirectory directory = [] {
        BankDirectory built;
        BuildBankDirectory(built);
        return built;
    }();
    return directory;
}

void BuildBankDirectory(BankDirectory& directory)
{
    const auto rows = BankTableRows();
    directory.reserve(directory.size() + rows.size());
    for (const BankTableRow& row : rows) {
        std::unique_ptr<BlzInfoIBAN> entry;
        if (row.bicCount >= 2)
            entry = std::make_unique<BlzInfoIBAN>(row.bankCode, row.methodCode, row.name,
                                                  row.bicCount, row.bics, row.successorCode);
        else
            entry = std::make_unique<BlzInfoIBAN>(row.bankCode, row.methodCode, row.bicCount,
                                                  row.name, row.bics, row.successorCode);
        entry->ibanRule = row.ibanRule;
        directory.insert_or_assign(EightDigits(row.bankCode), std::move(entry));
    }
}

const BlzInfoIBAN* LookupBank(const std::string& bankCode)
{
    const BankDirectory& directory = ProcessBankDirectory();
    auto found = directory.find(bankCode);
    return found == directory.end() ? nullptr : found->second.get();
}

DateTime BankDataValidUntil()
{
    return DateTime(2023, 9, 3);
}

bool BankDataExpired(const DateTime& now)
{
    // Whole days of the span, cut toward zero: the whole of 3 September still counts as valid.
    if (!now.IsValid())
        return false;
    const DateTime validUntil = BankDataValidUntil();
    const long long seconds = (now.DayNumber() - validUntil.DayNumber()) * 86400LL +
                              now.Hour() * 3600LL + now.Minute() * 60LL + now.Second();
    return seconds / 86400 > 0;
}
