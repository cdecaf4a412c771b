#include "cli/ClockOption.h"

#include <cctype>
#include <cstddef>

// Exactly JJJJ-MM-TTTHH:MM:SS: a pinned clock that is read loosely would pin another moment.
std::optional<DateTime> ParseNow(const std::string& text)
{
    static const char kShape[] = "0000-00-00T00:00:00";
    if (text.size() != sizeof kShape - 1)
        return std::nullopt;
    for (std::size_t i = 0; i < text.size(); i += 1) {
        const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
        if (kShape[i] == '0' ? !digit : text[i] != kShape[i])
            return std::nullopt;
    }
    auto number = [&](std::size_t position, std::size_t length) {
        return std::stoi(text.substr(position, length));
    };
    DateTime now(number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2), number(17, 2));
    if (!now.IsValid())
        return std::nullopt;
    return now;
}
