/*
 * Holds a calendar date and time in narrow fields and does all arithmetic through a day count
 * since 1970-01-01. DaysFromCivil and CivilFromDays convert between calendar dates and day counts.
 * SecondsSinceEpoch and FromSeconds add the time of day. AddSeconds, AddDays, DayOfWeek and the
 * comparisons all go through them. Only the constructor decides between Valid and Invalid;
 * AddSeconds and DatePart return a non-Valid value unchanged.
 */
#include "dta/DateTime.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>

namespace {

// Clamps into the field's range before the cast, so year 40000 is kept as 32767 instead of
// wrapping. The status still comes from the unclamped arguments.
template <class Field>
Field Narrow(int value)
{
    using Limits = std::numeric_limits<Field>;
    return static_cast<Field>(std::clamp<int>(value, Limits::min(), Limits::max()));
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
long long DaysFromCivil(int y, int m, int d)
{
    // The year is counted from March, so the leap day falls last and January and February belong
    // to the previous year. Trace for 1970-01-01: y 1969, era 4, yoe 369, doy 306, doe 135080, and
    // 4 × 146097 + 135080 − 719468 = 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& y, int& m, int& d)
{
    z += 719468;
    // Floor division for negative day counts, so dates before year 0 land in the right 400-year
    // era.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (m <= 2));
}

}  // namespace

int DateTime::DaysInMonth(int year, int month)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Returns 0 for a month outside 1 to 12, so IsValidDate fails for any day.
    if (month < 1 || month > 12)
        return 0;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

bool DateTime::IsValidDate(int year, int month, int day)
{
    // Years below 100 are refused, as well as those past 9999.
    return year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second)
    : year_(Narrow<std::int16_t>(year)), month_(Narrow<std::int8_t>(month)), day_(Narrow<std::int8_t>(day)),
      hour_(Narrow<std::int8_t>(hour)), minute_(Narrow<std::int8_t>(minute)), second_(Narrow<std::int8_t>(second))
{
    bool ok = IsValidDate(year, month, day) && hour >= 0 && hour < 24 && minute >= 0 &&
              minute < 60 && second >= 0 && second < 60;
    // Checked on the original int arguments, not on the narrowed fields.
    status_ = ok ? Status::Valid : Status::Invalid;
}

DateTime DateTime::Null()
{
    DateTime value;
    value.status_ = Status::Null;
    return value;
}

DateTime DateTime::Now()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r is the POSIX form that writes into the caller's struct.
    localtime_r(&now, &local);
    return DateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                    local.tm_min, local.tm_sec);
}

long long DateTime::DayNumber() const
{
    return DaysFromCivil(year_, month_, day_);
}

long long DateTime::SecondsSinceEpoch() const
{
    return DayNumber() * 86400LL + hour_ * 3600LL + minute_ * 60LL + second_;
}

DateTime DateTime::FromSeconds(long long seconds)
{
    // Rounds toward negative infinity: −1 second gives day −1 and rest 86399, which is 1969-12-31
    // 23:59:59.
    long long days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    long long rest = seconds - days * 86400;
    int y, m, d;
    CivilFromDays(days, y, m, d);
    return DateTime(y, m, d, static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
                    static_cast<int>(rest % 60));
}

DateTime DateTime::DatePart() const
{
    if (!IsValid())
        return *this;
    return DateTime(year_, month_, day_);
}

DateTime DateTime::AddDays(int days) const
{
    return AddSeconds(days * 86400LL);
}

DateTime DateTime::AddSeconds(long long seconds) const
{
    if (!IsValid())
        return *this;
    return FromSeconds(SecondsSinceEpoch() + seconds);
}

int DateTime::DayOfWeek() const
{
    // 1970-01-01 was a Thursday (5 when Sunday is 1).
    long long days = DayNumber();
    // days % 7 is negative before 1970, and adding 7 keeps the sum non-negative. Day −1 gives 4, a
    // Wednesday.
    return static_cast<int>(((days % 7) + 7 + 4) % 7) + 1;
}

std::string DateTime::Format(const char* pattern) const
{
    std::string out;
    char field[16];
    for (const char* p = pattern; *p; ++p) {
        // A lone '%' at the end of the pattern is copied as it is.
        if (*p != '%' || p[1] == '\0') {
            out += *p;
            continue;
        }
        ++p;
        switch (*p) {
        case 'Y': std::snprintf(field, sizeof field, "%04d", year_); break;
        case 'm': std::snprintf(field, sizeof field, "%02d", month_); break;
        case 'd': std::snprintf(field, sizeof field, "%02d", day_); break;
        case 'H': std::snprintf(field, sizeof field, "%02d", hour_); break;
        case 'M': std::snprintf(field, sizeof field, "%02d", minute_); break;
        case 'S': std::snprintf(field, sizeof field, "%02d", second_); break;
        case '%': std::snprintf(field, sizeof field, "%%"); break;
        // An unknown specifier is written back unchanged, with its '%'.
        default: std::snprintf(field, sizeof field, "%%%c", *p); break;
        }
        out += field;
    }
    return out;
}

bool operator==(const DateTime& a, const DateTime& b)
{
    if (a.status_ != b.status_)
        return false;
    // Two Null values, or two Invalid values, are equal whatever their fields hold.
    if (!a.IsValid())
        return true;
    return a.SecondsSinceEpoch() == b.SecondsSinceEpoch();
}

bool operator<(const DateTime& a, const DateTime& b)
{
    if (!a.IsValid() || !b.IsValid())
        return false;
    return a.SecondsSinceEpoch() < b.SecondsSinceEpoch();
}
