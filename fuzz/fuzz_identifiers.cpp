// Any bytes into the identifier checks, the directory lookup and the amount format: nothing may
// throw or read out of bounds, and the answers must keep their promises.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bank/BlzInfo.h"
#include "bank/IdentifierValidation.h"
#include "dta/FormatAmount.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::string message = "?";
    if (ValidateIban(text, "", message) && message != "?")
        std::abort();   // success leaves the message alone
    message = "?";
    if (!ValidateIban(text, "DE", message) && message == "?")
        std::abort();   // failure always sets it (possibly empty)
    message.clear();
    if (!ValidateCreditorId(text, message) && message.empty())
        std::abort();
    IsGermanBic(text);
    if (const BlzInfoIBAN* entry = LookupBank(text); entry && (text.size() != 8 || entry->bics.empty()))
        std::abort();

    if (size >= sizeof(std::int64_t)) {
        std::int64_t units;
        std::memcpy(&units, data, sizeof units);
        const Amount amount = Amount::FromUnits(units);
        std::string shown = FormatAmount(amount, LocaleFormat{});
        std::string xml;
        for (char c : shown)
            if (c != '.')
                xml += c == ',' ? '.' : c;
        if (xml != amount.ToXmlText())
            std::abort();   // the writer's amount texts derive from the display format
    }
    return 0;
}
