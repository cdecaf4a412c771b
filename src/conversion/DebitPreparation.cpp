/*
 * Turns the DTAUS orders of the file list into SEPA direct debits for one run. PrepareDebits
 * builds a CDebitPreparation, and its Prepare fixes the instrument and the two earliest collection
 * dates. It then builds one debit per order through LogicalFile, lets AddPainDebits add its debits
 * with the same dates, and hands all debits to the mandate data dialog. The creditor identifier is
 * asked once per ordering-party key and cached. End closes the progress window and, on any end but
 * Done, empties the debits and the mandates' marks.
 */
#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "conversion/CFileList.h"
#include "conversion/CollectionCalendar.h"
#include "conversion/PainRunSteps.h"
#include "conversion/RemittanceText.h"
#include "conversion/RunSettings.h"
#include "conversion/RunSteps.h"
#include "dta/CDtausPhy.h"
#include "mandates/MandateDataRequest.h"
#include "mandates/MatchMandate.h"
#include "ui/IRunInteraction.h"

namespace {

// Lengths must match, because the four-iterator std::equal returns false for ranges of different
// size; letters compare through tolower of the unsigned byte.
bool SameKeyIgnoringCase(const std::string& a, const std::string& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// The settings file holds at most this many characters of a creditor identifier.
constexpr std::size_t kStoredCreditorIdLength = 34;

// Holds the state of one preparation; Prepare sets both dates at its start, before any debit is
// built.
class CDebitPreparation {
public:
    CDebitPreparation(MandateList& mandates, RunContext& ctx, PreparedDebits& prepared)
        : mandates_(mandates), ctx_(ctx), prepared_(prepared), index_(mandates)
    {
    }

    StepEnd Prepare(CFileList& files);

private:
    StepEnd LogicalFile(CDtausLog& logical);
    std::optional<std::string> CreditorId(const std::string& partyName);
    std::string StoredCreditorId(const std::string& partyKey) const;
    StepEnd End(StepEnd end);

    MandateList& mandates_;
    RunContext& ctx_;
    PreparedDebits& prepared_;
    CMandateIndex index_;
    DateTime firstDate_;
    DateTime recurringDate_;
    // Keyed by CreditorIdKey of the party name, so two names with the same key share one answer.
    std::unordered_map<std::string, std::string> creditorIdCache_;
    // LogicalFile pushes one entry here with each debit it builds; the vector is also given to
    // AddPainDebits and then moved into the dialog request.
    std::vector<DebtorAccount> debtorAccounts_;
};

// Ends the preparation: on anything but Done no debit survives and no mandate stays marked.
StepEnd CDebitPreparation::End(StepEnd end)
{
    ctx_.progress.Close();
    if (end != StepEnd::Done) {
        prepared_.debits.clear();
        ClearUsedBy(mandates_);
    }
    return end;
}

StepEnd CDebitPreparation::Prepare(CFileList& files)
{
    const ConversionSettings& settings = ctx_.settings;
    ctx_.toStore.useFirstRemittanceLine = settings.useFirstRemittanceLine;
    // B2B is always taken over; COR1 only where the version allows it, otherwise a note is shown
    // and prepared_.instrument stays as it was.
    if (settings.debitInstrument == Instrument::B2B ||
        (settings.debitInstrument == Instrument::Cor1 && AllowsCor1(settings.format.version)))
        prepared_.instrument = settings.debitInstrument;
    else if (settings.debitInstrument == Instrument::Cor1)
        ctx_.interaction.Show(Cor1AsCoreNote(settings.format.version));
    // Example: Core in a version without one-day lead puts first debits 5 and recurring ones 2
    // collection days after the run start; every other case gives 1 day for both.
    const bool oneDayLead = prepared_.instrument != Instrument::Core || HasOneDayLead(settings.format.version);
    firstDate_ = EarliestCollectionDate(ctx_.runStart, DebitClass::FirstOrOneOff, oneDayLead);
    recurringDate_ = EarliestCollectionDate(ctx_.runStart, DebitClass::Recurring, oneDayLead);

    // Counts only DTAUS orders, for reserving; debits that AddPainDebits adds may grow the vectors
    // further.
    std::size_t orders = 0;
    for (const CFileEntry& entry : files.entries)
        if (const CDtausPhy* reader = entry.Dtaus())
            for (const auto& logical : reader->logicalFiles)
                orders += logical->orders.GetSize();
    prepared_.debits.reserve(orders);
    debtorAccounts_.reserve(orders);

    ctx_.progress.Open("Erzeuge SEPA-Strukturen");
    for (CFileEntry& entry : files.entries) {
        CDtausPhy* reader = entry.Dtaus();
        if (reader == nullptr)
            continue;
        for (auto& logical : reader->logicalFiles) {
            // The first logical file that does not end Done stops the whole preparation.
            StepEnd end = LogicalFile(*logical);
            if (end != StepEnd::Done)
                return End(end);
        }
    }
    if (StepEnd end = AddPainDebits(files, ctx_, firstDate_, recurringDate_, prepared_, debtorAccounts_);
        end != StepEnd::Done)
        return End(end);
    ctx_.progress.Close();

    MandateDataRequest request;
    request.transactions.reserve(prepared_.debits.size());
    for (const auto& debit : prepared_.debits)
        request.transactions.push_back(debit.get());
    request.debtorAccounts = std::move(debtorAccounts_);
    request.mandates = &mandates_;
    request.firstDate = firstDate_;
    request.recurringDate = recurringDate_;
    request.sortColumn = settings.useFirstRemittanceLine ? 5 : 0;
    // Only a confirmed dialog keeps the debits; a false answer counts as failure and clears them
    // through End.
    return End(ctx_.interaction.EditMandateData(request) ? StepEnd::Done : StepEnd::Failed);
}

// The preset of the creditor identifier dialog: what this run confirmed for the same key (the
// settings file compares keys without regard to case), else what the settings file holds.
std::string CDebitPreparation::StoredCreditorId(const std::string& partyKey) const
{
    const std::string& path = ctx_.settings.settingsFilePath;
    if (path.empty())
        return "";
    const auto& confirmed = ctx_.toStore.creditorIds;
    auto latest = std::find_if(confirmed.rbegin(), confirmed.rend(),
                               [&](const auto& entry) { return SameKeyIgnoringCase(entry.first, partyKey); });
    if (latest != confirmed.rend())
        return latest->second.substr(0, kStoredCreditorIdLength);
    return ReadStoredCreditorId(path, partyKey);
}

// Asked once per ordering party and run; nullopt: the dialog was cancelled.
std::optional<std::string> CDebitPreparation::CreditorId(const std::string& partyName)
{
    const std::string partyKey = CreditorIdKey(partyName);
    auto cached = creditorIdCache_.find(partyKey);
    if (cached != creditorIdCache_.end())
        return cached->second;
    std::string stored = StoredCreditorId(partyKey);
    IProgress* window = ctx_.progress.Window();
    // The progress window is hidden during the dialog; after a cancel it is not shown again, and
    // End closes it.
    if (window != nullptr)
        window->Hide();
    std::optional<std::string> answer = ctx_.interaction.AskCreditorId(partyName, stored);
    if (!answer)
        return std::nullopt;
    if (window != nullptr)
        window->Show();
    // Every answer is queued for storing; StoredCreditorId takes the latest one for the same key.
    ctx_.toStore.creditorIds.emplace_back(partyKey, *answer);
    creditorIdCache_[partyKey] = *answer;
    return answer;
}

StepEnd CDebitPreparation::LogicalFile(CDtausLog& logical)
{
    const DateTime requestedDate = ctx_.RequestedDate(logical.executionDate);
    std::optional<std::string> creditorId = CreditorId(logical.senderName);
    if (!creditorId)
        return StepEnd::Failed;
    logical.creditorId = *creditorId;

    const BankIds creditor = ctx_.AccountBankIds(logical.bankCode, logical.account, logical.senderName, true);
    if (creditor.bic.empty() || creditor.iban.empty())
        return StepEnd::Failed;
    const auto creditorData =
        std::make_shared<const SepaCreditor>(SepaCreditor{logical.senderName, creditor.iban, creditor.bic, *creditorId});
    const bool matchFirstLine = ctx_.settings.useFirstRemittanceLine;
    const auto reference =
        logical.reference.empty() ? nullptr : std::make_shared<const std::string>(logical.reference);
    for (std::size_t position = 0; position < logical.orders.GetSize(); ++position) {
        const CCrecord* order = logical.orders[position];
        auto owned = std::make_unique<CSepaTrans>();
        CSepaTrans& debit = *owned;
        SepaDebitData& data = debit.Debit();
        // A requested date earlier than firstDate_ is raised to it, whatever the class of the
        // debit.
        data.collectionDate = requestedDate < firstDate_ ? firstDate_ : requestedDate;
        // debit and data refer into the heap object, so they stay valid after ownership moves into
        // the list.
        prepared_.debits.push_back(std::move(owned));
        debtorAccounts_.push_back({order->bankCode, order->account});
        data.creditor = creditorData;
        debit.amount = order->amount;
        BankIds debtor =
            ctx_.AccountBankIds(order->bankCode, order->account, order->name, true, ctx_.settings.LeavesBicOut());
        debit.bic = std::move(debtor.bic);
        debit.iban = std::move(debtor.iban);
        // A debit whose bank data are missing is still completed; building stops after it.
        const bool determinable = (!debit.bic.empty() || ctx_.settings.LeavesBicOut()) && !debit.iban.empty();
        debit.name = order->name;
        debit.endToEndId = order->customerNumber;
        debit.remittanceInfo = JoinRemittanceLines(order->purposeLines);
        // firstLine stays null unless first-line matching is on; then an order without purpose
        // lines passes an empty line instead.
        static const std::string kNoLine;
        const std::string* firstLine = nullptr;
        if (matchFirstLine)
            firstLine = order->purposeLines.empty() ? &kNoLine : &order->purposeLines.front();
        index_.Match(debit, firstLine, ctx_.runStart);
        data.pmtInfReference = reference;
        if (ctx_.settings.releaseOrders && determinable)   // one that stops the run stays for the report
            logical.orders.ReleaseAt(position);
        // A false step ends the run as Cancelled, which takes precedence over a missing account on
        // the same debit.
        if (!ctx_.progress.Step(std::nullopt))
            return StepEnd::Cancelled;
        if (!determinable)
            return StepEnd::Failed;
    }
    return StepEnd::Done;
}

}  // namespace

StepEnd PrepareDebits(CFileList& files, MandateList& mandates, RunContext& ctx, PreparedDebits& prepared)
{
    CDebitPreparation preparation(mandates, ctx, prepared);
    return preparation.Prepare(files);
}
