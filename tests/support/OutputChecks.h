#pragma once
#include <string>
#include <vector>

// Every occurrence of the text between open and close, in order.
std::vector<std::string> AllBetween(const std::string& text, const std::string& open, const std::string& close);
int CountOf(const std::string& text, const std::string& part);

// Validates a written pain document, or each document inside a container, against its schema;
// returns the validator's complaints, empty when valid.
std::string ValidateOutputFile(const std::string& path);

// The same against the German banks' subset schemas in the shared folder (xsd/*_GBIC_n.xsd);
// a document of a version without one, or a missing schema file, is a complaint too.
std::string ValidateOutputFileGbic(const std::string& path);

// Expects a written file to be schema-valid against the schemas shipped in schemas/.
void ExpectSchemaValid(const std::string& path);
