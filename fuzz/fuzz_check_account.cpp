// Any account text, bank code text and method number: CheckAccount must answer -1, 0 or 1,
// never read past the ten positions, and hand back at most ten characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bank/CheckAccount.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    // Methods 0–99 and the letter ranges, plus numbers around them.
    const int method = (data[0] % 7) * 10000 + data[1] % 110 - (data[0] > 250 ? 20000 : 0);
    const std::size_t bankLength = data[2] % 12;
    const char* text = reinterpret_cast<const char*>(data + 3);
    const std::size_t textSize = size - 3;
    const std::string bankCode(text, bankLength < textSize ? bankLength : textSize);
    const std::string account(text + bankCode.size(), textSize - bankCode.size());
    std::string out;
    const int result = CheckAccount(account, bankCode, method, out);
    if (result < -1 || result > 1 || (result != -1 && out.size() > 10 && account.size() <= 10))
        std::abort();
    return 0;
}
