#pragma once
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "conversion/ConversionSettings.h"
#include "conversion/PainUpgrade.h"
#include "dta/Amount.h"
#include "dta/DateTime.h"
#include "mandates/Mandate.h"
#include "sepa/Instrument.h"
#include "sepa/OutputFormat.h"
#include "settings/SettingsToStore.h"

class CFileList;
class IRunInteraction;

// One file a run wrote, as the window's result list and the summary show it.
struct WrittenFile {
    std::string path;
    int payments = 0;
    // The sum per currency, in the order the currencies were met (a SEPA file: "EUR" only).
    std::vector<std::pair<std::string, Amount>> sums;
    // The EBICS order type the bank expects for the file: "CCT", "CDD", "CCC", ... or "AXZ".
    std::string orderType;
};

// What a run did, for its caller to store, report and ask.
struct ConversionResult {
    enum class End { Checks, Failed, Cancelled, Written };
    End end = End::Checks;
    std::vector<std::string> filesWritten;
    // The same files with their payments, sums and order types.
    std::vector<WrittenFile> written;
    int transactionsWritten = 0;
    Amount amountWritten;
    // What the caller stores, whatever the end: filled as far as the run got.
    SettingsToStore toStore;
    // A run that got to its end reports the files written (or that none could be written) and
    // offers to remove the converted files from the list; the caller asks (ClearListQuestion).
    std::string report;
    bool offerClearList = false;
    // Each account once, in the order the run met them.
    std::vector<FailedAccountCheck> failedAccountChecks;
    // Per pain file of the list: what was carried, changed and refused, per payment.
    std::vector<PainFileReport> painFiles;
};

// The EBICS order type of a SEPA file: CCT credit transfers, CDD core, CDB B2B and CD1 COR1
// direct debits; a container CCC, CDC, C2C or C1C.
std::string EbicsOrderType(Instrument instrument, DeliveryForm delivery);

// Per order type of the written files, one line: the files, their payments and sums, as
// "SEPA (CCT): 1 Datei, 3 Zahlungen, 1.234,56 EUR" and "Auslandszahlungen (AXZ): ...".
std::string WrittenFilesSummary(const std::vector<WrittenFile>& files);

// Turns the files of the list into SEPA output files in the settings' output folder. Every
// question and message goes through interaction; nothing is stored and the list stays as it is.
ConversionResult RunConversion(CFileList& files, MandateList& mandates, const ConversionSettings& settings,
                               IRunInteraction& interaction);

// The closing question of a run that offers to clear the list: its report, then whether the
// files are to be removed from the list.
std::string ClearListQuestion(const ConversionResult& result);
// Asks ClearListQuestion when the result offers it; Yes empties the list. true: emptied.
bool OfferToClearList(const ConversionResult& result, CFileList& files, IRunInteraction& interaction);

// Asked before a run writes a version German banks no longer take: the version's end of life,
// then whether to write it all the same. Yes goes on.
inline constexpr const char* kRetiredVersionGoOn = "Trotzdem erzeugen?";
std::string RetiredVersionQuestion(FormatVersion version, Direction direction);
// Whether an Ask text is that question (the command line answers it with a warning and goes on).
bool IsRetiredVersionQuestion(const std::string& text);

// "SALA", "GOVT", "CHAR", "CBFF" or empty for a DTAUS text key.
std::string PurposeCode(const std::string& textKey);

// The first free name folder/DTAnnnnn.xml (AXZnnnnn.xml for foreign payments); empty when the
// numbers are exhausted.
std::string MakeOutputFileName(const std::string& folder, const char* stem = "DTA");

// MakeIdPrefix, and also past the prefix this user's last run took (SETTINGS/MSGIDPREFIX of the
// application profile, read and written under its lock), so that no two runs share a prefix
// even within one second or with a pinned clock. When the profile cannot keep the prefix, eight
// random letters and digits follow it instead.
std::string ReserveIdPrefix(DateTime time, std::set<std::string>& usedPrefixes);
