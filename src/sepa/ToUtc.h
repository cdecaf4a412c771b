#pragma once
#include "dta/DateTime.h"

// Converts a local time to UTC with the time-zone rules of the system (TZ on Linux). A value
// that is not valid comes back unchanged; when the zone cannot be read the value is taken as UTC.
DateTime ToUtc(const DateTime& local);
