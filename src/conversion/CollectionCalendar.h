#pragma once
#include "dta/DateTime.h"

// Business days of the collection calendar: weekends, 1 January, Good Friday, Easter Monday,
// 1 May, 25 and 26 December do not count. The start day itself never counts.
DateTime AddTargetDays(const DateTime& date, int days);
DateTime EasterSunday(int year);

enum class DebitClass { FirstOrOneOff, Recurring };
// The earliest collection date of a run started at start. oneDayLead: B2B, COR1 or version 3.x.
DateTime EarliestCollectionDate(const DateTime& start, DebitClass debitClass, bool oneDayLead);
