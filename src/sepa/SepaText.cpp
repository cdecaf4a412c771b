#include "sepa/SepaText.h"

#include <algorithm>
#include <array>

namespace {

// The seven German letters in Windows-1252.
constexpr unsigned char kUUml = 0xFC, kAUml = 0xE4, kOUml = 0xF6;
constexpr unsigned char kUUmlCap = 0xDC, kAUmlCap = 0xC4, kOUmlCap = 0xD6, kSharpS = 0xDF;

bool IsGermanLetter(unsigned char c)
{
    return c == kUUml || c == kAUml || c == kOUml || c == kUUmlCap || c == kAUmlCap ||
           c == kOUmlCap || c == kSharpS;
}

struct CharacterSets {
    std::array<bool, 256> basic{};
    std::array<bool, 256> extended{};
};

const CharacterSets& Sets()
{
    static const CharacterSets sets = [] {
        CharacterSets s;
        const std::string_view basic =
            " 0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ':?,-+/().";
        for (char c : basic)
            s.basic[static_cast<unsigned char>(c)] = true;
        s.extended = s.basic;
        for (unsigned char c : {static_cast<unsigned char>('&'), static_cast<unsigned char>('%'),
                                static_cast<unsigned char>('$'), static_cast<unsigned char>('*'),
                                kUUmlCap, kUUml, kAUml, kAUmlCap, kOUml, kOUmlCap, kSharpS})
            s.extended[c] = true;
        return s;
    }();
    return sets;
}

// What the basic set makes of a character before filtering: the field-level replacements.
std::string_view BasicReplacement(unsigned char c)
{
    switch (c) {
    case '*': case '%': case '$': return {};
    case '&': return "+";
    case kUUmlCap: return "UE";
    case kUUml: return "ue";
    case kAUml: return "ae";
    case kOUml: return "oe";
    case kAUmlCap: return "AE";
    case kOUmlCap: return "OE";
    case kSharpS: return "SS";
    default: return {};
    }
}

// The document-level spelling of the German letters (capitals only capitalise the first letter).
std::string_view Transliteration(unsigned char c)
{
    switch (c) {
    case kUUml: return "ue";
    case kAUml: return "ae";
    case kOUml: return "oe";
    case kUUmlCap: return "Ue";
    case kAUmlCap: return "Ae";
    case kOUmlCap: return "Oe";
    case kSharpS: return "ss";
    default: return {};
    }
}

std::string_view Utf8Pair(unsigned char c)
{
    switch (c) {
    case kOUml: return "\xC3\xB6";
    case kOUmlCap: return "\xC3\x96";
    case kUUml: return "\xC3\xBC";
    case kUUmlCap: return "\xC3\x9C";
    case kAUml: return "\xC3\xA4";
    case kAUmlCap: return "\xC3\x84";
    case kSharpS: return "\xC3\x9F";
    default: return {};
    }
}

}  // namespace

std::size_t FindNonSepaCharacter(std::string_view utf8, bool extended, std::size_t& length)
{
    const auto& allowed = extended ? Sets().extended : Sets().basic;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            if (allowed[c])
                continue;
            length = 1;
            return i;
        }
        length = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
        length = std::min(length, utf8.size() - i);
        // The German letters are all U+00C4..U+00FC, two bytes starting with C3.
        if (length == 2 && c == 0xC3) {
            const auto latin1 = static_cast<unsigned char>(0xC0 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
            if (IsGermanLetter(latin1) && allowed[latin1]) {
                ++i;
                continue;
            }
        }
        return i;
    }
    return std::string_view::npos;
}

void AppendXmlEscaped(std::string& out, std::string_view text)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char* escape = nullptr;
        switch (text[i]) {
        case '&': escape = "&amp;"; break;
        case '<': escape = "&lt;"; break;
        case '>': escape = "&gt;"; break;
        case '"': escape = "&quot;"; break;
        default: continue;
        }
        out.append(text, start, i - start);
        out += escape;
        start = i + 1;
    }
    out.append(text, start, std::string_view::npos);
}

std::string XmlEscape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    AppendXmlEscaped(out, text);
    return out;
}

void NormalizeSepaTextInto(std::string& out, std::string_view text, bool extended, std::size_t maxLength)
{
    const auto& allowed = extended ? Sets().extended : Sets().basic;
    out.clear();
    auto keep = [&](unsigned char c) {
        if (allowed[c])
            out += static_cast<char>(c);
    };
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (!extended && (IsGermanLetter(c) || c == '*' || c == '&' || c == '%' || c == '$')) {
            for (char replaced : BasicReplacement(c))
                keep(static_cast<unsigned char>(replaced));
        } else {
            keep(c);
        }
    }
    if (maxLength != 0 && out.size() > maxLength)
        out.resize(maxLength);
    // Of the four escapes only "&" can remain (extended set): the others are never kept.
    if (out.find('&') != std::string::npos) {
        std::string kept;
        kept.swap(out);
        AppendXmlEscaped(out, kept);
    }
}

std::string NormalizeSepaText(std::string_view text, bool extended, std::size_t maxLength)
{
    std::string out;
    out.reserve(text.size() + 8);
    NormalizeSepaTextInto(out, text, extended, maxLength);
    return out;
}

void RestrictedIdentifierInto(std::string& out, std::string_view text)
{
    constexpr std::size_t kLongestId = 35;
    NormalizeSepaTextInto(out, text, false, 0);
    const std::size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos) {
        out.clear();
        return;
    }
    out.erase(0, first);
    if (out.size() > kLongestId)
        out.resize(kLongestId);
    out.erase(out.find_last_not_of(' ') + 1);
}

std::string RestrictedIdentifier(std::string_view text)
{
    std::string out;
    RestrictedIdentifierInto(out, text);
    return out;
}

std::string PrepareOutputChunk(std::string_view text, bool ensureLineEnd, bool keepGermanLetters)
{
    std::string out;
    out.reserve(text.size() + 2);
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (!keepGermanLetters && IsGermanLetter(c))
            out += Transliteration(c);
        else
            out += ch;
    }
    if (ensureLineEnd && (out.empty() || out.back() != '\n'))
        out += "\r\n";
    return out;
}

std::string EncodeGermanLettersUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    AppendConvertedText(out, text, true);
    return out;
}

void AppendConvertedText(std::string& out, std::string_view text, bool keepGermanLetters,
                         bool dropCrBeforeLf, char next)
{
    // Copy runs of plain bytes in one go; only high bytes and (when asked) CRs need a look.
    const char* data = text.data();
    const std::size_t size = text.size();
    std::size_t start = 0;
    for (std::size_t i = 0; i < size; ++i) {
        unsigned char c = static_cast<unsigned char>(data[i]);
        if (c < 0x80 && !(dropCrBeforeLf && c == '\r'))
            continue;
        if (c == '\r') {
            char following = i + 1 < size ? data[i + 1] : next;
            if (following != '\n')
                continue;
            out.append(data + start, i - start);
            start = i + 1;
            continue;
        }
        if (!IsGermanLetter(c))
            continue;
        out.append(data + start, i - start);
        out += keepGermanLetters ? Utf8Pair(c) : Transliteration(c);
        start = i + 1;
    }
    out.append(data + start, size - start);
}
