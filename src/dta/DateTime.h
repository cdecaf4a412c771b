#pragma once
#include <compare>
#include <cstdint>
#include <string>

// A local calendar date and time of day to the second. Null means "never set"; Invalid means a
// value was given but is no valid date. Only Valid values compare by time.
class DateTime {
public:
    enum class Status : std::uint8_t { Valid, Invalid, Null };

    DateTime() = default;   // invalid: not set
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

    static DateTime Null();
    static DateTime Now();   // local clock, to the second

    bool IsValid() const { return status_ == Status::Valid; }
    Status GetStatus() const { return status_; }

    int Year() const { return year_; }
    int Month() const { return month_; }
    int Day() const { return day_; }
    int Hour() const { return hour_; }
    int Minute() const { return minute_; }
    int Second() const { return second_; }

    DateTime DatePart() const;             // same day, 00:00:00
    DateTime AddDays(int days) const;
    DateTime AddSeconds(long long seconds) const;
    int DayOfWeek() const;                 // 1 = Sunday … 7 = Saturday
    long long DayNumber() const;           // days since 1970-01-01 (proleptic Gregorian)

    // strftime-like formatting of the fields (%Y %m %d %H %M %S and literal text).
    std::string Format(const char* pattern) const;

    friend bool operator==(const DateTime& a, const DateTime& b);
    // Valid values by time; an invalid value is never later or earlier than anything.
    friend bool operator<(const DateTime& a, const DateTime& b);
    friend bool operator>(const DateTime& a, const DateTime& b) { return b < a; }

    static bool IsValidDate(int year, int month, int day);
    static int DaysInMonth(int year, int month);

private:
    long long SecondsSinceEpoch() const;
    static DateTime FromSeconds(long long seconds);

    // Every debit carries two of these, so the fields take no more room than a valid value
    // needs: eight bytes. Fields of an invalid value that do not fit are kept at the nearest
    // value that does.
    std::int16_t year_ = 0;
    std::int8_t month_ = 0, day_ = 0, hour_ = 0, minute_ = 0, second_ = 0;
    Status status_ = Status::Invalid;
};
