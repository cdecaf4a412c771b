/*
 * Runs one conversion of the listed files into SEPA files. CConversionRun checks the list and the
 * settings, asks about files that were already converted, builds the payments into a CSepaGrouping
 * as direct debits or as credits (DTAZV, DTAUS or pain, per entry), writes each grouped file under
 * a free name, completes the pain reports and fills the result. The run's start time, the output
 * folder and the IBAN-only flag set while building are shared between these steps. The free
 * functions supply order types, a summary of the written files, purpose codes, file names and a
 * message id prefix that is kept in the profile across runs.
 */
#include "conversion/RunConversion.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <utility>

#include "conversion/AxzDocuments.h"
#include "conversion/CFileList.h"
#include "conversion/ConversionHistory.h"
#include "conversion/PainReader.h"
#include "conversion/PainRunSteps.h"
#include "conversion/RemittanceText.h"
#include "conversion/RunSteps.h"
#include "conversion/SepaGrouping.h"
#include "dta/CDtausPhy.h"
#include "dta/CDtazv.h"
#include "dta/FormatAmount.h"
#include "platform/CFile.h"
#include "sepa/CDtaSepa.h"
#include "sepa/PainWriter.h"
#include "settings/AppProfile.h"
#include "ui/IRunInteraction.h"

namespace {

// Holds references to the caller's list, mandates, settings and interaction, which must outlive
// the run. result_ is filled step by step and returned by Run.
class CConversionRun {
public:
    CConversionRun(CFileList& files, MandateList& mandates, const ConversionSettings& settings,
                   IRunInteraction& interaction)
        : files_(files), mandates_(mandates), settings_(settings), interaction_(interaction)
    {
    }

    ConversionResult Run();

private:
    bool Checks();
    StepEnd BuildCredits(RunContext& ctx, CSepaGrouping& grouping);
    StepEnd BuildDtazv(CDtazv& reader, RunContext& ctx, CSepaGrouping& grouping);
    StepEnd BuildDtaus(CDtausPhy& reader, RunContext& ctx, CSepaGrouping& grouping);
    static void GroupDebits(PreparedDebits& prepared, CSepaGrouping& grouping);
    std::vector<std::string> WriteFiles(const CApCDtaSepa& output, CRunProgress& progress);
    void Report(const CApCDtaSepa& output, const std::vector<std::string>& names, bool bankDataMissing);

    CFileList& files_;
    MandateList& mandates_;
    const ConversionSettings& settings_;
    IRunInteraction& interaction_;
    ConversionResult result_;
    bool painIbanOnly_ = false;   // a pain payment without a BIC that none can be found for
    // Set by Checks, either from the settings or from the folder browser.
    std::string outputFolder_;
    // Taken from the settings' clock in Checks. It dates the grouping, the id prefix and the
    // history entry.
    DateTime runStart_;
};

ConversionResult CConversionRun::Run()
{
    if (!Checks())
        return result_;
    // Asks about files that were converted before; answering no ends the run before anything is
    // built.
    const CRunHistory history(settings_.settingsFilePath, files_);
    if (!history.AskToConvertAgain(interaction_, outputFolder_))
        return result_;
    CRunProgress progress(interaction_, files_.orderTotal);
    CFailedAccountChecks failedChecks(result_.failedAccountChecks);
    CBankOverrides overrides = CBankOverrides::Read(settings_.settingsFilePath);
    RunContext ctx{settings_, interaction_, progress, runStart_, result_.toStore, failedChecks, overrides};
    CSepaGrouping grouping(settings_.format, settings_.batchBooking, runStart_, settings_.clock);
    // The grouping gets ReserveIdPrefix to take its message id prefixes from.
    grouping.TakePrefixesFrom(ReserveIdPrefix);
    StepEnd built = StepEnd::Done;
    if (files_.listDirection == ListDirection::DirectDebits) {
        PreparedDebits prepared;
        built = PrepareDebits(files_, mandates_, ctx, prepared);
        // On the debit side, a failed or cancelled step ends the run at once, with nothing
        // written.
        if (built != StepEnd::Done) {
            result_.end = built == StepEnd::Cancelled ? ConversionResult::End::Cancelled
                                                      : ConversionResult::End::Failed;
            return result_;
        }
        // A pain debit whose BIC none can find goes IBAN-only, and with it the run.
        painIbanOnly_ = std::any_of(prepared.debits.begin(), prepared.debits.end(),
                                    [](const auto& debit) { return debit->bic.empty(); });
        GroupDebits(prepared, grouping);
    } else {
        built = BuildCredits(ctx, grouping);
        progress.Close();
        // A cancelled credit build releases the mandates' used-by marks before returning.
        if (built == StepEnd::Cancelled) {
            ClearUsedBy(mandates_);
            result_.end = ConversionResult::End::Cancelled;
            return result_;
        }
    }
    std::vector<std::string> names;
    // Only a complete build is written. After a failure names stays empty, so the pain reports get
    // no file names and Report lists nothing before showing the missing bank data.
    if (built == StepEnd::Done)
        names = WriteFiles(grouping.Files(), progress);
    progress.Close();
    CompletePainReports(files_, grouping.Files(), names, settings_.format, result_.painFiles);
    Report(grouping.Files(), names, built == StepEnd::Failed);
    // The files written are remembered even when the run ends as failed.
    history.Remember(result_.filesWritten, runStart_);
    return std::move(result_);   // the pain reports hold a line per payment
}

// The output folder is stored once it is settled, the delivery form once it is read: both stay
// stored when a later check ends the run.
bool CConversionRun::Checks()
{
    if (files_.entries.empty()) {
        interaction_.Show("Bitte fügen Sie zunächst Dateien hinzu!");
        return false;
    }
    outputFolder_ = settings_.outputFolder;
    // A stored folder that no longer exists is treated like none: the browser callback is asked
    // when one is set, and an empty choice ends the run.
    if (outputFolder_.empty() || !DirectoryExists(outputFolder_)) {
        std::string chosen = settings_.browseForFolder ? settings_.browseForFolder() : std::string();
        if (chosen.empty()) {
            interaction_.Show("Bitte geben Sie einen gültigen Pfad für die zu erzeugenden XML-Dateien an!");
            return false;
        }
        outputFolder_ = chosen;
    }
    result_.toStore.outputFolder = outputFolder_;
    // Taken after the folder is settled, so the time spent browsing does not count as part of the
    // run.
    runStart_ = settings_.clock();
    result_.toStore.deliveryForm = settings_.format.delivery;
    // None means no version was chosen; the run stops here.
    if (settings_.format.version == FormatVersion::None) {
        interaction_.Show("Bitte wählen Sie als Format Version 2.5/2.6, 2.7/2.8/2.9, 3.x (3.0 bis 3.6) oder 3.7 ff. aus!");
        return false;
    }
    // Any text from RefusalMessage ends the run after being shown.
    if (std::string refusal = settings_.format.RefusalMessage(); !refusal.empty()) {
        interaction_.Show(refusal);
        return false;
    }
    // Someone may still need a retired version for a bank abroad; asked once per run.
    if (IsRetired(settings_.format.version, runStart_)) {
        // The question names the direction of the list, debits or credits.
        const Direction direction = files_.listDirection == ListDirection::DirectDebits ? Direction::DirectDebit
                                                                                        : Direction::CreditTransfer;
        if (interaction_.Ask(RetiredVersionQuestion(settings_.format.version, direction), Buttons::YesNo) !=
            Answer::Yes)
            return false;
    }
    return true;
}

StepEnd CConversionRun::BuildCredits(RunContext& ctx, CSepaGrouping& grouping)
{
    ctx.progress.Open("Erzeuge SEPA-Strukturen");
    // Each entry is built by the reader it holds. The first result other than Done ends the loop,
    // so entries after a failure are not built.
    for (CFileEntry& entry : files_.entries) {
        StepEnd end = StepEnd::Done;
        if (CDtazv* dtazv = entry.Dtazv())
            end = BuildDtazv(*dtazv, ctx, grouping);
        else if (CDtausPhy* dtaus = entry.Dtaus())
            end = BuildDtaus(*dtaus, ctx, grouping);
        else if (CPainReader* pain = entry.Pain())
            end = BuildPainCredits(*pain, ctx, grouping, painIbanOnly_);
        if (end != StepEnd::Done)
            return end;
    }
    return StepEnd::Done;
}

// The country a SEPA payment goes to: that of the creditor's IBAN, or of the BIC without one.
std::string_view CreditorBankCountry(const CTrecord& payment)
{
    // For example, an IBAN starting "CH" gives "CH". Without an IBAN, characters 4 and 5 of a BIC
    // of at least six characters give the country.
    if (payment.iban.size() >= 2)
        return std::string_view(payment.iban).substr(0, 2);
    return payment.bic.size() >= 6 ? std::string_view(payment.bic).substr(4, 2) : std::string_view();
}

StepEnd CConversionRun::BuildDtazv(CDtazv& reader, RunContext& ctx, CSepaGrouping& grouping)
{
    // From 3.7 on, payments into the SEPA countries outside the EEA carry the ordering party's
    // address from the Q-record, in blocks of their own; the other blocks stay as they were.
    std::shared_ptr<const CAxzAddress> debtorAddress;
    // Only version 3.7 uses the ordering party's address, and only when the Q-record gives a town.
    if (ctx.settings.format.version == FormatVersion::Version37) {
        CAxzAddress address = DebtorAddressOf(ParseForeignHeader(reader.headerRecord));
        if (!address.town.empty())
            debtorAddress = std::make_shared<const CAxzAddress>(std::move(address));
    }
    for (std::size_t position = 0; position < reader.orders.GetSize(); ++position) {
        const CTrecord* payment = reader.orders[position];
        const CreditOrigin origin{reader.senderName, reader.bankCode, payment->account,
                                  ctx.RequestedDate(payment->executionDate)};
        // The third argument is set only for creditors in a SEPA country outside the EEA. It is
        // what separates these payments into blocks of their own.
        CPaymentInf& block = grouping.CreditBlock(
            origin, [&] { return ctx.AccountBankIds(origin.bankCode, origin.account, origin.name, false); },
            debtorAddress && IsNonEeaSepaCountry(CreditorBankCountry(*payment)) ? debtorAddress : nullptr);
        // Without the ordering side's BIC or IBAN nothing can be written, so the run fails.
        if (block.bic.empty() || block.iban.empty())
            return StepEnd::Failed;
        // Cleared so the block gets a new id when it is written.
        block.pmtInfId.clear();
        auto transaction = std::make_unique<CSepaTrans>();
        transaction->amount = payment->amount;
        transaction->bic = payment->bic;
        transaction->iban = payment->iban;
        transaction->name = payment->name;
        transaction->remittanceInfo = JoinDtazvLines(payment->purposeLines);
        block.AddTransaction(std::move(transaction));
        // With releaseOrders set, each order is released once its transaction has been built.
        if (ctx.settings.releaseOrders)
            reader.orders.ReleaseAt(position);
        if (!ctx.progress.Step(grouping.Files().GetSize()))
            return StepEnd::Cancelled;
    }
    return StepEnd::Done;
}

StepEnd CConversionRun::BuildDtaus(CDtausPhy& reader, RunContext& ctx, CSepaGrouping& grouping)
{
    for (auto& logical : reader.logicalFiles) {
        const CreditOrigin origin{logical->senderName, logical->bankCode, logical->account,
                                  ctx.RequestedDate(logical->executionDate)};
        CPaymentInf& block = grouping.CreditBlock(
            origin, [&] { return ctx.AccountBankIds(origin.bankCode, origin.account, origin.name, false); });
        if (block.bic.empty() || block.iban.empty())
            return StepEnd::Failed;
        // A block fed by one logical file carries its reference; a second one joining drops it.
        if (!block.pmtInfId.empty())
            block.pmtInfId.clear();
        else if (!logical->reference.empty())
            block.pmtInfId = logical->reference;
        for (std::size_t position = 0; position < logical->orders.GetSize(); ++position) {
            const CCrecord* order = logical->orders[position];
            auto transaction = std::make_unique<CSepaTrans>();
            transaction->amount = order->amount;
            // The payee's BIC and IBAN come from the DTAUS bank code and account; the last flag
            // leaves the BIC empty when the settings leave BICs out.
            BankIds payee =
                ctx.AccountBankIds(order->bankCode, order->account, order->name, true, ctx.settings.LeavesBicOut());
            transaction->bic = std::move(payee.bic);
            transaction->iban = std::move(payee.iban);
            // A transaction whose bank data are missing is still completed; building stops after it.
            const bool determinable =
                (!transaction->bic.empty() || ctx.settings.LeavesBicOut()) && !transaction->iban.empty();
            transaction->name = order->name;
            transaction->endToEndId = order->customerNumber;
            transaction->purposeCode = PurposeCode(order->textKey);
            transaction->remittanceInfo = JoinRemittanceLines(order->purposeLines);
            block.AddTransaction(std::move(transaction));
            if (ctx.settings.releaseOrders && determinable)   // one that stops the run stays for the report
                logical->orders.ReleaseAt(position);
            if (!ctx.progress.Step(grouping.Files().GetSize()))
                return StepEnd::Cancelled;
            // Checked after the progress step, so the order that stops the run is still counted
            // and added to its block.
            if (!determinable)
                return StepEnd::Failed;
        }
    }
    return StepEnd::Done;
}

void CConversionRun::GroupDebits(PreparedDebits& prepared, CSepaGrouping& grouping)
{
    for (auto& debit : prepared.debits) {
        // Debits are grouped by the prepared instrument. A block takes the first PmtInfId
        // reference it meets and keeps it while later debits join.
        CPaymentInf& block = grouping.DebitBlock(*debit, prepared.instrument);
        if (block.pmtInfId.empty() && debit->Debit().pmtInfReference)
            block.pmtInfId = *debit->Debit().pmtInfReference;
        block.AddTransaction(std::move(debit));
    }
    // Drops the emptied pointers after every debit has moved into a block.
    prepared.debits.clear();
}

// One name per output file, empty for a file that was not written.
std::vector<std::string> CConversionRun::WriteFiles(const CApCDtaSepa& output, CRunProgress& progress)
{
    std::vector<std::string> names;
    progress.Open("Erzeuge SEPA-Dateien");
    PainWriteOptions write;
    write.interaction = &interaction_;
    write.hashWithoutCr = settings_.hashWithoutCr;
    // Either the setting or a pain payment without any BIC makes the written files IBAN-only.
    write.ibanOnly = settings_.ibanOnly || painIbanOnly_;
    // Another run may take a name while this one writes; the file then goes under the next.
    write.nextFreeName = [this](const std::string&) { return MakeOutputFileName(outputFolder_); };
    for (const auto& file : output) {
        // Each output file gets exactly one entry in names. An empty name means no free name was
        // found, and that file is skipped.
        std::string name = MakeOutputFileName(outputFolder_);
        names.push_back(name);
        if (name.empty())
            continue;
        // PmtInfIds are assigned before writing, which fills the blocks cleared while building.
        file->AssignPaymentInfIds();
        write.progress = progress.Window();
        write.containerTime = settings_.clock();
        if (write.progress != nullptr)
            write.progress->SetStatus(name);
        // The writer gets this file's slot in names, so it can set the name the file was finally
        // written under.
        const WriteOutcome outcome = WritePainFile(*file, settings_.format, name, write, &names.back());
        if (outcome == WriteOutcome::Written) {
            // Moves the progress base past this file's payments, so the progress for the next file
            // continues from there.
            write.progressBase += file->transactionCount;
            continue;
        }
        // The writer has told the user; nothing of the file is left.
        names.back().clear();
        // After a cancel, later files get no entry at all, so names can be shorter than output;
        // Report and CompletePainReports check the index against names.size().
        if (outcome == WriteOutcome::Cancelled)
            break;
    }
    return names;
}

void CConversionRun::Report(const CApCDtaSepa& output, const std::vector<std::string>& names, bool bankDataMissing)
{
    std::string list;
    // Only files that have a name are listed, counted and summed.
    for (std::size_t i = 0; i < output.GetSize(); ++i) {
        if (i >= names.size() || names[i].empty())
            continue;
        if (!list.empty())
            list += "\n";
        list += " " + names[i];
        const CDtaSepa& file = *output[i];
        result_.filesWritten.push_back(names[i]);
        result_.transactionsWritten += file.transactionCount;
        // A file's sum is the total of its messages' control sums, recorded as a single EUR
        // amount.
        Amount sum;
        for (const auto& message : file.messages)
            sum += message->controlSum;
        result_.amountWritten += sum;
        result_.written.push_back(
            {names[i], file.transactionCount, {{"EUR", sum}}, EbicsOrderType(file.instrument, file.format.delivery)});
    }
    // Files written before the failure stay in filesWritten, but the run ends as failed and
    // mandate marks are kept.
    if (bankDataMissing) {
        result_.end = ConversionResult::End::Failed;
        interaction_.Show("Nicht für alle Kontoverbindungen ist eine BIC ermittelbar bzw. hinterlegt!");
        return;
    }
    // The check runs only on files that were actually written; any text it returns fails the run.
    if (settings_.checkWritten && !result_.filesWritten.empty()) {
        if (std::string problems = settings_.checkWritten(result_.filesWritten); !problems.empty()) {
            result_.end = ConversionResult::End::Failed;
            interaction_.Show(problems);
            return;
        }
    }
    // Only a successful end releases the mandates' used-by marks and offers to clear the list.
    ClearUsedBy(mandates_);
    result_.end = ConversionResult::End::Written;
    result_.report = list.empty() ? "Es konnten keine SEPA-Dateien erzeugt werden!"
                                  : "Folgende SEPA-Dateien wurden erfolgreich erzeugt:\n" + list;
    result_.offerClearList = true;
}

}  // namespace

// Maps instrument and delivery form to an EBICS order type: for example CORE in a container gives
// "CDC" and a single CORE file gives "CDD".
std::string EbicsOrderType(Instrument instrument, DeliveryForm delivery)
{
    const bool container = delivery == DeliveryForm::Container;
    switch (instrument) {
    case Instrument::Core:
        return container ? "CDC" : "CDD";
    case Instrument::B2B:
        return container ? "C2C" : "CDB";
    case Instrument::Cor1:
        return container ? "C1C" : "CD1";
    case Instrument::CreditTransfer:
        break;
    }
    // Credit transfers give "CCC" in a container and "CCT" otherwise.
    return container ? "CCC" : "CCT";
}

std::string WrittenFilesSummary(const std::vector<WrittenFile>& files)
{
    // Order types in the order met, with their files, payments and sums per currency.
    struct Group {
        std::string orderType;
        int files = 0;
        int payments = 0;
        std::vector<std::pair<std::string, Amount>> sums;
    };
    std::vector<Group> groups;
    // Groups are kept in the order their type first appears. Sums add up per currency within a
    // group, so two CCT files in EUR give one group with 2 files and one EUR total.
    for (const WrittenFile& file : files) {
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const Group& g) { return g.orderType == file.orderType; });
        if (group == groups.end())
            group = groups.insert(groups.end(), Group{file.orderType, 0, 0, {}});
        ++group->files;
        group->payments += file.payments;
        for (const auto& fileSum : file.sums) {
            auto sum = std::find_if(group->sums.begin(), group->sums.end(),
                                    [&](const auto& entry) { return entry.first == fileSum.first; });
            if (sum == group->sums.end())
                group->sums.push_back(fileSum);
            else
                sum->second += fileSum.second;
        }
    }
    std::string text;
    for (const Group& group : groups) {
        if (!text.empty())
            text += "\n";
        // Only the type "AXZ" is labelled as foreign payments; every other type is labelled SEPA.
        text += (group.orderType == "AXZ" ? "Auslandszahlungen (" : "SEPA (") + group.orderType + "): ";
        text += group.files == 1 ? std::string("1 Datei") : std::to_string(group.files) + " Dateien";
        text += group.payments == 1 ? std::string(", 1 Zahlung") : ", " + std::to_string(group.payments) + " Zahlungen";
        for (const auto& [currency, amount] : group.sums)
            text += ", " + FormatAmount(amount) + " " + currency;
    }
    return text;
}

std::string RetiredVersionQuestion(FormatVersion version, Direction direction)
{
    return RetiredVersionText(version, direction) + "\n" + kRetiredVersionGoOn;
}

bool IsRetiredVersionQuestion(const std::string& text)
{
    return text.ends_with(std::string("\n") + kRetiredVersionGoOn);
}

// Maps the DTAUS text keys 53, 56, 69 and 54 to purpose codes; any other key gives no code.
std::string PurposeCode(const std::string& textKey)
{
    if (textKey == "53")
        return "SALA";
    if (textKey == "56")
        return "GOVT";
    if (textKey == "69")
        return "CHAR";
    if (textKey == "54")
        return "CBFF";
    return "";
}

std::string MakeOutputFileName(const std::string& folder, const char* stem)
{
    std::string prefix = folder;
    // A missing trailing slash is added, so "out" and "out/" give the same names.
    if (prefix.empty() || prefix.back() != '/')
        prefix += '/';
    // The first free name wins. The stem is cut to three characters and the number is padded to
    // five digits, so "ABC" first tries "out/ABC00001.xml". When the number wraps to 0, the loop
    // ends and "" is returned.
    for (unsigned number = 1; number != 0; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "%.3s%05u.xml", stem, number);
        std::string path = prefix + name;
        std::error_code error;
        // symlink_status does not follow links, so a link, even a broken one, already takes its
        // name.
        if (!std::filesystem::exists(std::filesystem::symlink_status(path, error)))
            return path;
    }
    return "";
}

ConversionResult RunConversion(CFileList& files, MandateList& mandates, const ConversionSettings& settings,
                               IRunInteraction& interaction)
{
    CConversionRun run(files, mandates, settings, interaction);
    return run.Run();
}

std::string ClearListQuestion(const ConversionResult& result)
{
    // A list of files is set off by two blank lines, the note that none were written by one.
    const char* gap = result.filesWritten.empty() ? "\n\n" : "\n\n\n";
    return result.report + gap + "Sollen die derzeit gewählten DTA-Dateien entfernt werden?";
}

bool OfferToClearList(const ConversionResult& result, CFileList& files, IRunInteraction& interaction)
{
    if (!result.offerClearList || interaction.Ask(ClearListQuestion(result), Buttons::YesNo) != Answer::Yes)
        return false;
    files.Clear();
    return true;
}

std::string ReserveIdPrefix(DateTime time, std::set<std::string>& usedPrefixes)
{
    std::string chosen;
    // The profile is read and written in one update. The stored prefix is only read back when it
    // is "DTCV" followed by exactly 14 digits, which are parsed as year, month, day, hour, minute
    // and second.
    const bool stored = ApplicationProfile().UpdateProfileString("SETTINGS", "MSGIDPREFIX", [&](const std::string& last) {
        DateTime lastTime;
        if (last.size() == 18 && last.starts_with("DTCV") &&
            last.find_first_not_of("0123456789", 4) == std::string::npos) {
            auto number = [&](std::size_t position, std::size_t length) {
                return std::stoi(last.substr(position, length));
            };
            lastTime = DateTime(number(4, 4), number(8, 2), number(10, 2), number(12, 2), number(14, 2),
                                number(16, 2));
        }
        // A stored time that is not earlier than this run moves the prefix one second past it, so
        // prefixes kept in the profile keep rising from run to run.
        if (lastTime.IsValid() && !(lastTime < time))
            time = lastTime.AddSeconds(1);
        chosen = MakeIdPrefix(time, usedPrefixes);
        return chosen;
    });
    if (stored && !chosen.empty())
        return chosen;
    // Without a profile to keep it in (full disk, read-only file, no home folder), the next run
    // cannot know this prefix: a random part keeps its message ids apart from every other run's
    // instead of stopping a conversion the bank would accept.
    if (!chosen.empty())
        usedPrefixes.erase(chosen);
    std::string prefix = MakeIdPrefix(time, usedPrefixes);
    // The plain prefix is removed again; only the prefix with its random suffix is recorded as
    // used.
    usedPrefixes.erase(prefix);
    std::random_device source;
    // Sixty-four random bits are built from two draws of the random device.
    std::uint64_t bits = (static_cast<std::uint64_t>(source()) << 32) ^ source();
    const char* const kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Eight base-36 digits are taken from the random bits, least significant first.
    for (int i = 0; i < 8; ++i, bits /= 36)
        prefix += kDigits[bits % 36];
    usedPrefixes.insert(prefix);
    return prefix;
}
