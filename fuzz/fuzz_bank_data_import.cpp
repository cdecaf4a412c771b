// Any bytes as a Bundesbank bank code file: the reader either refuses them with a message naming
// a line, or gives entries that hold what the directory relies on — eight-digit bank codes in
// ascending order, two-character method codes, BICs of at most eleven characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bank/BankDataFile.h"

namespace {

bool EightDigits(const std::string& text)
{
    return text.size() == 8 && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<BankDataEntry> entries;
    std::string message;
    BankDataReadOptions options;
    // The first byte decides whether unknown check methods pass, as for the stored import.
    options.requireKnownMethods = size == 0 || data[0] % 2 == 0;
    if (!ReadBankDataRecords(text, entries, message, options)) {
        if (message.empty())
            std::abort();
        return 0;
    }
    if (entries.empty())
        std::abort();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const BankDataEntry& entry = entries[i];
        if (!EightDigits(entry.bankCode) || (i > 0 && !(entries[i - 1].bankCode < entry.bankCode)) ||
            entry.methodCode.size() != 2 || entry.name.size() > 27 ||
            (!entry.successorCode.empty() && !EightDigits(entry.successorCode)) || entry.ibanRule < 0 ||
            entry.ibanRule > 999999)
            std::abort();
        for (const std::string& bic : entry.bics)
            if (bic.empty() || bic.size() > 11)
                std::abort();
    }
    return 0;
}
