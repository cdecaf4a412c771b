// Any bytes as a pain file for check: whatever they are, the checker ends with findings and
// neither crashes, hangs nor grows. The schemas are loaded once and stay for every input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "check/PainCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CPainChecker checker(FindSchemaDir());
    checker.StartOver();
    checker.CheckText("fuzz.xml", std::string_view(reinterpret_cast<const char*>(data), size));
    // A file is either found fine or has at least one error that says why.
    for (const CheckFinding& finding : checker.Findings())
        if (finding.message.empty())
            __builtin_trap();
    return 0;
}
