#pragma once

// The difference between UTC and the local time zone's wall-clock time for one local calendar
// time, in minutes (UTC minus local, so Central European winter time gives -60). Uses the
// zone named by TZ, or the system zone.
//
// A wall-clock time that occurs twice (the hour repeated when daylight saving time ends) counts
// as daylight time; one that does not occur at all (the hour skipped when daylight saving time
// begins) also gets the daylight offset. Returns false when the zone rules cannot be read.
bool LocalTimeBiasMinutes(int year, int month, int day, int hour, int minute, int second,
                          int& biasMinutes);
