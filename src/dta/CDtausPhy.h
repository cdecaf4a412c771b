#pragma once
#include <string>

#include "dta/CDta.h"
#include "dta/CDtausLog.h"
#include "platform/CFile.h"

// One physical DTAUS file: a sequence of logical files. Read failures end as ReadOutcome::Failed with
// the message in lastError; the object then holds whatever was read and is not to be used.
class CDtausPhy : public CDta {
public:
    ReadOutcome Read(CFile* file, IProgress* progress) override;
    ReadOutcome ReadFile(const std::string& path, IRunInteraction* parent) override;
    int GetOrderCount() override;

    // Reads one record (one or more blocks) into currentRecord; false at the end of the file.
    bool ReadRecord();
    void UpdateProgress();
    IProgress* ReadProgress() const { return readProgress_; }

    CApCDtausLog logicalFiles;
    int logicalFileCount = 0;   // logical files whose E-record was read
    int orderCount = 0;         // C-records of those logical files
    std::string lastError;
    std::string currentRecord;
    CFile dtausFile;            // the file ReadFile opens

private:
    void CheckLastBlock(std::size_t got);

    IProgress* readProgress_ = nullptr;
};
