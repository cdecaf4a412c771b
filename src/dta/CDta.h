#pragma once
#include <cstdint>
#include <string>

class CFile;
class IProgress;
class IRunInteraction;

// The common base of the two readers and of the SEPA output file: read a file, write a file,
// count the orders. Results: 1 done, 0 failed, -1 cancelled by the user.
class CDta {
public:
    virtual ~CDta() = default;

    virtual int Write(const std::string& path, IProgress* progress, std::int64_t progressBase) = 0;
    virtual int Read(CFile* file, IProgress* progress) = 0;
    virtual int ReadFile(const std::string& path, IRunInteraction* parent) = 0;
    virtual int GetOrderCount() = 0;

    IProgress* progressWindow = nullptr;
    std::int64_t progressBase = 0;
    std::string filePath;
    CFile* file = nullptr;
    // Who answers the questions of a read or write (cancel, failure messages); may be null.
    IRunInteraction* interaction = nullptr;
};
