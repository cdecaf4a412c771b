#pragma once
#include <string>
#include <vector>

#include "dta/DateTime.h"

// The check of `orbelin-cli check` over files just written: the German lines of every error
// found, empty when the files pass (warnings do not hold a run up).
// now is the run's clock: a run with a pinned clock checks the end of the versions on that day.
std::string CheckWrittenFiles(const std::vector<std::string>& paths, const DateTime& now);
