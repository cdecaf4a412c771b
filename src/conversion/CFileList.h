#pragma once
#include <memory>
#include <string>
#include <vector>

#include "conversion/AxzDocuments.h"
#include "dta/CDta.h"
#include "dta/DtaInfo.h"
#include "platform/CFile.h"

class CDtausPhy;
class CDtazv;
class CTrecord;
class IRunInteraction;

// One added input file with its reader, which the list owns until the entry is removed.
struct CFileEntry {
    std::string path;
    std::unique_ptr<CDta> reader;
    bool isDtazv = false;
    int count = 0;          // payments taken from the file
    int leftOut = 0;        // payments of the file that cannot be converted (other kind, not SEPA)
    std::string typeText;   // "DTAZV", "DTAUS (GK)" or "DTAUS (LK)"
    FileIdentity identity;  // a file already in the list is not added again

    CDtausPhy* Dtaus() const;   // null for a DTAZV entry
    CDtazv* Dtazv() const;      // null for a DTAUS entry
};

// What the list holds; the first file added decides.
enum class ListDirection { Empty, CreditTransfers, DirectDebits };

// The files of one conversion, all credit transfers or all direct debits, with the counters
// the main window shows. Shared by the command line and the desktop app.
class CFileList {
public:
    // Reads each path and adds what can be converted; every refusal is told through
    // interaction. Paths are handled in order; a Cancel stops the remaining ones.
    void AddFiles(const std::vector<std::string>& paths, IRunInteraction& interaction);
    void Remove(std::size_t index);
    void Clear();
    void RecountFiles();

    std::vector<CFileEntry> entries;
    ListDirection listDirection = ListDirection::Empty;
    unsigned ordererCount = 0;
    unsigned bankCount = 0;
    unsigned accountCount = 0;
    unsigned orderTotal = 0;
    // A file the reader refuses is told with the reader's own reason instead of the general
    // "no DTA file" message (the command line's choice; the window keeps the general one).
    bool tellReaderReason = false;
    // Payments of a DTAZV file that are no SEPA payments are kept for the foreign-payment
    // document (formats that have one) instead of being left out with a message; a file with
    // none for SEPA is then no refusal either. The classification lands in foreignFiles.
    bool keepForeignPayments = false;
    std::vector<CForeignFile> foreignFiles;

private:
    // Drops what cannot be converted; false when nothing is left (the message is shown).
    bool FilterDtaus(CDtausPhy& reader, int total, int& kept, IRunInteraction& interaction);
    bool FilterDtazv(CDtazv& reader, int total, int& kept, IRunInteraction& interaction);
};

// Shown after the path of a file that is already in the list (the same file or the same bytes).
inline constexpr const char* kAlreadyListed =
    "\nist bereits in der Liste (dieselbe Datei oder derselbe Inhalt) und wird nicht noch einmal hinzugefügt.";

// The countries of the SEPA area (exact two-letter codes, upper case).
bool IsSepaCountry(const std::string& code);

// A foreign payment becomes a SEPA credit transfer only in euro, with a valid IBAN and a BIC
// of the same SEPA country.
bool IsConvertiblePayment(const CTrecord& payment);

// Where each payment of a DTAZV file goes (SEPA, AXZ or refused, with the reasons and
// warnings), the reader's IBANs and BICs cleaned as the SEPA filter cleans them.
CForeignFile DtazvDestinations(CDtazv& reader);
// The same for the DTAZV information window, read afresh from the file (a list entry keeps only
// the payments of the SEPA file); empty when the file cannot be read.
std::vector<DtazvPaymentLine> DtazvPaymentLines(const std::string& path);
