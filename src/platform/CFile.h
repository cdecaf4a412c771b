#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// A file opened for reading, read in small blocks through a large buffer. Failures to open,
// read or seek raise CHvException with a German text naming the file. Only regular files are
// opened: a folder, FIFO or device is refused at once (it could block or never end).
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
    // Where the open file lives: two paths to one file give the same pair.
    std::uint64_t GetDevice() const { return device_; }
    std::uint64_t GetInode() const { return inode_; }

private:
    std::FILE* handle_ = nullptr;
    std::string path_;
    std::int64_t length_ = 0;
    std::int64_t position_ = 0;
    std::uint64_t device_ = 0;
    std::uint64_t inode_ = 0;
};

// The reason given when a path names something other than a regular file or folder.
extern const char* const kNotARegularFile;

// What makes two paths the same input: the same file (device and inode) or the same bytes.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::uint64_t contentHash = 0;   // FNV-1a over the bytes taken eight at a time

    bool SameInputAs(const FileIdentity& other) const
    {
        return (device == other.device && inode == other.inode) ||
               (size == other.size && contentHash == other.contentHash);
    }
};

// Reads the regular file at path once through; raises CHvException like OpenForReading.
FileIdentity IdentifyFile(const std::string& path);

// Reads the regular file at path whole when it holds at most maxBytes. A missing file, a folder,
// a FIFO or a device (which could block or never end) is refused without waiting on it, a
// larger file without reading it; message then says why in German, naming the file.
bool ReadInputFile(const std::string& path, std::uint64_t maxBytes, std::string& content, std::string& message);

// Whole-file helpers for small files (settings, mandate lists, fixtures).
bool ReadWholeFile(const std::string& path, std::string& content);
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
bool RegularFileExists(const std::string& path);

// Writes content as the whole file (created or replaced); false when that fails.
bool WriteWholeFile(const std::string& path, const std::string& content);
