/*
 * Table-driven checks of the SEPA text helpers. NormalizeSepaText reduces text to the basic or the
 * extended character set, cuts it to a maximum and escapes it for XML. RestrictedIdentifier keeps
 * ids to the restricted set and to 35 characters. Further tests cover XML escaping, the
 * preparation of output chunks, the UTF-8 encoding of German letters and the appending conversion.
 * Inputs and expected values are written in UTF-8 and converted to Windows-1252 before they are
 * compared.
 */
#include <gtest/gtest.h>

#include "platform/TextEncoding.h"
#include "sepa/SepaText.h"

namespace {

std::string Cp(const char* utf8) { return Utf8ToCp1252(utf8); }

}  // namespace

TEST(SepaText, NormalizeReducesToTheSetAndEscapes)
{
    // extended picks the wider set, and max 0 means no cut. In the basic set umlauts are spelled
    // out and "&" becomes "+". In the extended set umlauts stay, "&" is escaped, and other letters
    // such as é or ñ are dropped rather than spelled out.
    struct Case { const char* in; bool extended; std::size_t max; const char* out; };
    const Case kCases[] = {
        {"Müller & Söhne GmbH", false, 0, "Mueller + Soehne GmbH"},
        {"Müller & Söhne GmbH", true, 0, "Müller &amp; Söhne GmbH"},
        {"ÖZTÜRK", false, 0, "OEZTUERK"},
        {"Straße", false, 0, "StraSSe"},
        {"Straße Ärger", true, 0, "Straße Ärger"},
        {"José Niño", true, 0, "Jos Nio"},
        {"a_b;c@d#e<f>g\"h", true, 0, "abcdefgh"},
        {"100% sicher*", false, 0, "100 sicher"},
        {"100% sicher*", true, 0, "100% sicher*"},
        {"$ 5 'netto': (1/2)?+,-.", false, 0, " 5 'netto': (1/2)?+,-."},
        {"", true, 0, ""},
        {"abcdef", false, 4, "abcd"},
        {"ü", false, 1, "u"},             // the cut counts the spelled-out letters
        {"abc&def", true, 4, "abc&amp;"},  // the cut counts plain characters, before escaping
        {"Tab\tund\r\nZeile", true, 0, "TabundZeile"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.in);
        // Both sides go through Cp, so expected extended outputs that keep umlauts are also
        // compared in Windows-1252.
        EXPECT_EQ(NormalizeSepaText(Cp(c.in), c.extended, c.max), Cp(c.out));
    }
    std::string allowed150(150, 'x');
    // A 150-character input made only of allowed characters is cut to exactly 140.
    EXPECT_EQ(NormalizeSepaText(allowed150, false, 140), std::string(140, 'x'));
}

TEST(SepaText, IdentifiersKeepToTheRestrictedSet)
{
    struct Case { const char* in; const char* out; };
    // The cut to 35 comes after spelling out and before trimming. Take 32 digits, a blank, "Ü" and
    // "X": spelling out gives 36 characters, "...12 UEX", and the cut keeps "...12 UE".
    const Case kCases[] = {
        {"          ", ""},                                     // all blank: the caller's own id
        {"  REF 12  ", "REF 12"},                               // trimmed, inner blank kept
        {"Müller&Söhne", "Mueller+Soehne"},
        {"A|B_C*D%E$F~G", "ABCDEFG"},                           // "|" is no identifier character
        {"<x>\"y\"", "xy"},
        {"+?/-:().,' az09", "+?/-:().,' az09"},
        {"&&&", "+++"},
        {"ÄÄÄ", "AEAEAE"},
        {"@#!", ""},
        {"123456789012345678901234567890123456", "12345678901234567890123456789012345"},
        {"1234567890123456789012345678901234 X", "1234567890123456789012345678901234"},   // cut, then trimmed
        {"12345678901234567890123456789012 ÜX", "12345678901234567890123456789012 UE"},   // spelled out first
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.in);
        const std::string id = RestrictedIdentifier(Cp(c.in));
        EXPECT_EQ(id, c.out);
        // Whatever the row, the result must stay within 35 characters and use only the restricted
        // set.
        EXPECT_LE(id.size(), 35u);
        EXPECT_EQ(id.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+?/-:().,' "),
                  std::string::npos);
    }
}

TEST(SepaText, XmlEscapesAllFour)
{
    // The apostrophe is left as it is. Only "&", "<", ">" and the double quote are replaced.
    EXPECT_EQ(XmlEscape("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e'f");
    EXPECT_EQ(XmlEscape("plain"), "plain");
}

TEST(SepaText, PrepareOutputChunk)
{
    const std::string letters = Cp("üäöÜÄÖß");
    // With the third argument false the letters are spelled out, keeping the case of the first
    // letter, so "Ü" becomes "Ue". With it true they are kept.
    EXPECT_EQ(PrepareOutputChunk(letters, false, false), "ueaeoeUeAeOess");
    EXPECT_EQ(PrepareOutputChunk(letters, false, true), letters);
    // With the second argument true, CR LF is appended unless the text already ends in a line
    // feed. An empty chunk therefore becomes just CR LF.
    EXPECT_EQ(PrepareOutputChunk("", true, true), "\r\n");
    EXPECT_EQ(PrepareOutputChunk("x\r\n", true, true), "x\r\n");
    EXPECT_EQ(PrepareOutputChunk("x\n", true, true), "x\n");
    EXPECT_EQ(PrepareOutputChunk("x", true, false), "x\r\n");
}

TEST(SepaText, EncodeGermanLettersOnly)
{
    EXPECT_EQ(EncodeGermanLettersUtf8(Cp("öÖüÜäÄß")),
              "\xC3\xB6\xC3\x96\xC3\xBC\xC3\x9C\xC3\xA4\xC3\x84\xC3\x9F");
    // Other high bytes are no concern of this step: they stay as they are.
    EXPECT_EQ(EncodeGermanLettersUtf8("a\xE9z"), "a\xE9z");
    // Empty input gives empty output.
    EXPECT_EQ(EncodeGermanLettersUtf8(""), "");
}

TEST(SepaText, ConvertedTextDropsOnlyCrBeforeLf)
{
    std::string out;
    // The final argument is the character that follows the chunk. With '\n' the trailing CR counts
    // as one before a line feed and is dropped, while the lone CR between b and c stays. The first
    // flag, true here, encodes ä as UTF-8.
    AppendConvertedText(out, Cp("ä\r\nb\rc\r"), true, true, '\n');
    EXPECT_EQ(out, "\xC3\xA4\nb\rc");
    out.clear();
    // With the first flag false, ä is spelled out as "ae". With 'x' following, the trailing CR
    // stays.
    AppendConvertedText(out, Cp("ä\r"), false, true, 'x');
    EXPECT_EQ(out, "ae\r");
}
