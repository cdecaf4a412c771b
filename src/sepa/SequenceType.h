#pragma once
#include <optional>
#include <string_view>

// Where a direct debit stands in the life of its mandate. The order is that of the dialogs'
// choice lists ("einmalig", "erstmalig", "wiederkehrend", "letztmalig").
enum class SequenceType { OneOff, First, Recurring, Final };

inline constexpr SequenceType kSequenceTypes[] = {SequenceType::OneOff, SequenceType::First,
                                                  SequenceType::Recurring, SequenceType::Final};

// The SeqTp code: "OOFF", "FRST", "RCUR" or "FNAL".
std::string_view SequenceTypeCode(SequenceType type);
// The sequence type of a SeqTp code in any case; nullopt for any other text.
std::optional<SequenceType> SequenceTypeOfCode(std::string_view code);

// Recurring and final debits may fall due later than one-off and first ones.
inline bool FollowsEarlierDebit(SequenceType type)
{
    return type == SequenceType::Recurring || type == SequenceType::Final;
}
