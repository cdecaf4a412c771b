#pragma once
#include <string>

#include "sepa/AxzModel.h"

class IOutputSink;

// Writes the foreign-payment document as UTF-8 XML with the XML declaration; free texts are
// reduced to the SWIFT character set (the basic SEPA set), identifiers to the id set.
void WriteAxz(const CAxzDocument& document, IOutputSink& sink);

// The same into the file at path, which appears only when it is complete. Returns an empty text
// or the German reason it could not be written.
std::string WriteAxzFile(const CAxzDocument& document, const std::string& path);
