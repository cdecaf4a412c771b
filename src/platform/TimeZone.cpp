#include "platform/TimeZone.h"

#include <ctime>

namespace {

struct Offset {
    long seconds = 0;   // local minus UTC
    bool daylight = false;
};

bool OffsetAt(std::time_t instant, Offset& offset)
{
    std::tm local{};
    if (localtime_r(&instant, &local) == nullptr)
        return false;
    offset.seconds = local.tm_gmtoff;
    offset.daylight = local.tm_isdst > 0;
    return true;
}

}  // namespace

bool LocalTimeBiasMinutes(int year, int month, int day, int hour, int minute, int second,
                          int& biasMinutes)
{
    tzset();
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    // The wall-clock fields read as if they were UTC; subtracting an offset gives a candidate
    // instant, which is right when the zone really has that offset at that instant.
    const std::time_t naive = timegm(&fields);
    if (naive == static_cast<std::time_t>(-1) && !(year == 1969 && month == 12 && day == 31))
        return false;

    // Zones change their offset at most a few times a year, so the offsets a day before and a
    // day after are the only ones that can apply.
    Offset candidates[2];
    if (!OffsetAt(naive - 86400, candidates[0]) || !OffsetAt(naive + 86400, candidates[1]))
        return false;

    const Offset* chosen = nullptr;
    int matches = 0;
    for (const Offset& candidate : candidates) {
        Offset actual;
        if (!OffsetAt(naive - candidate.seconds, actual) || actual.seconds != candidate.seconds)
            continue;
        ++matches;
        if (chosen == nullptr || (candidate.daylight && !chosen->daylight))
            chosen = &candidate;
    }
    if (matches == 0) {
        // Skipped hour: take the daylight offset of the two.
        chosen = candidates[1].daylight || !candidates[0].daylight ? &candidates[1] : &candidates[0];
    }
    biasMinutes = static_cast<int>(-chosen->seconds / 60);
    return true;
}
