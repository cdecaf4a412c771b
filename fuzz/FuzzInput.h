#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <unistd.h>

#include "platform/CFile.h"

// The readers take a path, as in the program; each input goes to one file per process, in
// memory-backed /dev/shm when there is one.
inline const std::string& FuzzInputFile(const char* name)
{
    static const std::string path = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                                    "/orbelin-" + name + "-" + std::to_string(getpid());
    return path;
}

inline const std::string& WriteFuzzInput(const char* name, const std::uint8_t* data, std::size_t size)
{
    const std::string& path = FuzzInputFile(name);
    if (!WriteWholeFile(path, std::string(reinterpret_cast<const char*>(data), size)))
        __builtin_trap();
    return path;
}
