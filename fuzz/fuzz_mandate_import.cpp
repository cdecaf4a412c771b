// A FORMAT.INI and a mandate file of any bytes: the import ends with 1 or 0, never throws, never
// allocates without bound, and keeps its promises about what it added.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzInput.h"
#include "mandates/ImportMandates.h"
#include "settings/PrivateProfile.h"
#include "ui/IRunInteraction.h"

namespace {

class CNoOne : public IRunInteraction {
public:
    std::optional<std::string> AskBic(const std::string&, const std::string&) override { return std::nullopt; }
    std::optional<std::string> AskCreditorId(const std::string&, const std::string&) override { return std::nullopt; }
    bool EditMandateData(MandateDataRequest&) override { return false; }
    Answer Ask(const std::string&, Buttons) override { return Answer::Yes; }
    void Show(const std::string&) override {}
    IProgress* Progress() override { return nullptr; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte says how long FORMAT.INI is (in units of four bytes); the rest is the file.
    if (size < 1)
        return 0;
    std::size_t formatLength = std::min<std::size_t>(data[0] * 4u, size - 1);
    const std::string& formatIni = WriteFuzzInput("format-ini", data + 1, formatLength);
    const std::string& mandateFile = WriteFuzzInput("mandates", data + 1 + formatLength, size - 1 - formatLength);
    RefreshPrivateProfileCache();

    MandateList mandates;
    std::string message;
    CNoOne noOne;
    int added = -1;
    int result = ImportMandateFile(mandates, mandateFile, message, noOne, formatIni, added);
    if ((result != 0 && result != 1) || (result == 0) == message.empty())
        std::abort();
    if (added < 0 || static_cast<std::size_t>(added) != mandates.size())
        std::abort();
    for (const Mandate& mandate : mandates)
        if (mandate.Name().empty() || mandate.Bic().empty() || mandate.Iban().empty() || mandate.Reference().empty() ||
            mandate.Date().empty() || mandate.CreditorId().empty())
            std::abort();
    return 0;
}
