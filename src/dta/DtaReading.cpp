/*
 * Shared by the DTAUS and DTAZV readers. RunReadFile opens the file and sets up the progress
 * display before handing over to the reader's Read. AppendBlock reads the fixed 128-byte blocks
 * that records are built from. CancelRequested is the checkpoint that Read calls inside its loops.
 */
#include "dta/DtaReading.h"

#include "dta/CDta.h"
#include "platform/CFile.h"
#include "ui/IRunInteraction.h"

namespace {

// Ends the phase on every way out of Read, exceptions included.
class ReadPhase {
public:
    ReadPhase(CFile& file, IProgress* progress) : file_(file), progress_(progress) {}
    ~ReadPhase()
    {
        file_.Close();
        if (progress_ != nullptr)
            progress_->Destroy();
    }
    ReadPhase(const ReadPhase&) = delete;
    ReadPhase& operator=(const ReadPhase&) = delete;

private:
    CFile& file_;
    IProgress* progress_;
};

}  // namespace

ReadOutcome RunReadFile(CDta& reader, CFile& file, const std::string& path, IRunInteraction* interaction,
                        const std::string& caption)
{
    reader.interaction = interaction;
    file.OpenForReading(path);
    reader.filePath = path;
    IProgress* progress = nullptr;
    // A display is requested only when an interaction exists to provide it. If Create fails,
    // reading goes on without one.
    if (file.GetLength() > kProgressFileLength && interaction != nullptr)
        progress = interaction->Progress();
    if (progress != nullptr && !progress->Create())
        progress = nullptr;
    if (progress != nullptr) {
        progress->SetCaption(caption);
        progress->SetStatus(path);
        progress->SetRange(file.GetLength());
    }
    // Created after the setup, so the file is closed and the display destroyed whether Read
    // returns or throws. An exception from OpenForReading leaves before the phase exists.
    ReadPhase phase(file, progress);
    return reader.Read(&file, progress);
}

std::size_t AppendBlock(CFile& file, std::string& record)
{
    std::size_t start = record.size();
    record.resize(start + kBlockLength);
    std::size_t got = file.Read(record.data() + start, kBlockLength);
    // Cuts the record back to what was read, so a short final block leaves no padding. The caller
    // compares the return value with kBlockLength.
    if (got < kBlockLength)
        record.resize(start + got);
    return got;
}

bool CancelRequested(IProgress* progress, IRunInteraction* interaction)
{
    if (progress == nullptr || !progress->CheckCancel())
        return false;
    if (interaction == nullptr)
        return true;
    return interaction->Ask("Wollen Sie die Verarbeitung abbrechen?", Buttons::YesNo) == Answer::Yes;
}
