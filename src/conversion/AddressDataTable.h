#pragma once
#include <string>
#include <vector>

struct AddressDataRequest;

// The payees without town as a table a person edits in a spreadsheet (UTF-8, ';', one header
// line): Nr;Datei;Zahlung;Empfänger;Land;Straße;Ortszeile;PLZ;Ort. Only PLZ and Ort are read back.
std::string WriteAddressDataTable(const AddressDataRequest& request);

// Takes PLZ and Ort of every row into the entry of its number; a row whose payee differs from
// the entry's is refused, so a table of another run changes nothing. Returns the problems
// (German, empty when the table was taken).
std::vector<std::string> ApplyAddressDataTable(const std::string& text, AddressDataRequest& request);
