#pragma once
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "dta/Amount.h"
#include "dta/DateTime.h"
#include "mandates/Mandate.h"
#include "sepa/BatchBooking.h"
#include "sepa/Instrument.h"
#include "sepa/OutputFormat.h"
#include "settings/SettingsToStore.h"

class CFileList;
class IRunInteraction;

// The settings of one conversion as the caller read them: the options the main window or the
// command line chose and the values stored from before. The run changes none of them.
struct ConversionSettings {
    std::string outputFolder;
    std::string settingsFilePath;   // "Orbelin.INI": stored BICs, IBANs, creditor identifiers
    OutputFormat format;            // version None: none chosen
    BatchBooking batchBooking = BatchBooking::NotStated;
    // The scheme of direct debits; COR1 is honoured with version 2.7/2.8/2.9 only.
    Instrument debitInstrument = Instrument::Core;
    bool useFirstRemittanceLine = false;
    // SEPACONT/NOCRLF: container messages are hashed with LF line ends.
    bool hashWithoutCr = true;
    // The local clock; a pinned clock makes output reproducible.
    std::function<DateTime()> clock = [] { return DateTime::Now(); };
    // The folder selection offered when outputFolder is no folder; empty answer: none chosen.
    std::function<std::string()> browseForFolder;
    // When set, asked about the files written before the run reports success; a non-empty answer
    // (German) is shown and ends the run as failed. The files stay for inspection.
    std::function<std::string(const std::vector<std::string>& paths)> checkWritten;
    // Each read order is let go as soon as its payment is built, so that a large file is not
    // held twice. For a caller that converts its list once: the list keeps its files and counts
    // but no orders.
    bool releaseOrders = false;
};

// An account whose check digits failed but whose IBAN was formed all the same.
struct FailedAccountCheck {
    std::string bankCode;
    std::string account;
    std::string iban;
    std::string holder;   // the first holder the input names for it
};

// What a run did, for its caller to store, report and ask.
struct ConversionResult {
    enum class End { Checks, Failed, Cancelled, Written };
    End end = End::Checks;
    std::vector<std::string> filesWritten;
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
};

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

// COR1 ended in November 2017, when CORE took over its one-day lead: with a version that no
// longer knows it, a COR1 choice is written as CORE, and the run says so with this note.
std::string Cor1AsCoreNote(FormatVersion version);

// Remittance lines joined with one blank after trimming, at most 140 characters.
std::string JoinRemittanceLines(const std::vector<std::string>& lines);

// "SALA", "GOVT", "CHAR", "CBFF" or empty for a DTAUS text key.
std::string PurposeCode(const std::string& textKey);

// The first free name folder/DTAnnnnn.xml; empty when the numbers are exhausted.
std::string MakeOutputFileName(const std::string& folder);

// Business days of the collection calendar: weekends, 1 January, Good Friday, Easter Monday,
// 1 May, 25 and 26 December do not count. The start day itself never counts.
DateTime AddTargetDays(const DateTime& date, int days);
DateTime EasterSunday(int year);

enum class DebitClass { FirstOrOneOff, Recurring };
// The earliest collection date of a run started at start. oneDayLead: B2B, COR1 or version 3.x.
DateTime EarliestCollectionDate(const DateTime& start, DebitClass debitClass, bool oneDayLead);

// MakeIdPrefix, and also past the prefix this user's last run took (SETTINGS/MSGIDPREFIX of the
// application profile, read and written under its lock), so that no two runs share a prefix
// even within one second or with a pinned clock. When the profile cannot keep the prefix, eight
// random letters and digits follow it instead.
std::string ReserveIdPrefix(DateTime time, std::set<std::string>& usedPrefixes);
