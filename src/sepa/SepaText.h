#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Texts here are Windows-1252 bytes until EncodeGermanLettersUtf8 turns the seven German letters
// into UTF-8; no other byte of a pain document is ever outside ASCII.

// Reduces a free text (name, remittance information, reference) to the SEPA character set and
// escapes it for XML. The basic set spells out umlauts ("ü" -> "ue", "ß" -> "SS") and turns "&"
// into "+"; the extended set keeps & % $ * and the German letters. maxLength 0 = no limit; the
// limit counts characters before escaping.
std::string NormalizeSepaText(std::string_view text, bool extended, std::size_t maxLength);
// The same into out (replacing its content), so that a caller's buffer keeps its room.
void NormalizeSepaTextInto(std::string& out, std::string_view text, bool extended, std::size_t maxLength);

// Where the first character outside the SEPA character set starts in a UTF-8 text (the text of
// a document as a reader hands it over), npos when there is none; length receives its byte count.
// The German letters count as their UTF-8 pairs.
std::size_t FindNonSepaCharacter(std::string_view utf8, bool extended, std::size_t& length);
// An identifier as banks take it (MsgId, PmtInfId, EndToEndId, InstrId, MndtId): the basic set
// only, which holds no character that needs an XML escape, without blanks at either end, at
// most 35 characters. Empty when nothing of the text is left; the caller then puts its own.
std::string RestrictedIdentifier(std::string_view text);
// The same into out (replacing its content).
void RestrictedIdentifierInto(std::string& out, std::string_view text);

// The four XML escapes (& < > "), for values that go into a document unchanged otherwise.
std::string XmlEscape(std::string_view text);
void AppendXmlEscaped(std::string& out, std::string_view text);

// The step every piece of a document passes before it is encoded: without keepGermanLetters
// the German letters are spelled out ("ü" -> "ue", "Ü" -> "Ue", "ß" -> "ss"); ensureLineEnd
// appends CR LF unless the text already ends with a line feed.
std::string PrepareOutputChunk(std::string_view text, bool ensureLineEnd, bool keepGermanLetters);

// Replaces the seven German letters by their UTF-8 byte pairs; every other byte stays.
std::string EncodeGermanLettersUtf8(std::string_view text);

// PrepareOutputChunk (without the line end) and EncodeGermanLettersUtf8 in one pass, appended to
// out. dropCrBeforeLf additionally removes the CR of every CR LF pair; `next` is the byte that
// follows the text (0 when none), so a CR at its end is judged correctly.
void AppendConvertedText(std::string& out, std::string_view text, bool keepGermanLetters,
                         bool dropCrBeforeLf = false, char next = '\0');
