#include "ui/IProgress.h"

int ProgressPercent(std::int64_t position, std::int64_t upper)
{
    if (upper <= 0)
        return 0;
    std::int64_t percent = position * 100 / upper;
    return percent == 100 ? 100 : static_cast<int>(percent % 100);
}
