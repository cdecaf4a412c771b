#pragma once
#include <string>
#include <utility>
#include <vector>

#include "dta/Amount.h"

class CDtazv;

// The sum of a DTAZV file's payments per currency, in the order the currencies first appear.
// (The Z-record's control figure is something else: the whole units of all amounts, every
// currency added up and the decimals cut off.)
std::vector<std::pair<std::string, Amount>> SumsByCurrency(const CDtazv& reader);

// The label the Z-record's figure is shown under.
inline constexpr const char* kDtazvTrailerSumLabel = "Kontrollsumme Z-Satz (ganze Einheiten)";
