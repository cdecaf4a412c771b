#include "bank/CheckTables.h"

namespace checkweights {
const std::uint8_t k2121[15] = {2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2};
const std::uint8_t k1212[15] = {1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1};
const std::uint8_t k371[9] = {3, 7, 1, 3, 7, 1, 3, 7, 1};
const std::uint8_t k731[9] = {7, 3, 1, 7, 3, 1, 7, 3, 1};
const std::uint8_t k3131[9] = {3, 1, 3, 1, 3, 1, 3, 1, 3};
const std::uint8_t k2To9And2[9] = {2, 3, 4, 5, 6, 7, 8, 9, 2};
const std::uint8_t k2To7Cycle[9] = {2, 3, 4, 5, 6, 7, 2, 3, 4};
const std::uint8_t k2To10[9] = {2, 3, 4, 5, 6, 7, 8, 9, 10};
const std::uint8_t k2To9And1[9] = {2, 3, 4, 5, 6, 7, 8, 9, 1};
const std::uint8_t k2To9And3[9] = {2, 3, 4, 5, 6, 7, 8, 9, 3};
const std::uint8_t k3971[9] = {3, 9, 7, 1, 3, 9, 7, 1, 3};
const std::uint8_t k248510[9] = {2, 4, 8, 5, 10, 9, 7, 3, 6};
const std::uint8_t k9To1[9] = {9, 8, 7, 6, 5, 4, 3, 2, 1};
const std::uint8_t k1To9[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
const std::uint8_t k2To8Then7To8[9] = {2, 3, 4, 5, 6, 7, 8, 7, 8};
const std::uint8_t kEser[12] = {2, 4, 8, 5, 10, 9, 7, 3, 6, 1, 2, 4};
}  // namespace checkweights

const std::uint8_t kTransformationRows[4][10] = {
    {0, 1, 5, 9, 3, 7, 4, 8, 2, 6},
    {0, 1, 7, 6, 9, 8, 3, 2, 5, 4},
    {0, 1, 8, 4, 6, 2, 9, 5, 7, 3},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
};

const char* const kMethodC6Constants[10] = {"4451970", "4451981", "4451992", "4451993", "4344992",
                                            "4344990", "4344991", "5499570", "4451994", "5499579"};
const char* const kMethodD1Constants[10] = {"4363380", "4363381", "4363382", "4363383", "4363384",
                                            "4363385", "4363386", "4363387", nullptr,   "4363389"};
const char* const kMethodE2Constants[10] = {"4383200", "4383201", "4383202", "4383203", "4383204",
                                            "4383205", nullptr,   nullptr,   nullptr,   nullptr};
