/*
 * Counts collection business days forward from a start day. EasterSunday supplies the movable
 * holidays and IsTargetHoliday tests one day. AddTargetDays steps a day at a time past those
 * holidays, and EarliestCollectionDate picks 1, 2 or 5 such days.
 */
#include "conversion/CollectionCalendar.h"

// For 2024: k is 20, a is 10, d is 4 and e is 5, so day is 31 and the result is 31 March; a sum
// past 31 becomes the April date d+e-9.
DateTime EasterSunday(int year)
{
    int k = year / 100;
    int a = year % 19;
    int d = (19 * a + 15 + k - k / 4 - (8 * k + 13) / 25) % 30;
    int e = (2 * (year % 4) + 4 * (year % 7) + 6 * d + 4 + k - k / 4) % 7;
    if (d == 29 && e == 6)
        return DateTime(year, 4, 19);
    if (d == 28 && e == 6 && a >= 11)
        return DateTime(year, 4, 18);
    int day = 22 + d + e;
    return day > 31 ? DateTime(year, 4, d + e - 9) : DateTime(year, 3, day);
}

namespace {

bool IsTargetHoliday(const DateTime& day)
{
    int weekDay = day.DayOfWeek();
    if (weekDay == 1 || weekDay == 7)
        return true;
    int month = day.Month(), date = day.Day();
    if ((month == 1 && date == 1) || (month == 5 && date == 1) || (month == 12 && (date == 25 || date == 26)))
        return true;
    long long easter = EasterSunday(day.Year()).DayNumber();
    long long number = day.DayNumber();
    return number == easter - 2 || number == easter + 1;
}

}  // namespace

DateTime AddTargetDays(const DateTime& date, int days)
{
    DateTime day = date;
    while (days > 0 && day.IsValid()) {
        day = day.AddDays(1);
        if (!IsTargetHoliday(day))
            --days;
    }
    return day;
}

DateTime EarliestCollectionDate(const DateTime& start, DebitClass debitClass, bool oneDayLead)
{
    int days = oneDayLead ? 1 : (debitClass == DebitClass::FirstOrOneOff ? 5 : 2);
    return AddTargetDays(start, days);
}
