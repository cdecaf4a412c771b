#pragma once
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

// A text of at most N characters held in place, for the short codes every transaction carries
// (purpose code), where a std::string would take 32 bytes for four characters.
// It reads as a std::string_view.
template <std::size_t N>
class ShortText {
    static_assert(N < 256);

public:
    ShortText() = default;
    ShortText(std::string_view text) { Assign(text); }   // NOLINT: converts like a string does
    ShortText(const char* text) : ShortText(std::string_view(text)) {}
    ShortText(const std::string& text) : ShortText(std::string_view(text)) {}

    std::string_view View() const { return std::string_view(chars_, length_); }
    operator std::string_view() const { return View(); }
    bool empty() const { return length_ == 0; }

    friend bool operator==(const ShortText& a, std::string_view b) { return a.View() == b; }
    friend std::ostream& operator<<(std::ostream& out, const ShortText& text) { return out << text.View(); }

private:
    // Longer texts are a fault of the caller: the codes are fixed by the formats.
    void Assign(std::string_view text)
    {
        assert(text.size() <= N);
        length_ = static_cast<std::uint8_t>(text.size() < N ? text.size() : N);
        text.copy(chars_, length_);
    }

    char chars_[N] = {};
    std::uint8_t length_ = 0;
};
