// Any bytes must end in a file read or refused, or a CHvException with a message; never a crash.
#include "FuzzInput.h"
#include "dta/CDtazv.h"
#include "ui/CHvException.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CDtazv reader;
    try {
        const ReadOutcome result = reader.ReadFile(WriteFuzzInput("dtazv", data, size), nullptr);
        if (result == ReadOutcome::Cancelled)
            __builtin_trap();
        if (result == ReadOutcome::Done && reader.orderCount != reader.GetOrderCount())
            __builtin_trap();
    } catch (const CHvException& failure) {
        if (failure.GetMessage().empty())
            __builtin_trap();
    }
    return 0;
}
