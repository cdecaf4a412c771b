// Any bytes must end in result 1 or 0, or a CHvException with a message; never a crash.
#include "FuzzInput.h"
#include "dta/CDtazv.h"
#include "ui/CHvException.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CDtazv reader;
    try {
        int result = reader.ReadFile(WriteFuzzInput("dtazv", data, size), nullptr);
        if (result != 0 && result != 1)
            __builtin_trap();
        if (result == 1 && reader.orderCount != reader.GetOrderCount())
            __builtin_trap();
    } catch (const CHvException& failure) {
        if (failure.GetMessage().empty())
            __builtin_trap();
    }
    return 0;
}
