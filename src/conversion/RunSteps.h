#pragma once
// The parts a conversion run is made of, shared by its credit and direct-debit paths.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "conversion/ConversionSettings.h"
#include "conversion/SepaGrouping.h"
#include "mandates/Mandate.h"
#include "settings/BankOverrides.h"
#include "settings/SettingsToStore.h"

class CDtausLog;
class CFileList;
class IRunInteraction;
class IProgress;

// The progress display of one phase of a run; a run of 100 orders or fewer shows none.
class CRunProgress {
public:
    CRunProgress(IRunInteraction& interaction, std::int64_t orderTotal);
    ~CRunProgress() { Close(); }
    CRunProgress(const CRunProgress&) = delete;
    CRunProgress& operator=(const CRunProgress&) = delete;

    void Open(const char* caption);
    void Close();
    // The display as the BIC lookup takes it: it may take it down for its dialog.
    IProgress*& Window() { return window_; }
    // One more transaction built. fileCount, when given, is shown whenever it has changed.
    // false: the user pressed cancel and confirmed it.
    bool Step(std::optional<std::size_t> fileCount);

private:
    IRunInteraction& interaction_;
    std::int64_t orderTotal_;
    IProgress* window_ = nullptr;
    std::int64_t position_ = 0;
    std::size_t shownFileCount_ = static_cast<std::size_t>(-1);
};

// Accounts converted although their check digits failed: each once, in the order the run met them.
class CFailedAccountChecks {
public:
    explicit CFailedAccountChecks(std::vector<FailedAccountCheck>& list) : list_(list) {}
    void Add(const std::string& bankCode, const std::string& account, const std::string& iban,
             const std::string& holder)
    {
        if (seen_.insert(bankCode + "#" + account).second)
            list_.push_back({bankCode, account, iban, holder});
    }

private:
    std::vector<FailedAccountCheck>& list_;
    std::unordered_set<std::string> seen_;
};

// What every part of one run shares.
struct RunContext {
    const ConversionSettings& settings;
    IRunInteraction& interaction;
    CRunProgress& progress;
    DateTime runStart;
    SettingsToStore& toStore;
    CFailedAccountChecks& failedAccountChecks;
    CBankOverrides& bankOverrides;   // read from the settings file once, at the start of the run

    // An execution date after the run start, else today.
    DateTime RequestedDate(const DateTime& executionDate) const
    {
        return executionDate > runStart ? executionDate : runStart.DatePart();
    }
    // BIC and IBAN of an account; withProgress lets the BIC dialog take the progress display down.
    // holder: the account's holder as the input names it, for the report of a failed check.
    // bicLeftOut: a counterparty's account in an IBAN-only run; a missing BIC is asked for by nobody.
    BankIds AccountBankIds(const std::string& bankCode, const std::string& account, const std::string& holder,
                           bool withProgress, bool bicLeftOut = false);
};

enum class StepEnd { Done, Failed, Cancelled };

// The direct debits of the list, prepared for grouping: creditor identifiers asked once per
// ordering party (and handed to ctx.toStore), BICs and IBANs derived, collection dates raised to
// the earliest, mandates matched, the mandate data completed by the person. Anything but Done
// leaves no debit and no mandate marked.
struct PreparedDebits {
    Instrument instrument = Instrument::Core;
    std::vector<std::unique_ptr<CSepaTrans>> debits;
};
StepEnd PrepareDebits(CFileList& files, MandateList& mandates, RunContext& ctx, PreparedDebits& prepared);
