#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Where the bytes of a pain file come from: a regular file read piece by piece, or a text already
// in memory. Nothing else is opened: a folder, a named pipe or a device is refused before a read
// could block or run without end.
class CPainInput {
public:
    CPainInput() = default;
    ~CPainInput();
    CPainInput(const CPainInput&) = delete;
    CPainInput& operator=(const CPainInput&) = delete;

    // Opens path; false with the German reason in message when it cannot be read as a file.
    bool Open(const std::string& path, std::string& message);
    // Reads from text, which must outlive the input.
    void Assign(std::string_view text);

    // Up to size bytes into buffer; 0 at the end, -1 when reading failed.
    std::int64_t Read(char* buffer, std::size_t size);

private:
    int fd_ = -1;
    std::string_view text_;
    std::size_t textOffset_ = 0;
};

// Whether the first bytes of a file (all of it when atEnd) can begin a UTF-8 XML document: empty
// when they can, otherwise the German reason (empty file, compressed, UTF-16, binary ...).
std::string RefusalOfFirstBytes(std::string_view head, bool atEnd);
