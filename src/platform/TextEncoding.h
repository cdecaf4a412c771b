#pragma once
#include <string>
#include <string_view>

// Texts read from DTA, settings and mandate files are Windows-1252 bytes; message literals in
// the code are UTF-8. These convert at the edges: terminal output, JSON, command-line input.
std::string Cp1252ToUtf8(const std::string& text);
// Characters outside Windows-1252 become '?'; invalid UTF-8 bytes are taken as Windows-1252.
std::string Utf8ToCp1252(const std::string& text);
// Well-formed UTF-8 (no overlong forms, no bytes left over); plain ASCII is too.
bool IsValidUtf8(std::string_view text);
