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

namespace {

// Up to size of the file's first bytes into buffer; false when it cannot be opened or read.
bool ReadFirstBytes(const std::string& path, char* buffer, std::size_t size, std::size_t& got,
                    std::string* openError)
{
    got = 0;
    try {
        CFile file;
        file.OpenForReading(path);
        while (got < size) {
            std::size_t part = file.Read(buffer + got, size - got);
            if (part == 0)
                break;
            got += part;
        }
    } catch (const CHvException& failure) {
        if (openError != nullptr)
            *openError = failure.GetMessage();
        return false;
    }
    return true;
}

}  // namespace

bool LooksLikeXml(std::string_view firstBytes)
{
    if (firstBytes.starts_with("\xEF\xBB\xBF"))
        firstBytes.remove_prefix(3);
    const std::size_t first = firstBytes.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && firstBytes[first] == '<';
}

bool LooksLikeXmlFile(const std::string& path)
{
    char buffer[kDtaTypeProbeLength];
    std::size_t got = 0;
    return ReadFirstBytes(path, buffer, sizeof buffer, got, nullptr) && LooksLikeXml(std::string_view(buffer, got));
}

DtaFileType DetectDtaFileTypeOfFile(const std::string& path, std::string* openError)
{
    char buffer[kDtaTypeProbeLength];
    std::size_t got = 0;
    if (!ReadFirstBytes(path, buffer, sizeof buffer, got, openError))
        return DtaFileType::CannotOpen;
    return DetectDtaFileType(std::string_view(buffer, got));
}
