/*
 * Reads a physical DTAUS file. ReadRecord joins one or more blocks of kBlockLength into a record,
 * taking the number of blocks for a C-record from its length field. Read creates one CDtausLog per
 * logical file and lets each consume records until the end of the file or a cancel. Every
 * CHvException is caught there and turned into lastError with the result Failed. Once the whole
 * file has been read, the account and bank-code sums are grouped for display.
 */
#include "dta/CDtausPhy.h"

#include <cstring>
#include <memory>

#include "dta/DtaReading.h"
#include "dta/DtaText.h"
#include "ui/CHvException.h"
#include "ui/IProgress.h"

ReadOutcome CDtausPhy::ReadFile(const std::string& path, IRunInteraction* parent)
{
    return RunReadFile(*this, dtausFile, path, parent, "Lese DTAUS-Datei");
}

int CDtausPhy::GetOrderCount()
{
    // This counts the orders of every logical file read so far, including a partial one after a
    // cancel.
    std::size_t count = 0;
    for (const auto& logicalFile : logicalFiles)
        count += logicalFile->orders.GetSize();
    return static_cast<int>(count);
}

void CDtausPhy::UpdateProgress()
{
    if (readProgress_ != nullptr)
        readProgress_->SetPosition(file->GetPosition());
}

void CDtausPhy::CheckLastBlock(std::size_t got)
{
    // A short block means the file ends inside a record, and a NUL byte in the block means the
    // structure is broken.
    if (got < kBlockLength)
        throw CHvException("DTAUS-Dateilänge fehlerhaft!");
    if (std::memchr(currentRecord.data() + currentRecord.size() - kBlockLength, 0, kBlockLength))
        throw CHvException("DTAUS-Datei hat fehlerhaften Aufbau!");
}

bool CDtausPhy::ReadRecord()
{
    currentRecord.clear();
    std::size_t got = AppendBlock(*file, currentRecord);
    // Zero bytes read means a clean end of file, which callers decide about themselves.
    if (got == 0)
        return false;
    CheckLastBlock(got);
    std::int64_t blocks = 1;
    if (currentRecord[4] == 'C') {
        // The length field gives the number of extension parts: two share the second block,
        // four fill each further block.
        std::int64_t parts = (LeadingNumber(std::string_view(currentRecord).substr(0, 4)) - 187) / 29;
        blocks = parts <= 2 ? 2 : 2 + (parts - 2 + 3) / 4;
    }
    for (std::int64_t block = 1; block < blocks; ++block)
        CheckLastBlock(AppendBlock(*file, currentRecord));
    return true;
}

ReadOutcome CDtausPhy::Read(CFile* dtaFile, IProgress* progress)
{
    if (dtaFile == nullptr)
        return ReadOutcome::Failed;
    file = dtaFile;
    readProgress_ = progress;
    lastError.clear();
    try {
        file->SeekToBegin();
        // An empty file is rejected here, before any logical file is created.
        if (!ReadRecord())
            throw CHvException("DTAUS-Datei hat fehlerhaften Aufbau!");
        logicalFileCount = 0;
        orderCount = 0;
        logicalFiles.RemoveAll();
        CDtausLog::ReadResult result;
        do {
            result = logicalFiles[logicalFiles.Add(std::make_unique<CDtausLog>(this))]->Read();
        } while (result == CDtausLog::ReadResult::MoreRecords);
        if (result == CDtausLog::ReadResult::Cancelled)
            return ReadOutcome::Cancelled;
        // Grouping waits until after ParseERecord has compared the plain digit strings, because
        // grouped text would never match the E-record.
        for (auto& logicalFile : logicalFiles) {
            logicalFile->accountTotal = GroupThousands(logicalFile->accountTotal);
            logicalFile->bankCodeTotal = GroupThousands(logicalFile->bankCodeTotal);
        }
        return ReadOutcome::Done;
    } catch (const CHvException& failure) {
        lastError = failure.GetMessage();
        return ReadOutcome::Failed;
    }
}
