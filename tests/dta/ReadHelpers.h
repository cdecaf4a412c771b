#pragma once
#include <memory>
#include <optional>
#include <string>

#include "dta/CDtausPhy.h"
#include "dta/CDtazv.h"
#include "support/TestSupport.h"
#include "ui/CHvException.h"

// Writes the bytes to a file and reads it with a fresh reader.
struct DtausRead {
    std::optional<ReadOutcome> result;   // none when the reader raised
    std::unique_ptr<CDtausPhy> reader = std::make_unique<CDtausPhy>();
};

inline DtausRead ReadDtausBytes(const std::string& bytes, IRunInteraction* interaction = nullptr)
{
    TempDir dir;
    dir.Write("file.dta", bytes);
    DtausRead read;
    read.result = read.reader->ReadFile(dir.File("file.dta"), interaction);
    return read;
}

struct DtazvRead {
    std::optional<ReadOutcome> result;   // none when the reader raised
    std::string failure;   // message of a raised CHvException
    std::unique_ptr<CDtazv> reader = std::make_unique<CDtazv>();
};

inline DtazvRead ReadDtazvBytes(const std::string& bytes, IRunInteraction* interaction = nullptr)
{
    TempDir dir;
    dir.Write("file.dtazv", bytes);
    DtazvRead read;
    try {
        read.result = read.reader->ReadFile(dir.File("file.dtazv"), interaction);
    } catch (const CHvException& failure) {
        read.failure = failure.GetMessage();
    }
    return read;
}
