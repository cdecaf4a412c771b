#pragma once
#include <string>
#include <string_view>

#include <QString>

// Core texts are UTF-8 message literals, sometimes joined with Windows-1252 bytes read from DTA,
// settings or mandate files. ToQt shows both right; FromQt gives Windows-1252 for data fields.
QString ToQt(std::string_view text);
// Paths and message texts for the core: UTF-8.
std::string PathFromQt(const QString& text);
// Data the core keeps as Windows-1252 (names, bank codes, identifiers).
std::string FromQt(const QString& text);
