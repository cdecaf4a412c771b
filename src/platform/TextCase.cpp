#include "platform/TextCase.h"

char ToLowerCp1252(char c)
{
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 'A' && byte <= 'Z')
        return static_cast<char>(byte + 32);
    // À–Þ except the multiplication sign; Š, Œ, Ž; Ÿ lies apart from its small letter.
    if (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7)
        return static_cast<char>(byte + 32);
    if (byte == 0x8A || byte == 0x8C || byte == 0x8E)
        return static_cast<char>(byte + 16);
    if (byte == 0x9F)
        return static_cast<char>(0xFF);
    return c;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ToLowerCp1252(a[i]) != ToLowerCp1252(b[i]))
            return false;
    return true;
}
