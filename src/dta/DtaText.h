#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dta/DateTime.h"

// Small text helpers shared by the DTAUS and DTAZV readers and the test-file writer.
// All texts are Windows-1252 bytes.

// Maps the DTAUS substitutes of the German letters ('[' '\' ']' '~' and the DOS bytes
// 0x8E 0x99 0x9A 0xE1) to Ä Ö Ü ß; every other byte stays as it is.
void ConvertDtausText(std::string& text);

// Field cutting. The view must lie inside the record; callers pass fixed positions of a record
// whose length they have checked.
std::string_view Field(std::string_view record, std::size_t position, std::size_t length);
std::string_view TrimRight(std::string_view text);
std::string_view TrimLeft(std::string_view text);
std::string_view StripLeadingZeros(std::string_view text);

// A field converted from DTAUS characters with trailing white space removed.
std::string DtausText(std::string_view field);

bool IsAllDigits(std::string_view text);
bool IsAll(std::string_view text, char c);

// Reads the text as a decimal number as far as it has digits, after leading blanks; a text
// without leading digits reads as 0. Stops before the value would overflow.
std::int64_t LeadingNumber(std::string_view text);

// The value of a field that holds only digits; nullopt for anything else (blanks, signs,
// separators, letters) or an empty field.
std::optional<std::int64_t> DigitsValue(std::string_view text);

// Exact sum of two decimal digit texts of any length. A character that is not a digit counts
// as 0, so a blank-padded field adds like its digits.
std::string AddDecimalText(std::string_view a, std::string_view b);
// The same, adding into total in place (no allocation once total is long enough).
void AddDecimalTextTo(std::string& total, std::string_view addend);

// "12345678" → "12.345.678"; leading zeros removed first, so zero becomes "".
std::string GroupThousands(std::string_view text);

// Dates of the DTA files carry 04:00:00. Two-digit years below 80 are 20xx, the rest 19xx.
DateTime ParseDateDdMmYy(std::string_view text);
DateTime ParseDateDdMmYyyy(std::string_view text);
DateTime ParseDateYyMmDd(std::string_view text);
