#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// A file opened for reading, read in small blocks through a large buffer. Failures to open,
// read or seek raise CHvException with a German text naming the file.
class CFile {
public:
    CFile() = default;
    ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    void OpenForReading(const std::string& path);
    bool IsOpen() const { return handle_ != nullptr; }
    void Close();

    // Reads up to count bytes; returns the number read (0 at the end of the file).
    std::size_t Read(void* buffer, std::size_t count);
    void SeekToBegin();
    std::int64_t GetPosition() const;
    std::int64_t GetLength() const { return length_; }
    const std::string& GetPath() const { return path_; }

private:
    std::FILE* handle_ = nullptr;
    std::string path_;
    std::int64_t length_ = 0;
    std::int64_t position_ = 0;
};

// Whole-file helpers for small files (settings, mandate lists, fixtures).
bool ReadWholeFile(const std::string& path, std::string& content);
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);

// Writes content as the whole file (created or replaced); false when that fails.
bool WriteWholeFile(const std::string& path, const std::string& content);
