/*
 * Converts between Windows-1252 bytes and UTF-8, and checks that text is well-formed UTF-8. Both
 * conversions share one table for 0x80–0x9F, the only range where Windows-1252 differs from the
 * first 256 Unicode code points. Every other byte maps to the code point with the same number.
 */
#include "platform/TextEncoding.h"

#include <cstdint>

namespace {

// 0x80–0x9F of Windows-1252; 0 where the code page leaves the byte undefined.
const char32_t kHighControls[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// Three bytes at most are enough, because every code point passed in is at most 0xFF or a table
// entry, and all of these are below 0x10000.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string Cp1252ToUtf8(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (unsigned char byte : text) {
        char32_t c = byte;
        // Bytes the code page leaves undefined keep their own value and come out as two-byte
        // UTF-8.
        if (byte >= 0x80 && byte < 0xA0)
            c = kHighControls[byte - 0x80] ? kHighControls[byte - 0x80] : byte;
        AppendUtf8(out, c);
    }
    return out;
}

std::string Utf8ToCp1252(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        char32_t c = lead;
        std::size_t length = 1;
        // Two-byte leads start at 0xC2, so the overlong leads 0xC0 and 0xC1 fall through and are
        // copied as single bytes.
        if (lead >= 0xC2 && lead < 0xE0 && i + 1 < text.size() &&
            (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
            c = ((lead & 0x1F) << 6) | (text[i + 1] & 0x3F);
            length = 2;
        } else if (lead >= 0xE0 && lead < 0xF0 && i + 2 < text.size() &&
                   (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80 &&
                   (static_cast<unsigned char>(text[i + 2]) & 0xC0) == 0x80) {
            c = ((lead & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F);
            length = 3;
        } else if (lead >= 0xF0 && lead < 0xF5 && i + 3 < text.size()) {
            c = U'?';
            length = 4;
        }
        i += length;
        // Undecoded bytes, ASCII and 0xA0–0xFF are written as that byte value. For example, C3 A9
        // decodes to 0xE9 and is written as 0xE9.
        if (length == 1 || c < 0x80 || (c >= 0xA0 && c < 0x100)) {
            out += static_cast<char>(c);
            continue;
        }
        // Other code points are looked up in the table, and any not found become '?'. For example,
        // E2 82 AC decodes to 0x20AC, matches index 0, and is written as 0x80.
        char mapped = '?';
        for (int k = 0; k < 32; ++k)
            if (kHighControls[k] == c)
                mapped = static_cast<char>(0x80 + k);
        out += mapped;
    }
    return out;
}

bool IsValidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80)
            continue;
        const std::size_t length = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        // Rejects non-lead bytes in lead position, the overlong leads 0xC0 and 0xC1, leads above
        // 0xF4, and sequences cut off by the end of the text.
        if (length == 0 || c == 0xC0 || c == 0xC1 || c > 0xF4 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length - 1;
    }
    return true;
}
