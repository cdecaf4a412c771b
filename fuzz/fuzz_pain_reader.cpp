// Any bytes as a pain file given to convert: the reader either refuses the whole file with a
// reason or takes payments whose every block entry points at its own line of the file's report.
// It neither crashes, hangs nor grows.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "conversion/PainReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CPainReader reader;
    const ReadOutcome outcome =
        reader.ReadText("fuzz.xml", std::string_view(reinterpret_cast<const char*>(data), size));
    if (outcome == ReadOutcome::Failed) {
        if (reader.lastError.empty())
            __builtin_trap();
        return 0;
    }
    for (const CPainBlock& block : reader.blocks) {
        if (block.payments.size() != block.reportIndex.size())
            __builtin_trap();
        for (std::size_t index : block.reportIndex)
            if (index >= reader.report.payments.size() || reader.report.payments[index].refused)
                __builtin_trap();
    }
    for (const std::string& refusal : reader.refusals)
        if (refusal.empty())
            __builtin_trap();
    return 0;
}
