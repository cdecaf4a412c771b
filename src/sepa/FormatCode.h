#pragma once
#include <string_view>

// The writer's variant number of an output file, 5 to 10: the format version picks the schema
// family (5/6 for 2.5/2.6, 7/8 for 2.7-2.9, 9/10 for 3.x), odd numbers are containers.
int FormatCodeFor(int deliveryForm, int formatVersion);   // 0 when the pair gives no code

inline bool IsKnownFormatCode(int formatCode) { return formatCode >= 5 && formatCode <= 10; }
inline bool IsContainerForm(int formatCode) { return formatCode % 2 != 0; }
// Versions 2.7 and later allow the extended character set and keep the German letters.
inline bool UsesExtendedCharacterSet(int formatCode) { return formatCode > 6; }

// Schema names such as "pain.001.003.03"; the namespace is "urn:iso:std:iso:20022:tech:xsd:" + name.
std::string_view PainSchemaName(int formatCode, bool directDebit);
// Container schema such as "container.nnn.003.02"; namespace "urn:conxml:xsd:" + name.
std::string_view ContainerSchemaName(int formatCode);

inline constexpr std::string_view kXsiNamespace = "http://www.w3.org/2001/XMLSchema-instance";
