/*
 * Joins remittance lines into one text of at most 140 characters. The two joins differ only in
 * whether the text built so far is trimmed before each blank.
 */
#include "conversion/RemittanceText.h"

namespace {

bool IsWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

void TrimRight(std::string& text)
{
    while (!text.empty() && IsWhiteSpace(text.back()))
        text.pop_back();
}

void KeepFirst140(std::string& text)
{
    if (text.size() > 140)
        text.resize(140);
}

}  // namespace

std::string JoinRemittanceLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        // The text so far is trimmed before the blank is added, so "AB  " and "CD" become "AB CD".
        // A text that is still empty gets no leading blank.
        if (!text.empty()) {
            TrimRight(text);
            text += ' ';
        }
        text += line;
    }
    TrimRight(text);
    KeepFirst140(text);
    return text;
}

std::string JoinDtazvLines(const std::array<std::string, 4>& lines)
{
    std::string text = lines[0];
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // Nothing is trimmed here, so "AB  " and "CD" become "AB   CD". Empty leading lines add no
        // blank.
        if (!text.empty())
            text += ' ';
        text += lines[i];
    }
    TrimRight(text);
    KeepFirst140(text);
    return text;
}
