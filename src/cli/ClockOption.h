#pragma once
#include <optional>
#include <string>

#include "dta/DateTime.h"

// The value of --now: exactly JJJJ-MM-TTTHH:MM:SS; nullopt for anything else.
std::optional<DateTime> ParseNow(const std::string& text);
