// Any bytes must end in result 1, or 0 with one of the reader's messages; never a crash.
#include <string_view>

#include "FuzzInput.h"
#include "dta/CDtausPhy.h"
#include "dta/DtaFileType.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    DetectDtaFileType(std::string_view(reinterpret_cast<const char*>(data), size));
    CDtausPhy reader;
    int result = reader.ReadFile(WriteFuzzInput("dtaus", data, size), nullptr);
    if (result == 0 && reader.lastError.empty())
        __builtin_trap();
    if (result == 1 && (reader.logicalFileCount != static_cast<int>(reader.logicalFiles.GetSize()) ||
                        reader.orderCount != reader.GetOrderCount()))
        __builtin_trap();
    if (result != 0 && result != 1)
        __builtin_trap();
    return 0;
}
