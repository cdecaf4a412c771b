/*
 * Feeds the payments read from pain files into the run and reports what became of each one.
 * BuildPainCredits moves credit transfers into the grouping's credit blocks. AddPainDebits first
 * settles one instrument for all files and then moves direct debits into PreparedDebits. Both take
 * each payment out of its CPainBlock and leave a raw pointer in the payment's report entry, found
 * through reportIndex. CompletePainReports has to run after writing: it follows that pointer to
 * the written file, copies the file's name and new ids, clears the pointer and hands the report
 * on. AddChange records each kind of change once per payment.
 */
#include "conversion/PainUpgrade.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "conversion/CFileList.h"
#include "conversion/PainReader.h"
#include "conversion/PainRunSteps.h"
#include "mandates/MandateDataRequest.h"
#include "sepa/CDtaSepa.h"
#include "ui/IRunInteraction.h"

namespace {

void AddChange(PainPaymentReport& payment, const char* kind)
{
    // Compares by content, so a kind added again from another step stays listed once and
    // ChangeCounts counts each payment once per kind.
    if (std::find(payment.changes.begin(), payment.changes.end(), kind) == payment.changes.end())
        payment.changes.push_back(kind);
}

bool IsGermanIban(const std::string& iban)
{
    // Only the length and the country are looked at. A German IBAN is "DE", two check digits, an
    // 8-digit bank code and a 10-digit account, which GermanAccount slices below.
    return iban.size() == 22 && iban.starts_with("DE");
}

// Bank code and account of a German IBAN (leading zeros of the account dropped); empty otherwise.
DebtorAccount GermanAccount(const std::string& iban)
{
    if (!IsGermanIban(iban))
        return {};
    // The account is the last ten characters, from position 12 on.
    std::string account = iban.substr(12);
    // When the account is all zeros, find_first_not_of gives npos and the min keeps one character,
    // so "0000000000" becomes "0" while "0001234567" becomes "1234567".
    account.erase(0, std::min(account.find_first_not_of('0'), account.size() - 1));
    return {iban.substr(4, 8), account};
}

// The BIC of a German IBAN's bank, as the run finds BICs; empty when there is none or the IBAN
// is no German one.
std::string BicOfGermanIban(RunContext& ctx, const std::string& iban, const std::string& holder, bool bicLeftOut)
{
    const DebtorAccount account = GermanAccount(iban);
    // An empty bank code means GermanAccount refused the IBAN, so no lookup is made.
    if (account.bankCode.empty())
        return "";
    return ctx.AccountBankIds(account.bankCode, account.account, holder, true, bicLeftOut).bic;
}

// A counterparty without BIC gets the one of its German IBAN's bank, or goes IBAN-only; false when
// it has none and the target version requires one.
bool CompleteBic(RunContext& ctx, CSepaTrans& payment, PainPaymentReport& report)
{
    // A BIC already given is kept, and none is derived when the settings leave BICs out.
    if (!payment.bic.empty() || ctx.settings.LeavesBicOut())
        return true;
    payment.bic = BicOfGermanIban(ctx, payment.iban, payment.name, true);
    // Both outcomes are noted on the payment: an empty result means it goes IBAN-only, anything
    // else means the BIC was derived.
    AddChange(report, payment.bic.empty() ? PainChange::kBicLeftOut : PainChange::kBicDerived);
    // The payment fails only when no BIC was found and the target version does not allow IBAN-only
    // payments.
    return !payment.bic.empty() || AllowsIbanOnly(ctx.settings.format.version);
}

}  // namespace

int PainFileReport::Carried() const
{
    // A payment counts as carried when it was not refused, whether or not it was written later.
    return static_cast<int>(std::count_if(payments.begin(), payments.end(),
                                          [](const PainPaymentReport& payment) { return !payment.refused; }));
}

int PainFileReport::Refused() const
{
    // Every payment is either carried or refused, so refused is the rest: with 5 payments and 4
    // carried, this gives 1.
    return static_cast<int>(payments.size()) - Carried();
}

std::map<std::string, int> PainFileReport::ChangeCounts() const
{
    // A std::map returns the kinds sorted by text, so Text lists the changes in that order and not
    // in the order they occurred.
    std::map<std::string, int> counts;
    for (const PainPaymentReport& payment : payments)
        for (const std::string& change : payment.changes)
            ++counts[change];
    return counts;
}

std::string PainFileReport::Text() const
{
    // For example: "a.xml (pain.001.001.03, Container): 3 Zahlung(en) übernommen, 1 abgelehnt."
    std::string text = path + " (" + schema + (container ? ", Container" : "") + "): " + std::to_string(Carried()) +
                       " Zahlung(en) übernommen, " + std::to_string(Refused()) + " abgelehnt.";
    if (!oldMsgIds.empty()) {
        text += "\n Bisherige MsgId:";
        for (const std::string& id : oldMsgIds)
            text += " " + id;
    }
    // Refused payments and payments that were never written are skipped. The rest are grouped by
    // their old id, so an old block that was split shows as "PmtInfId X -> A, B".
    std::map<std::string, std::string> newIds;   // old PmtInfId → new ones
    for (const PainPaymentReport& payment : payments) {
        if (payment.refused || payment.newPmtInfId.empty())
            continue;
        std::string& ids = newIds[payment.oldPmtInfId];
        // Each new id is appended at most once per old id, joined by ", ".
        if (ids.find(payment.newPmtInfId) == std::string::npos)
            ids += (ids.empty() ? "" : ", ") + payment.newPmtInfId;
    }
    for (const auto& [old, now] : newIds)
        text += "\n PmtInfId " + (old.empty() ? std::string("(ohne)") : old) + " -> " + now;
    for (const auto& [kind, count] : ChangeCounts())
        text += "\n Geändert (" + std::to_string(count) + "x): " + kind;
    // Refused payments come last, in input order, each with its line, its reference or "ohne
    // Referenz", and its reason.
    for (const PainPaymentReport& payment : payments)
        if (payment.refused)
            text += "\n Abgelehnt: Zeile " + std::to_string(payment.line) + ", " +
                    (payment.endToEndId.empty() ? std::string("ohne Referenz") : payment.endToEndId) + ": " +
                    payment.reason;
    return text;
}

StepEnd BuildPainCredits(CPainReader& reader, RunContext& ctx, CSepaGrouping& grouping, bool& needIbanOnly)
{
    for (CPainBlock& block : reader.blocks) {
        // The block's own BIC is used first. Otherwise it is derived from a German IBAN, and
        // without one the whole step fails.
        BankIds own{block.bic, block.iban};
        if (own.bic.empty())
            own.bic = BicOfGermanIban(ctx, block.iban, block.name, false);
        if (own.bic.empty())
            return StepEnd::Failed;
        // RequestedDate may move the block's date. When it does, every payment of the block is
        // marked with kDateRaised below.
        const DateTime date = ctx.RequestedDate(block.date);
        // The BIC keys the bank as the bank code does for DTA files.
        const CreditOrigin origin{block.name, own.bic, block.iban, date};
        // Blocks from several files or blocks that share name, BIC, IBAN and date end up in one
        // target block. The lambda supplies the ordering side's bank ids from own.
        CPaymentInf& target = grouping.CreditBlock(origin, [&] { return own; });
        // Cleared so the written file gets new PmtInfIds; the old ones are only kept in the
        // report.
        target.pmtInfId.clear();   // new ids; the old ones are named in the report
        // The input's batch booking is used only when the settings state none; a setting always
        // wins.
        if (block.batchBooking != BatchBooking::NotStated && ctx.settings.batchBooking == BatchBooking::NotStated)
            target.batchBooking = block.batchBooking;
        for (std::size_t i = 0; i < block.payments.size(); ++i) {
            std::unique_ptr<CSepaTrans>& payment = block.payments[i];
            // reportIndex[i] links this payment to its own entry in the file's report.
            PainPaymentReport& report = reader.report.payments[block.reportIndex[i]];
            if (!(date == block.date))
                AddChange(report, PainChange::kDateRaised);
            if (!CompleteBic(ctx, *payment, report))
                return StepEnd::Failed;
            // Only ever set, never reset, so one payment without a BIC in any file makes the whole
            // output IBAN-only.
            needIbanOnly = needIbanOnly || payment->bic.empty();
            // The pointer returned by AddTransaction is what CompletePainReports later follows to
            // the written file.
            report.built = target.AddTransaction(std::move(payment));
            if (!ctx.progress.Step(grouping.Files().GetSize()))
                return StepEnd::Cancelled;
        }
        // Removes the entries that are now empty after their payments were moved out.
        block.payments.clear();
    }
    return StepEnd::Done;
}

StepEnd AddPainDebits(CFileList& files, RunContext& ctx, const DateTime& firstDate, const DateTime& recurringDate,
                      PreparedDebits& prepared, std::vector<DebtorAccount>& accounts)
{
    // One instrument per run: the files' own, COR1 as CORE where the target no longer knows it.
    std::optional<Instrument> instrument;
    // First pass over all blocks of all pain files. Every block must map to the same instrument,
    // so a CORE block next to a COR1 block passes only when COR1 is mapped to CORE.
    for (const CFileEntry& entry : files.entries)
        if (const CPainReader* reader = entry.Pain())
            for (const CPainBlock& block : reader->blocks) {
                Instrument own = block.instrument;
                if (own == Instrument::Cor1 && !AllowsCor1(ctx.settings.format.version))
                    own = Instrument::Core;
                if (instrument && *instrument != own) {
                    ctx.interaction.Show("Die pain-Dateien enthalten Lastschriften verschiedener Arten (CORE und "
                                         "B2B); bitte jede Art für sich umwandeln.");
                    return StepEnd::Failed;
                }
                instrument = own;
            }
    // No pain block in the list: prepared is left untouched.
    if (!instrument)
        return StepEnd::Done;
    // Debits from DTAUS files already prepared set the instrument, and pain debits must match it.
    if (!prepared.debits.empty() && *instrument != prepared.instrument) {
        ctx.interaction.Show("Die pain-Dateien enthalten Lastschriften einer anderen Art als die DTAUS-Dateien; "
                             "bitte getrennt umwandeln.");
        return StepEnd::Failed;
    }
    prepared.instrument = *instrument;
    for (CFileEntry& entry : files.entries) {
        CPainReader* reader = entry.Pain();
        if (reader == nullptr)
            continue;
        for (CPainBlock& block : reader->blocks) {
            std::string creditorBic = block.bic;
            if (creditorBic.empty())
                creditorBic = BicOfGermanIban(ctx, block.iban, block.name, false);
            if (creditorBic.empty())
                return StepEnd::Failed;
            for (std::size_t i = 0; i < block.payments.size(); ++i) {
                std::unique_ptr<CSepaTrans>& payment = block.payments[i];
                PainPaymentReport& report = reader->report.payments[block.reportIndex[i]];
                SepaDebitData& data = payment->Debit();
                // The creditor is held as a shared const object, so a copy carrying the BIC
                // replaces the pointer. Other payments that share the old creditor keep it.
                if (data.creditor->bic != creditorBic) {
                    SepaCreditor creditor = *data.creditor;
                    creditor.bic = creditorBic;
                    data.creditor = std::make_shared<const SepaCreditor>(std::move(creditor));
                }
                // Debits that follow an earlier one of the same mandate may use the recurring
                // date; all others must wait until firstDate.
                const DateTime& earliest = FollowsEarlierDebit(data.sequenceType) ? recurringDate : firstDate;
                if (data.collectionDate < earliest) {
                    data.collectionDate = earliest;
                    AddChange(report, PainChange::kDateRaised);
                }
                if (!CompleteBic(ctx, *payment, report))
                    return StepEnd::Failed;
                // One entry per pain debit. For a non-German IBAN this entry is empty.
                accounts.push_back(GermanAccount(payment->iban));
                // The pointer is taken before the move: moving the unique_ptr hands over ownership
                // but the object stays where it is.
                report.built = payment.get();
                prepared.debits.push_back(std::move(payment));
                // No file count is known yet for debits, so the step passes nullopt.
                if (!ctx.progress.Step(std::nullopt))
                    return StepEnd::Cancelled;
            }
            block.payments.clear();
        }
    }
    return StepEnd::Done;
}

void CompletePainReports(CFileList& files, const CApCDtaSepa& output, const std::vector<std::string>& names,
                         OutputFormat format, std::vector<PainFileReport>& reports)
{
    // Output files are matched to names by index. A name list cut short, for example by a
    // cancelled write, only covers its first entries.
    std::map<const CDtaSepa*, std::string> fileNames;
    for (std::size_t i = 0; i < output.GetSize() && i < names.size(); ++i)
        fileNames[output[i]] = names[i];
    const bool iso2019 = format.UsesIso2019Messages();
    for (CFileEntry& entry : files.entries) {
        CPainReader* reader = entry.Pain();
        if (reader == nullptr)
            continue;
        PainFileReport& report = reader->report;
        // The direction is taken from the schema of the file's first document.
        const bool credit = report.schema.starts_with("pain.001");
        for (PainPaymentReport& payment : report.payments) {
            if (payment.refused)
                continue;
            // Writing 2019 messages from an older input changes the BIC tag, and for credit
            // transfers also the form of the execution date.
            if (iso2019 && !payment.sourceIso2019) {
                if (payment.hadBic)
                    AddChange(payment, PainChange::kBicfi);
                if (credit)
                    AddChange(payment, PainChange::kExecutionDateChoice);
            }
            if (payment.cor1 && !AllowsCor1(format.version))
                AddChange(payment, PainChange::kCor1AsCore);
            // The chain leads from the payment to its block, then to the block's owner (which
            // carries the MsgId), then to that owner's owner, the output file named in fileNames.
            if (payment.built != nullptr && payment.built->owner != nullptr &&
                payment.built->owner->owner != nullptr) {
                const CPaymentInf& block = *payment.built->owner;
                auto name = fileNames.find(block.owner->owner);
                // Payments of files that were not written keep an empty file and empty new ids.
                if (name != fileNames.end() && !name->second.empty()) {
                    payment.file = name->second;
                    payment.newMsgId = block.owner->msgId;
                    payment.newPmtInfId = block.pmtInfId;
                }
            }
            // Cleared so no report keeps a pointer into the run's output after this.
            payment.built = nullptr;
        }
        // The report is moved out, so the reader's own report is left empty afterwards.
        reports.push_back(std::move(report));
    }
}
