#pragma once
#include <string>
#include <string_view>

// Plain 8-bit text in and out: the files hold Windows-1252 bytes, which no converter may touch.
#ifndef SI_NO_CONVERSION
#define SI_NO_CONVERSION
#endif
// Our own name comparison needs the template bodies, not only the library's prebuilt types.
#ifndef SI_IMPLEMENTATION
#define SI_IMPLEMENTATION
#endif
#include <SimpleIni.h>

// Section and key names in INI files compare without regard to case, also for the accented
// letters of Windows-1252 (a CREDIT key may hold "Müller"), which the parser's own ASCII-only
// comparison would miss.
inline unsigned char FoldCp1252(unsigned char ch)
{
    if (ch >= 'A' && ch <= 'Z')
        return static_cast<unsigned char>(ch + 0x20);
    if (ch >= 0xC0 && ch <= 0xDE && ch != 0xD7)
        return static_cast<unsigned char>(ch + 0x20);
    switch (ch) {
    case 0x8A: return 0x9A;   // Š
    case 0x8C: return 0x9C;   // Œ
    case 0x8E: return 0x9E;   // Ž
    case 0x9F: return 0xFF;   // Ÿ
    default: return ch;
    }
}

// Appends the case-folded form of text to out.
inline void AppendFolded(std::string& out, std::string_view text)
{
    for (char ch : text)
        out.push_back(static_cast<char>(FoldCp1252(static_cast<unsigned char>(ch))));
}

struct Cp1252NoCaseLess {
    bool operator()(const char* left, const char* right) const
    {
        for (; *left && *right; ++left, ++right) {
            int diff = FoldCp1252(static_cast<unsigned char>(*left)) -
                       FoldCp1252(static_cast<unsigned char>(*right));
            if (diff != 0)
                return diff < 0;
        }
        return *right != 0;
    }
};

// Bytes are kept as they are (no code-page conversion); duplicate keys are kept so that the
// first one in the file wins, as the Windows functions read it.
using IniDocument = CSimpleIniTempl<char, Cp1252NoCaseLess, SI_ConvertA<char>>;

// Names and values are single lines; these tell whether a text can be written without
// changing the structure of the file.
inline bool IsOneLine(std::string_view text)
{
    return text.find_first_of("\r\n") == std::string_view::npos &&
           text.find('\0') == std::string_view::npos;
}
