#include "dta/DtaFileType.h"

#include "dta/DtaText.h"
#include "platform/CFile.h"
#include "ui/CHvException.h"

DtaFileType DetectDtaFileType(std::string_view firstBytes)
{
    if (firstBytes.size() < kDtaTypeProbeLength)
        return DtaFileType::NotDta;
    // A DTAUS file must show a C-record right after the A-record; an A- and E-record alone
    // are not taken for a payment file.
    if (firstBytes.substr(0, 5) == "0128A" && IsAllDigits(firstBytes.substr(128, 4)) &&
        firstBytes[132] == 'C')
        return DtaFileType::Dtaus;
    if (firstBytes.substr(0, 5) == "0256Q" && firstBytes.substr(256, 5) == "0768T")
        return DtaFileType::Dtazv;
    return DtaFileType::NotDta;
}

DtaFileType DetectDtaFileTypeOfFile(const std::string& path, std::string* openError)
{
    char buffer[kDtaTypeProbeLength];
    std::size_t got = 0;
    try {
        CFile file;
        file.OpenForReading(path);
        while (got < sizeof buffer) {
            std::size_t part = file.Read(buffer + got, sizeof buffer - got);
            if (part == 0)
                break;
            got += part;
        }
    } catch (const CHvException& failure) {
        if (openError != nullptr)
            *openError = failure.GetMessage();
        return DtaFileType::CannotOpen;
    }
    return DetectDtaFileType(std::string_view(buffer, got));
}
