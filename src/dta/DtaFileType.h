#pragma once
#include <string>
#include <string_view>

// What the first bytes of a file say it is. The file list and the command line decide with
// this which reader to create.
enum class DtaFileType { NotDta, Dtaus, Dtazv, CannotOpen };

// Number of leading bytes the decision needs.
constexpr std::size_t kDtaTypeProbeLength = 261;

DtaFileType DetectDtaFileType(std::string_view firstBytes);
// Reads only the first bytes of the file. CannotOpen when it cannot be opened or read; the
// platform's German reason then goes to openError when given.
DtaFileType DetectDtaFileTypeOfFile(const std::string& path, std::string* openError = nullptr);

// Whether a file that is no DTA file begins like an XML document (a pain file): after a UTF-8
// byte order mark and blanks comes "<". The pain reader decides what it is.
bool LooksLikeXml(std::string_view firstBytes);
bool LooksLikeXmlFile(const std::string& path);
