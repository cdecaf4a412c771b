#pragma once
#include <array>
#include <string>
#include <vector>

// Remittance lines joined with one blank after trimming, at most 140 characters.
std::string JoinRemittanceLines(const std::vector<std::string>& lines);

// The four lines of a foreign payment joined with one blank, without trimming in between; at
// most 140 characters.
std::string JoinDtazvLines(const std::array<std::string, 4>& lines);
