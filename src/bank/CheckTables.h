#pragma once
#include <cstdint>

// Weight sequences of the check-digit methods, first weight for the rightmost position.
namespace checkweights {
extern const std::uint8_t k2121[15];        // 2, 1, 2, 1 …
extern const std::uint8_t k1212[15];        // 1, 2, 1, 2 …
extern const std::uint8_t k371[9];          // 3, 7, 1 …
extern const std::uint8_t k731[9];          // 7, 3, 1 …
extern const std::uint8_t k3131[9];         // 3, 1, 3, 1 …
extern const std::uint8_t k2To9And2[9];     // 2 … 9, 2
extern const std::uint8_t k2To7Cycle[9];    // 2 … 7, 2, 3, 4
extern const std::uint8_t k2To10[9];        // 2 … 10
extern const std::uint8_t k2To9And1[9];     // 2 … 9, 1
extern const std::uint8_t k2To9And3[9];     // 2 … 9, 3
extern const std::uint8_t k3971[9];         // 3, 9, 7, 1 …
extern const std::uint8_t k248510[9];       // 2, 4, 8, 5, 10, 9, 7, 3, 6
extern const std::uint8_t k9To1[9];         // 9, 8, … 1
extern const std::uint8_t k1To9[9];         // 1, 2, … 9
extern const std::uint8_t k2To8Then7To8[9]; // 2 … 8, 7, 8
extern const std::uint8_t kEser[12];        // 2, 4, 8, 5, 10, 9, 7, 3, 6, 1, 2, 4
}

// Rows 1 to 4 of the iterated transformation table, indexed by digit.
extern const std::uint8_t kTransformationRows[4][10];

// Seven-digit constants that extend positions 2 to 9, indexed by the first position's digit
// (digit 8 of the D1 table and 6 to 9 of the E2 table have no constant: those accounts are invalid).
extern const char* const kMethodC6Constants[10];
extern const char* const kMethodD1Constants[10];
extern const char* const kMethodE2Constants[10];
