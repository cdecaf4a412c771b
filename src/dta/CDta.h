#pragma once
#include <string>

class CFile;
class IProgress;
class IRunInteraction;

// How reading a DTA file ended.
enum class ReadOutcome {
    Done,        // the whole file was read
    Failed,      // the file is no valid DTA file (DTAUS: the reason is in lastError)
    Cancelled,   // the user stopped the reading
};

// The common base of the two readers: read a file, count its orders.
class CDta {
public:
    virtual ~CDta() = default;

    virtual ReadOutcome Read(CFile* file, IProgress* progress) = 0;
    virtual ReadOutcome ReadFile(const std::string& path, IRunInteraction* parent) = 0;
    virtual int GetOrderCount() = 0;

    std::string filePath;   // the file last given to ReadFile
    CFile* file = nullptr;
    // Who answers the questions of a read (cancel, failure messages); may be null.
    IRunInteraction* interaction = nullptr;
};
