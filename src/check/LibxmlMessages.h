#pragma once
#include <string>
#include <string_view>

// libxml2 reports in English. The complaints a pain file can draw (well-formedness, schema facets,
// element order ...) are put into German sentences; anything else keeps its English detail inside
// a German frame, so that no English line reaches the user on its own.
std::string GermanLibxmlMessage(std::string_view english);
