#include "ui/CHvException.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

bool CHvException::GetErrorMessage(char* buffer, std::size_t size) const
{
    if (buffer == nullptr || size == 0)
        return true;
    std::size_t count = std::min(size - 1, message_.size());
    std::memcpy(buffer, message_.data(), count);
    buffer[count] = '\0';
    return true;
}

std::string FormatMessage(const char* format, int value)
{
    char text[512];
    std::snprintf(text, sizeof text, format, value);
    return text;
}
