// Any bytes must end in a file read, or one refused with one of the reader's messages; never a
// crash. Without a progress window there is nobody to cancel.
#include <string_view>

#include "FuzzInput.h"
#include "dta/CDtausPhy.h"
#include "dta/DtaFileType.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    DetectDtaFileType(std::string_view(reinterpret_cast<const char*>(data), size));
    CDtausPhy reader;
    const ReadOutcome result = reader.ReadFile(WriteFuzzInput("dtaus", data, size), nullptr);
    if (result == ReadOutcome::Failed && reader.lastError.empty())
        __builtin_trap();
    if (result == ReadOutcome::Done && (reader.logicalFileCount != static_cast<int>(reader.logicalFiles.GetSize()) ||
                        reader.orderCount != reader.GetOrderCount()))
        __builtin_trap();
    if (result == ReadOutcome::Cancelled)
        __builtin_trap();
    return 0;
}
