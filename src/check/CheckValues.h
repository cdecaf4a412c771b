#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The small value tests of the check: amounts, BICs, identifiers, lengths and the character set.
// All take the text of an element as the reader delivers it (UTF-8, entities resolved).

// An amount in hundred-thousandths, the finest the schemas allow; nullopt when the text is not a
// plain decimal number with at most five decimals.
std::optional<std::int64_t> ParseAmount(std::string_view text);
// Number of decimals written in an amount text ("1.50" -> 2, "7" -> 0).
int AmountDecimals(std::string_view text);
// Hundred-thousandths as "1234.50"; more than two decimals are shown when the amount has them.
std::string AmountText(std::int64_t units);

// The form of a BIC since 2014: 4 letters or digits for the institution, 2 letters for the
// country, 2 letters or digits for the location, optionally 3 for the branch.
bool HasBicForm(std::string_view bic);

// The restricted set of message, block, transaction and mandate identifiers: basic Latin
// letters, digits and + ? / - : ( ) . , ' and the space. Returns the first character outside it
// (as UTF-8), nullopt when there is none.
std::optional<std::string> FirstNonIdentifierCharacter(std::string_view text);

// The first character outside the SEPA character set (the extended one from version 2.7 on).
std::optional<std::string> FirstNonSepaCharacter(std::string_view text, bool extended);

// Characters, not bytes, of a UTF-8 text: the schemas' lengths count characters.
std::size_t CharacterCount(std::string_view text);
