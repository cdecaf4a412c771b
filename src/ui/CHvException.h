#pragma once
#include <cstddef>
#include <stdexcept>
#include <string>

// Carries one of the program's German messages from where a failure is found to where the
// operation started. Raised by value and caught by reference; the text is the message shown.
class CHvException : public std::runtime_error {
public:
    explicit CHvException(const std::string& message)
        : std::runtime_error(message), message_(message) {}

    const std::string& GetMessage() const { return message_; }

    // Copies the message into a caller's buffer, always terminated, cut to the buffer size.
    bool GetErrorMessage(char* buffer, std::size_t size) const;

private:
    std::string message_;
};

// printf-style helper for the messages that carry a record number ("... (%d)!").
std::string FormatMessage(const char* format, int value);
