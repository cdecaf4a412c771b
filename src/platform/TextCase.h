#pragma once
#include <string_view>

// Case folding of Windows-1252 text: A–Z and the accented capitals of the code page map to
// their small letters; everything else stays.
char ToLowerCp1252(char c);
bool EqualNoCase(std::string_view a, std::string_view b);
