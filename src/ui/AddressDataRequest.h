#pragma once
#include <string>
#include <vector>

// Payees of foreign payments whose town the address lines do not give; banks take no payment
// without town and country. Texts are Windows-1252. Whoever answers fills postCode and town and may
// mend the country; an entry left without town stays refused.
struct MissingTownEntry {
    std::string file;        // the input file
    int number = 0;          // the payment's number in its file
    std::string name;        // payee
    std::string country;
    std::string street;      // address line 3
    std::string townLine;    // address line 4 as written
    std::string postCode;    // answer
    std::string town;        // answer
    std::string amount;      // "12.500,50 USD", for the list a person answers in
};

struct AddressDataRequest {
    std::vector<MissingTownEntry> entries;
};
