#pragma once
#include <string>

// Replaces the content of path in one step: the text goes to a temporary file in the same
// folder, is flushed to disk and renamed over the old file, so readers see either the old or
// the new file, never a half-written one. An existing file keeps its owner, group and mode
// (when this process cannot give them to a new file, the file is written in place); a file this
// process may not write is refused even when its folder is writable. Returns false (and leaves
// the old file untouched) when any step fails.
bool ReplaceFileContent(const std::string& path, const std::string& content);

// Writes content as a new file at path the same way, but never replaces anything: when path
// exists (or appears meanwhile) nothing is written and existed is set. Returns true only when
// the file was created with the whole content.
bool WriteNewFileContent(const std::string& path, const std::string& content, bool& existed);

// Removes the temporary files ".NAME.tmpPID.N" that writers of this process's kind left in
// folder when they were killed before renaming them: only those of processes no longer alive,
// untouched for a minute.
// Returns how many were removed. Every writer above calls it for its folder.
int RemoveStaleReplacementFiles(const std::string& folder);

// Reads a file that may legitimately be missing. Returns false only when the file exists but
// could not be read; a missing file gives true and empty content with exists = false.
bool ReadFileIfPresent(const std::string& path, std::string& content, bool& exists);

// An exclusive advisory lock on the folder holding a file, held for the lifetime of the object.
// Writers of files in that folder take it so that read-modify-write cycles of several processes
// (or threads) do not overwrite each other's changes.
class CFolderLock {
public:
    explicit CFolderLock(const std::string& filePath);
    ~CFolderLock();
    CFolderLock(const CFolderLock&) = delete;
    CFolderLock& operator=(const CFolderLock&) = delete;
    bool IsLocked() const { return locked_; }

private:
    int fd_ = -1;
    bool locked_ = false;
};

// Folder part of a path ("." when it has none).
std::string FolderOf(const std::string& path);
