#pragma once
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

// Lines of standard input as they arrive, read in large blocks; a last line without line end
// counts too. A line longer than kMaxLineLength is not kept: its bytes are passed over up to the
// next line end and Next reports it as too long, so input without line ends cannot grow the
// buffer without bound.
class StdinLines {
public:
    static constexpr std::size_t kMaxLineLength = 4096;

    explicit StdinLines(std::FILE* input = stdin) : input_(input) {}

    // False at the end of the input. tooLong: the line was longer than kMaxLineLength (line
    // is then empty).
    bool Next(std::string_view& line, bool& tooLong)
    {
        tooLong = false;
        for (;;) {
            const char* begin = buffer_.data() + start_;
            const std::size_t held = buffer_.size() - start_;
            const void* newline = std::memchr(begin, '\n', held);
            const std::size_t length =
                newline != nullptr ? static_cast<std::size_t>(static_cast<const char*>(newline) - begin) : held;
            if (skipping_) {
                start_ += newline != nullptr ? length + 1 : length;
                if (newline != nullptr || atEnd_) {
                    skipping_ = false;
                    tooLong = true;
                    line = std::string_view();
                    return true;
                }
                Fill();
                continue;
            }
            if (length > kMaxLineLength) {
                skipping_ = true;
                continue;
            }
            if (newline != nullptr) {
                line = std::string_view(begin, length);
                start_ += length + 1;
                return true;
            }
            if (atEnd_) {
                if (held == 0)
                    return false;
                line = std::string_view(begin, held);
                start_ = buffer_.size();
                return true;
            }
            Fill();
        }
    }

private:
    void Fill()
    {
        buffer_.erase(0, start_);
        start_ = 0;
        const std::size_t kept = buffer_.size();
        buffer_.resize(kept + kBlock);
        const std::size_t got = std::fread(buffer_.data() + kept, 1, kBlock, input_);
        buffer_.resize(kept + got);
        atEnd_ = got == 0;
    }

    static constexpr std::size_t kBlock = 1 << 20;
    std::FILE* input_;
    std::string buffer_;
    std::size_t start_ = 0;
    bool atEnd_ = false;
    bool skipping_ = false;
};
