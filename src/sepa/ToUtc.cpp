#include "sepa/ToUtc.h"

#include "platform/TimeZone.h"

DateTime ToUtc(const DateTime& local)
{
    if (!local.IsValid())
        return local;
    int bias = 0;
    if (!LocalTimeBiasMinutes(local.Year(), local.Month(), local.Day(), local.Hour(),
                              local.Minute(), local.Second(), bias))
        bias = 0;
    return local.AddSeconds(bias * 60LL);
}
