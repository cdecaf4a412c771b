// orbelin-cli convert: the conversion run without a person to ask. Options and stored settings
// answer the run's questions; whatever would need a decision ends the run with a message.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <map>
#include <memory>
#include <cctype>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "bank/BankCodeStatus.h"
#include "bank/BlzInfo.h"
#include "bank/GetBic.h"
#include "bank/GetIban.h"
#include "cli/ClockOption.h"
#include "cli/CliCommand.h"
#include "cli/JsonOutput.h"
#include "cli/PaymentDestinationsJson.h"
#include "cli/PainCheckReport.h"
#include "conversion/AddressDataTable.h"
#include "conversion/CFileList.h"
#include "conversion/ConversionHistory.h"
#include "conversion/CreditorIdEntry.h"
#include "conversion/ForeignRun.h"
#include "conversion/RunConversion.h"
#include "conversion/RunSettings.h"
#include "conversion/RunWarnings.h"
#include "mandates/ImportMandates.h"
#include "dta/CDtausPhy.h"
#include "dta/CDtazv.h"
#include "mandates/MandateDataChecks.h"
#include "mandates/MandateDataRequest.h"
#include "mandates/MandateDataTable.h"
#include "platform/AtomicFile.h"
#include "platform/CFile.h"
#include "platform/TextEncoding.h"
#include "sepa/BatchBooking.h"
#include "sepa/Instrument.h"
#include "sepa/OutputFormat.h"
#include "sepa/SepaModel.h"
#include "sepa/SequenceType.h"
#include "settings/BankOverrides.h"
#include "settings/SettingsToStore.h"
#include "settings/SettingsLocation.h"
#include "ui/AddressDataRequest.h"
#include "ui/IRunInteraction.h"

namespace {

struct ConvertArguments {
    std::vector<std::string> files;
    std::string output;
    std::string format;
    std::string delivery;
    std::string batchBooking;
    bool ibanOnly = false;
    std::string instrument;
    std::string mandateFile;
    std::vector<std::string> creditorIds;
    std::string now;
    std::string exportMandateData;
    std::string mandateData;
    std::string sequence;
    std::string dueDate;
    bool matchFirstLine = false;
    bool noMatchFirstLine = false;
    bool json = false;
    bool quiet = false;
    bool check = false;
    bool force = false;   // --export-mandate-data may replace a file that is no input of the run
    // The open points of the foreign-payment document as the run's flags set them; the stored
    // settings decide where no flag was given.
    AxzOptions axz;
    CLI::Option* axzNurgFlag = nullptr;
    CLI::Option* axzPriorityFlag = nullptr;
    CLI::Option* axzChargesAccountFlag = nullptr;
    std::string exportAddressData;
    std::string addressData;
    bool again = false;   // content converted before is written again
};

// A mandate table larger than this is no table of a run a person edits (about 300,000 debits).
constexpr std::uint64_t kMaxMandateTableBytes = 64ull << 20;

// A bar on the terminal for long phases; nothing when stderr is no terminal.
class CTerminalProgress : public IProgress {
public:
    bool Create() override
    {
        active_ = isatty(STDERR_FILENO) != 0;
        upper_ = 0;
        shownPercent_ = -1;
        return active_;
    }
    void SetCaption(const std::string& text) override { caption_ = text; }
    void SetStatus(const std::string&) override {}
    void SetRange(std::int64_t upper) override { upper_ = upper; }
    void SetPosition(std::int64_t position) override
    {
        if (!active_ || upper_ <= 0)
            return;
        int percent = static_cast<int>(std::min<std::int64_t>(position, upper_) * 100 / upper_);
        if (percent == shownPercent_)
            return;
        shownPercent_ = percent;
        std::string bar(percent / 4, '#');
        bar.resize(25, '.');
        std::fprintf(stderr, "\r%s [%s] %3d%%", caption_.c_str(), bar.c_str(), percent);
        std::fflush(stderr);
    }
    bool CheckCancel() override { return false; }
    void Hide() override {}
    void Show() override {}
    void Destroy() override
    {
        if (active_ && shownPercent_ >= 0)
            std::fprintf(stderr, "\n");
        active_ = false;
    }

private:
    bool active_ = false;
    std::string caption_;
    std::int64_t upper_ = 0;
    int shownPercent_ = -1;
};

std::string ExistingExportText(const std::string& path)
{
    return "Die Datei " + path + " gibt es schon; sie wird nicht ersetzt. Bitte wählen Sie einen anderen Namen "
           "(oder ersetzen Sie sie mit --force).";
}

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat first {}, second {};
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// Why the table may not be written where --export-mandate-data says; empty when it may. No
// export replaces a file unasked, and none ever replaces what the same run reads.
std::string ExportRefusal(const ConvertArguments& arguments)
{
    const std::string& target = arguments.exportMandateData;
    struct stat info {};
    if (lstat(target.c_str(), &info) != 0)
        return "";
    std::vector<std::string> inputs = arguments.files;
    inputs.push_back(arguments.mandateFile);
    inputs.push_back(arguments.mandateData);
    for (const std::string& input : inputs)
        if (!input.empty() && SameFile(target, input))
            return "Die Mandatsdaten-Tabelle würde die Eingabedatei " + input + " dieses Laufs ersetzen; bitte "
                   "wählen Sie einen anderen Namen.";
    if (!S_ISREG(info.st_mode))
        return target + " ist keine gewöhnliche Datei; die Mandatsdaten-Tabelle wird dort nicht geschrieben.";
    return arguments.force ? "" : ExistingExportText(target);
}

// A bank code without a BIC and the holders of its accounts in the input.
struct MissingBic {
    std::string bankCode;
    std::vector<std::string> names;
};

class CCliInteraction : public IRunInteraction {
public:
    CCliInteraction(bool quiet, bool json) : quiet_(quiet), json_(json) {}

    // The run stops at the first account without a BIC; the caller then lists all of them.
    std::optional<std::string> AskBic(const std::string&, const std::string&) override
    {
        bicMissing = true;
        return std::nullopt;
    }

    std::optional<std::string> AskCreditorId(const std::string& party, const std::string& preset) override
    {
        auto given = creditorIds.find(party);
        std::string id = given != creditorIds.end() ? given->second : preset;
        std::string message;
        if (!id.empty() && CheckCreditorIdEntry(id, message))
            return id;
        if (!message.empty())
            Tell(message);
        Tell("Für den Auftraggeber \"" + Cp1252ToUtf8(party) +
             "\" ist keine gültige Gläubiger-ID bekannt. Bitte geben Sie sie mit --creditor-id \"" +
             Cp1252ToUtf8(party) + "=ID\" an.");
        return std::nullopt;
    }

    // The mandate data step: whole-run defaults, then the rows of a table, then the check that
    // every debit is complete. Exporting the table ends the run here.
    bool EditMandateData(MandateDataRequest& request) override
    {
        reachedMandateData = true;
        if (request.mandates != nullptr && !request.mandates->empty()) {
            const auto matched = std::count_if(request.mandates->begin(), request.mandates->end(),
                                               [](const Mandate& mandate) { return mandate.usedBy != nullptr; });
            if (static_cast<std::size_t>(matched) < request.mandates->size())
                Warn(std::to_string(request.mandates->size()) + " Mandate importiert, " + std::to_string(matched) +
                     " zugeordnet");
        }
        if (defaults.sequence || defaults.setDueDate) {
            std::string message = CheckBulkMandateChange(defaults, now, request.recurringDate);
            if (!message.empty()) {
                Tell("--due-date: " + message + " (frühestens " + request.recurringDate.Format("%Y-%m-%d") + ")");
                return false;
            }
            const int changed =
                ApplyBulkMandateChange(request.transactions, defaults, request.firstDate, request.recurringDate);
            Tell("Es wurden " + std::to_string(changed) + " Aufträge angepasst!");
        }
        std::vector<int> lineOfDebit;
        if (!tableIn.empty()) {
            std::string text, reason;
            if (!ReadInputFile(tableIn, kMaxMandateTableBytes, text, reason)) {
                Tell("Die Mandatsdaten-Tabelle wurde nicht übernommen: " + reason);
                return false;
            }
            MandateDataLimits limits{now, request.firstDate, request.recurringDate};
            std::vector<MandateDataProblem> problems =
                ApplyMandateDataTable(text, request.transactions, limits, &lineOfDebit, &request.debtorAccounts);
            if (!problems.empty()) {
                Tell("Die Mandatsdaten-Tabelle " + tableIn + " wurde nicht übernommen:");
                for (const MandateDataProblem& problem : problems)
                    Tell(" " + problem.Text());
                return false;
            }
        }
        if (!tableOut.empty()) {
            const std::string table = WriteMandateDataTable(request.transactions, &request.debtorAccounts);
            bool existed = false;
            if (replaceTable ? !ReplaceFileContent(tableOut, table) : !WriteNewFileContent(tableOut, table, existed)) {
                Tell(existed ? ExistingExportText(tableOut)
                             : "Die Mandatsdaten-Tabelle " + tableOut + " konnte nicht geschrieben werden.");
                return false;
            }
            tableWritten = true;
            Tell("Die Mandatsdaten von " + std::to_string(request.transactions.size()) +
                 " Lastschriften stehen in " + tableOut + ". Nach dem Bearbeiten übernimmt sie: convert ... "
                 "--mandate-data " + tableOut);
            return false;
        }
        bool complete = true;
        for (std::size_t i = 0; i < request.transactions.size(); ++i) {
            const CSepaTrans& debit = *request.transactions[i];
            if (HasCompleteMandateData(debit))
                continue;
            if (complete)
                Tell(MandateMessages::kIncomplete);
            complete = false;
            std::string where = "Nr. " + std::to_string(i + 1);
            if (i < lineOfDebit.size())
                where += " (Zeile " + std::to_string(lineOfDebit[i]) + ")";
            Tell(" " + where + ": " + Cp1252ToUtf8(debit.name) + ", " + debit.iban + ", " +
                 debit.amount.ToXmlText() + " EUR: es fehlt " + MissingMandateData(debit));
        }
        if (!complete && tableIn.empty())
            Tell("Mandatsdaten ergänzen: --export-mandate-data DATEI.csv, bearbeiten, dann --mandate-data DATEI.csv");
        return complete;
    }

    // The towns of payees of foreign payments: from --address-data, or written to
    // --export-address-data (which ends the run), or named with the way to give them.
    bool EditAddressData(AddressDataRequest& request) override
    {
        if (!addressIn.empty()) {
            std::string text, reason;
            if (!ReadInputFile(addressIn, kMaxMandateTableBytes, text, reason)) {
                Tell("Die Adressdaten-Tabelle wurde nicht übernommen: " + reason);
                return false;
            }
            const std::vector<std::string> problems = ApplyAddressDataTable(text, request);
            if (!problems.empty()) {
                Tell("Die Adressdaten-Tabelle " + addressIn + " wurde nicht übernommen:");
                for (const std::string& problem : problems)
                    Tell(" " + problem);
                return false;
            }
            return true;
        }
        if (!addressOut.empty()) {
            bool existed = false;
            const std::string table = WriteAddressDataTable(request);
            if (replaceTable ? !ReplaceFileContent(addressOut, table) : !WriteNewFileContent(addressOut, table, existed)) {
                Tell(existed ? ExistingExportText(addressOut)
                             : "Die Adressdaten-Tabelle " + addressOut + " konnte nicht geschrieben werden.");
                return false;
            }
            addressTableWritten = true;
            Tell("Die Empfänger ohne Ort (" + std::to_string(request.entries.size()) + ") stehen in " + addressOut +
                 ". Nach dem Ergänzen von PLZ und Ort übernimmt sie: convert ... --address-data " + addressOut);
            return false;
        }
        Tell("Für " + std::to_string(request.entries.size()) + " Empfänger von Auslandszahlungen fehlt der Ort. "
             "Orte ergänzen: --export-address-data DATEI.csv, bearbeiten, dann --address-data DATEI.csv");
        return false;
    }

    Answer Ask(const std::string& text, Buttons buttons) override
    {
        // Nobody is there to decide: a retired version was asked for on purpose, so it is
        // written with a warning.
        if (IsRetiredVersionQuestion(text)) {
            Warn(text.substr(0, text.rfind('\n')) + " Die Datei wird trotzdem erzeugt.");
            return Answer::Yes;
        }
        if (IsConvertedBeforeQuestion(text)) {
            const std::string converted = text.substr(0, text.rfind('\n'));
            if (convertAgain) {
                Warn(converted + " Die Dateien werden mit --again erneut erzeugt.");
                return Answer::Yes;
            }
            Tell(converted + " Es wurde nichts geschrieben; erneut erzeugen mit --again.");
            return Answer::No;
        }
        Tell(text);
        return buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
    }

    void Show(const std::string& text) override { Tell(text); }

    IProgress* Progress() override { return quiet_ || json_ ? nullptr : &progress_; }

    // report: the closing list of files, which --quiet leaves out.
    void Tell(const std::string& text, bool report = false)
    {
        messages.push_back(text);
        if (!json_ && !(quiet_ && report))
            PrintMessage(text);
    }

    // A note on how the run reads its options; --quiet leaves it out.
    void Note(const std::string& text)
    {
        messages.push_back(text);
        if (!json_ && !quiet_)
            PrintMessage(text);
    }

    // Something the user should know although the run goes on; --quiet leaves it out.
    void Warn(const std::string& text)
    {
        warnings.push_back(text);
        if (!json_ && !quiet_)
            PrintMessage("Warnung: " + text);
    }

    std::map<std::string, std::string> creditorIds;   // ordering party (Windows-1252) → identifier
    std::vector<std::string> messages;
    std::vector<std::string> warnings;
    bool bicMissing = false;
    DateTime now;
    BulkMandateChange defaults;   // --sequence, --due-date
    std::string tableIn;          // --mandate-data
    std::string tableOut;         // --export-mandate-data
    bool replaceTable = false;    // --force
    bool convertAgain = false;    // --again
    bool reachedMandateData = false;
    std::string addressIn;             // --address-data
    std::string addressOut;            // --export-address-data
    bool addressTableWritten = false;
    bool tableWritten = false;

private:
    bool quiet_;
    bool json_;
    CTerminalProgress progress_;
};

// Every account of the input with the name of its holder: ordering parties and payees of DTAUS
// files, the ordering accounts of DTAZV files (whose payees come with their BIC).
template <class Visit>
void ForEachAccount(const CFileList& files, Visit visit)
{
    for (const CFileEntry& entry : files.entries) {
        if (const CDtausPhy* dtaus = entry.Dtaus()) {
            for (const auto& logical : dtaus->logicalFiles) {
                visit(logical->bankCode, logical->account, logical->senderName);
                for (const auto& order : logical->orders)
                    if (order)   // the run lets go of every order it converted
                        visit(order->bankCode, order->account, order->name);
            }
        } else if (const CDtazv* dtazv = entry.Dtazv()) {
            for (const auto& payment : dtazv->orders)
                if (payment)
                    visit(dtazv->bankCode, payment->account, dtazv->senderName);
        }
    }
}

// Every bank code of the input that gives no BIC, in order of appearance, with the names of
// its account holders: one round of "bic set" then mends them all.
std::vector<MissingBic> BankCodesWithoutBic(const CFileList& files, const std::string& settingsPath)
{
    CBankOverrides overrides = CBankOverrides::Read(settingsPath);
    std::vector<MissingBic> missing;
    std::map<std::string, std::size_t> position;
    std::map<std::pair<std::string, std::string>, bool> known;   // (bank code, account) → has a BIC
    ForEachAccount(files, [&](const std::string& bankCode, const std::string& account, const std::string& name) {
        auto [entry, added] = known.emplace(std::make_pair(bankCode, account), true);
        if (added) {
            IProgress* none = nullptr;
            entry->second = !GetBic(bankCode, account, none, overrides, nullptr).empty();
        }
        if (entry->second)
            return;
        auto [at, fresh] = position.emplace(bankCode, missing.size());
        if (fresh)
            missing.push_back({bankCode, {}});
        std::vector<std::string>& names = missing[at->second].names;
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    });
    return missing;
}

// A payment's account at a bank code that the data mark as deleted or do not know.
struct BankCodeNotice {
    BankCodeStatus status;
    std::string account, holder;
    std::string iban, bic;   // deleted: what the run writes for it
};

std::vector<BankCodeNotice> BankCodeNotices(const CFileList& files, const std::string& settingsPath)
{
    std::vector<BankCodeNotice> notices;
    std::map<std::string, BankCodeStatus> statuses;
    const CBankOverrides overrides = CBankOverrides::Read(settingsPath);
    ForEachAccount(files, [&](const std::string& bankCode, const std::string& account, const std::string& name) {
        auto found = statuses.find(bankCode);
        if (found == statuses.end())
            found = statuses.emplace(bankCode, LookupBankCodeStatus(bankCode)).first;
        if (found->second.kind == BankCodeStatus::Kind::Known)
            return;
        BankCodeNotice notice{found->second, account, name, {}, {}};
        if (notice.status.kind == BankCodeStatus::Kind::Deleted)
            notice.iban = GetIbanAndBic(bankCode, account, notice.bic, overrides);
        notices.push_back(std::move(notice));
    });
    return notices;
}

// One warning per account (not per payment): the successor and what is written, or that newer
// bank data may know the bank code.
void WarnBankCodeNotices(const std::vector<BankCodeNotice>& notices, CCliInteraction& interaction)
{
    std::set<std::string> warned;
    for (const BankCodeNotice& notice : notices) {
        if (!warned.insert(notice.status.bankCode + "#" + notice.account).second)
            continue;
        std::string text = "Konto " + Cp1252ToUtf8(notice.account) + " (" + Cp1252ToUtf8(notice.holder) + "): " +
                           notice.status.Text();
        if (notice.status.kind == BankCodeStatus::Kind::Deleted)
            text += notice.iban.empty() ? " Es ist keine IBAN ermittelbar."
                                        : " Für die Zahlung gelten IBAN " + notice.iban +
                                              (notice.bic.empty() ? std::string(" ohne BIC") : " und BIC " + notice.bic) +
                                              ".";
        interaction.Warn(text);
    }
}

nlohmann::json BankCodeNoticesJson(const std::vector<BankCodeNotice>& notices, BankCodeStatus::Kind kind)
{
    nlohmann::json list = nlohmann::json::array();
    for (const BankCodeNotice& notice : notices) {
        if (notice.status.kind != kind)
            continue;
        nlohmann::json entry{{"bankCode", Cp1252ToUtf8(notice.status.bankCode)},
                             {"account", Cp1252ToUtf8(notice.account)},
                             {"name", Cp1252ToUtf8(notice.holder)}};
        if (kind == BankCodeStatus::Kind::Deleted) {
            entry["successorCode"] = notice.status.successorCode;
            entry["successorBic"] = notice.status.successorBic;
            entry["iban"] = notice.iban;
            entry["bic"] = notice.bic;
        } else {
            entry["bankDataFrom"] = BankDataValidFrom().Format("%Y-%m-%d");
        }
        list.push_back(std::move(entry));
    }
    return list;
}

// One warning per account that failed its check digits, with the first holder's name.
void WarnFailedAccountChecks(const std::vector<FailedAccountCheck>& failed, CCliInteraction& interaction)
{
    for (const FailedAccountCheck& account : failed)
        interaction.Warn(FailedAccountCheckWarning(account));
}

std::string MissingBicText(const std::vector<MissingBic>& missing)
{
    constexpr std::size_t kNamesShown = 3;
    std::string text = "Für diese Bankleitzahlen ist keine BIC ermittelbar; hinterlegen Sie je eine mit "
                       "\"orbelin-cli bic set BLZ BIC\":";
    for (const MissingBic& bank : missing) {
        std::string names;
        for (std::size_t i = 0; i < bank.names.size() && i < kNamesShown; ++i)
            names += (i == 0 ? "" : ", ") + Cp1252ToUtf8(bank.names[i]);
        if (bank.names.size() > kNamesShown)
            names += " und " + std::to_string(bank.names.size() - kNamesShown) + " weitere";
        text += "\n " + Cp1252ToUtf8(bank.bankCode) + " (" + names + "): orbelin-cli bic set " +
                Cp1252ToUtf8(bank.bankCode) + " BIC";
    }
    return text;
}

const std::pair<std::string_view, DeliveryForm> kDeliveryForms[] = {
    {"fints", DeliveryForm::FinTs}, {"container", DeliveryForm::Container}, {"standard", DeliveryForm::Standard}};

std::optional<DeliveryForm> DeliveryFormNamed(std::string_view name)
{
    for (const auto& [text, form] : kDeliveryForms)
        if (name == text)
            return form;
    return std::nullopt;
}

constexpr int kLatestYearOfRun = 9998;

// Collection dates and message ids run a few days and seconds past the moment of the run: the
// year must leave room for them within four digits.
bool NowInRange(const DateTime& now)
{
    return now.Year() >= 1990 && now.Year() <= kLatestYearOfRun;
}

int UsageError(const std::string& text)
{
    PrintMessage(text);
    return kExitUsage;
}

// The format of the files to write: version, debit instrument, delivery form, batch booking.
// Returns why the options do not fit, or nothing. deliveryNote tells when a stored delivery
// form gives way to the standard one.
std::string ChooseFormat(const ConvertArguments& arguments, ConversionSettings& options, std::string& deliveryNote)
{
    std::optional<FormatVersion> version =
        arguments.format.empty() ? FormatVersion::Version37 : FormatVersionNamed(arguments.format);
    if (!version)
        return "Unbekannte Formatversion: " + arguments.format;
    if (!arguments.instrument.empty()) {
        std::optional<Instrument> instrument = DebitInstrumentNamed(arguments.instrument);
        if (!instrument)
            return "Unbekannte Lastschriftart: " + arguments.instrument + " (möglich: CORE, B2B, COR1)";
        // The 2019 messages write a COR1 choice as CORE (the run says so); the format is never
        // switched to one that still knows COR1.
        if (*instrument == Instrument::Cor1 && !AllowsCor1(*version) && *version != FormatVersion::Version37)
            return "COR1 ist nur mit der Version 2.7/2.8/2.9 möglich; ab Version 3.7 wird es als CORE "
                   "geschrieben.";
        options.debitInstrument = *instrument;
    }
    options.format.version = *version;
    if (arguments.delivery.empty()) {
        options.format.delivery = StoredDeliveryForm();
        // A form stored by an earlier run with another version does not stop this one.
        if (!options.format.RefusalMessage().empty()) {
            deliveryNote = "Die gespeicherte Lieferform \"Container\" gibt es für Version " +
                           std::string(FormatVersionTitle(*version)) + " nicht; die Dateien werden als Standard "
                           "geschrieben.";
            options.format.delivery = DeliveryForm::Standard;
        }
    } else {
        std::optional<DeliveryForm> delivery = DeliveryFormNamed(arguments.delivery);
        if (!delivery)
            return "Unbekannte Lieferform: " + arguments.delivery + " (möglich: fints, container, standard)";
        options.format.delivery = *delivery;
    }
    if (std::string refusal = options.format.RefusalMessage(); !refusal.empty())
        return refusal + " Bitte wählen Sie --delivery standard oder fints, oder eine Version bis 3.6.";
    if (!arguments.batchBooking.empty()) {
        std::optional<BatchBooking> batchBooking = BatchBookingNamed(arguments.batchBooking);
        if (!batchBooking)
            return "--batch-booking erwartet true oder false: " + arguments.batchBooking;
        options.batchBooking = *batchBooking;
    }
    return "";
}

// Where the run writes, what it keeps from stored settings, and its clock.
std::string ChooseRunSettings(const ConvertArguments& arguments, ConversionSettings& options)
{
    options.outputFolder = arguments.output.empty() ? StoredOutputFolder() : arguments.output;
    options.settingsFilePath = SettledSettingsFilePath();
    options.hashWithoutCr = StoredHashWithoutCr();
    options.ibanOnly = arguments.ibanOnly || StoredIbanOnly();
    options.releaseOrders = true;   // one run per call: what is read need not outlive its payment
    options.useFirstRemittanceLine = StoredUseFirstRemittanceLine();
    if (arguments.matchFirstLine)
        options.useFirstRemittanceLine = true;
    if (arguments.noMatchFirstLine)
        options.useFirstRemittanceLine = false;
    if (!arguments.now.empty()) {
        std::optional<DateTime> now = ParseNow(arguments.now);
        if (!now)
            return "--now erwartet einen Zeitpunkt der Form JJJJ-MM-TTTHH:MM:SS: " + arguments.now;
        if (!NowInRange(*now))
            return "--now liegt außerhalb des möglichen Bereichs (Jahre 1990 bis " +
                   std::to_string(kLatestYearOfRun) + "): " + arguments.now;
        options.clock = [pinned = *now] { return pinned; };
    }
    return "";
}

// A folder named with -o that does not exist yet is made, with a note; one that cannot be made is
// left to the run, which names the folder as not valid.
void MakeOutputFolder(const ConvertArguments& arguments, CCliInteraction& interaction)
{
    if (arguments.output.empty() || DirectoryExists(arguments.output))
        return;
    std::error_code error;
    if (std::filesystem::create_directories(arguments.output, error) && !error)
        interaction.Note("Der Ausgabeordner " + arguments.output + " wurde angelegt.");
    else
        interaction.Note("Der Ausgabeordner " + arguments.output + " konnte nicht angelegt werden: " +
                         (error ? error.message() : std::string("ein Teil des Pfades ist kein Ordner")) + ".");
}

// The fixed values of an option as its help shows them, "{a,b,c}"; completion reads them there.
template <typename Range, typename Name>
std::string ChoiceText(const Range& values, Name name)
{
    std::string text;
    for (const auto& value : values)
        text += (text.empty() ? "{" : ",") + std::string(name(value));
    return text + "}";
}

// The window's file dialog offers only existing files; here a mistyped name is a usage error.
std::string CheckInputFiles(const std::vector<std::string>& files)
{
    for (const std::string& file : files) {
        if (!FileExists(file))
            return "Datei nicht gefunden: " + file;
        if (DirectoryExists(file))
            return "Ein Ordner ist keine DTA-Datei: " + file;
        if (!RegularFileExists(file))
            return "Keine gewöhnliche Datei (etwa eine Pipe oder ein Gerät): " + file;
    }
    return "";
}

// --sequence, --due-date and the mandate tables read and written by the mandate data step.
std::string ReadMandateDataOptions(const ConvertArguments& arguments, CCliInteraction& interaction)
{
    if (!arguments.sequence.empty()) {
        interaction.defaults.sequence = ParseSequence(arguments.sequence);
        if (!interaction.defaults.sequence)
            return "--sequence erwartet FRST, RCUR, OOFF oder FNAL: " + arguments.sequence;
    }
    if (!arguments.dueDate.empty()) {
        interaction.defaults.dueDate = ParseTableDate(arguments.dueDate);
        if (arguments.dueDate.size() != 10 || arguments.dueDate[4] != '-' || !interaction.defaults.dueDate.IsValid())
            return "--due-date erwartet ein Datum der Form JJJJ-MM-TT: " + arguments.dueDate;
        interaction.defaults.setDueDate = true;
    }
    if (!arguments.mandateData.empty() && !FileExists(arguments.mandateData))
        return "Datei nicht gefunden: " + arguments.mandateData;
    if (!arguments.mandateData.empty() && !RegularFileExists(arguments.mandateData))
        return "Keine gewöhnliche Datei (etwa ein Ordner, eine Pipe oder ein Gerät): " + arguments.mandateData;
    if (!arguments.mandateFile.empty() && FileExists(arguments.mandateFile) &&
        !RegularFileExists(arguments.mandateFile))
        return "Keine gewöhnliche Datei (etwa ein Ordner, eine Pipe oder ein Gerät): " + arguments.mandateFile;
    if (!arguments.exportMandateData.empty())
        if (std::string refusal = ExportRefusal(arguments); !refusal.empty())
            return refusal;
    interaction.tableIn = arguments.mandateData;
    interaction.tableOut = arguments.exportMandateData;
    interaction.replaceTable = arguments.force;
    return "";
}

// --creditor-id NAME=ID for each ordering party named.
std::string ReadCreditorIds(const ConvertArguments& arguments, CCliInteraction& interaction)
{
    for (const std::string& assignment : arguments.creditorIds) {
        std::size_t equals = assignment.rfind('=');
        if (equals == std::string::npos || equals == 0)
            return "--creditor-id erwartet NAME=ID: " + assignment;
        // The identifier field of the dialog takes capitals only.
        std::string id = Utf8ToCp1252(assignment.substr(equals + 1));
        for (char& c : id)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        std::string message;
        if (!CheckCreditorIdEntry(id, message))
            return message;
        interaction.creditorIds[Utf8ToCp1252(assignment.substr(0, equals))] = id;
    }
    return "";
}

// A run that ends before it writes anything: the messages, and with --json an empty list of files.
int EndWithoutFiles(const ConvertArguments& arguments, const CCliInteraction& interaction)
{
    if (arguments.json)
        PrintJson(nlohmann::json{{"files", nlohmann::json::array()}, {"messages", interaction.messages}});
    return kExitFailed;
}

// The mandates of --mandates; false when the file cannot be taken.
bool ImportMandateFile(const ConvertArguments& arguments, const ConversionSettings& options,
                       CCliInteraction& interaction, MandateList& mandates)
{
    if (arguments.mandateFile.empty())
        return true;
    std::string message;
    SettingsToStore imported;
    const int importResult = ImportMandates(mandates, arguments.mandateFile, message, interaction, imported);
    StoreSettings(imported, options.settingsFilePath);
    if (importResult != 0)
        return true;
    interaction.Tell(message);
    return false;
}

// What a run left out and whether it wrote everything, for the closing report.
struct RunOutcome {
    std::vector<std::string> inputsLeftOut;
    int paymentsLeftOut = 0;
    bool complete = false;
    std::vector<MissingBic> missingBics;
    std::vector<BankCodeNotice> bankCodeNotices;
};

// What was left out before the run: inputs refused, payments a file holds but cannot give.
// (The same path given twice is one entry of the list and one input left out.)
RunOutcome LeftOutBeforeRun(const std::vector<std::string>& paths, const CFileList& files)
{
    RunOutcome outcome;
    std::vector<bool> matched(files.entries.size(), false);
    for (const std::string& path : paths) {
        std::size_t i = 0;
        while (i < files.entries.size() && (matched[i] || files.entries[i].path != path))
            ++i;
        if (i < files.entries.size())
            matched[i] = true;
        else
            outcome.inputsLeftOut.push_back(path);
    }
    for (const CFileEntry& entry : files.entries)
        outcome.paymentsLeftOut += entry.leftOut;
    return outcome;
}

// The messages after the run: its report, what is missing, the accounts and BICs to look at.
void ReportRun(const ConvertArguments& arguments, const CFileList& files, const ConversionResult& result,
               const std::string& settingsPath, int paymentsToWrite, CCliInteraction& interaction,
               RunOutcome& outcome)
{
    // Nobody is asked whether to clear the list here; the report stands alone.
    if (result.offerClearList)
        interaction.Tell(result.report, true);
    // A file that failed (a full disk, say) leaves its payments out too.
    outcome.paymentsLeftOut += std::max(0, paymentsToWrite - result.transactionsWritten);
    const bool written = result.end == ConversionResult::End::Written && !result.filesWritten.empty();
    outcome.complete = written && outcome.inputsLeftOut.empty() && outcome.paymentsLeftOut == 0;
    if (!outcome.complete && written)
        interaction.Tell(LeftOutWarning(outcome.inputsLeftOut.size(), outcome.paymentsLeftOut));
    WarnFailedAccountChecks(result.failedAccountChecks, interaction);
    WarnBankCodeNotices(outcome.bankCodeNotices, interaction);
    if (interaction.bicMissing) {
        outcome.missingBics = BankCodesWithoutBic(files, settingsPath);
        if (!outcome.missingBics.empty())
            interaction.Tell(MissingBicText(outcome.missingBics));
    }
    if (!arguments.exportMandateData.empty() && !interaction.reachedMandateData && !interaction.bicMissing &&
        files.listDirection != ListDirection::DirectDebits)
        interaction.Tell("Die Eingabe enthält keine Lastschriften: es gibt keine Mandatsdaten-Tabelle.");
}

// The stored settings for the foreign-payment document, each overridden by its flag if given.
AxzOptions RunAxzOptions(const ConvertArguments& arguments)
{
    AxzOptions axz = StoredAxzOptions();
    const auto given = [](const CLI::Option* flag) { return flag != nullptr && flag->count() > 0; };
    if (given(arguments.axzNurgFlag))
        axz.standardServiceLevelNurg = arguments.axz.standardServiceLevelNurg;
    if (given(arguments.axzPriorityFlag))
        axz.urgentAsPriority = arguments.axz.urgentAsPriority;
    if (given(arguments.axzChargesAccountFlag))
        axz.writeChargesAccount = arguments.axz.writeChargesAccount;
    return axz;
}

// The foreign-payment documents beside the SEPA files, told as the run goes.
ForeignRunResult WriteAndTellForeignPayments(CFileList& files, const ConversionSettings& options, const AxzOptions& axz,
                                            bool sepaWritten, CCliInteraction& interaction)
{
    // Nobody is asked for a missing BIC of the own bank: the document then names none.
    ForeignRunResult foreign = WriteForeignPayments(files, options, axz, sepaWritten, interaction.now, nullptr);
    for (const std::string& warning : foreign.warnings)
        interaction.Warn(warning);
    for (const std::string& text : foreign.refusals)
        interaction.Tell(text);
    for (const std::string& text : foreign.failures)
        interaction.Tell(text);
    if (!foreign.summary.empty())
        interaction.Tell(foreign.summary, true);
    return foreign;
}

// Per payment of every DTAZV file of the run: where it went.
nlohmann::json PaymentDestinations(const CFileList& files)
{
    nlohmann::json payments = nlohmann::json::array();
    for (const CForeignFile& file : files.foreignFiles)
        for (const auto& payment : PaymentDestinationsJson<nlohmann::json>(file, file.path))
            payments.push_back(payment);
    return payments;
}

// Per pain file of the run: what was carried, changed and refused, and each payment's way.
nlohmann::json PainFilesJson(const std::vector<PainFileReport>& reports)
{
    nlohmann::json list = nlohmann::json::array();
    for (const PainFileReport& report : reports) {
        nlohmann::json payments = nlohmann::json::array();
        for (const PainPaymentReport& payment : report.payments) {
            nlohmann::json entry{{"line", payment.line},          {"endToEndId", payment.endToEndId},
                                 {"name", payment.name},          {"amount", payment.amount},
                                 {"oldMsgId", payment.oldMsgId},  {"oldPmtInfId", payment.oldPmtInfId},
                                 {"status", payment.refused ? "refused" : payment.file.empty() ? "notWritten" : "written"},
                                 {"changes", payment.changes}};
            if (payment.refused)
                entry["reason"] = payment.reason;
            if (!payment.file.empty()) {
                entry["file"] = payment.file;
                entry["newMsgId"] = payment.newMsgId;
                entry["newPmtInfId"] = payment.newPmtInfId;
            }
            payments.push_back(std::move(entry));
        }
        list.push_back({{"path", report.path},
                        {"schema", report.schema},
                        {"container", report.container},
                        {"oldMsgIds", report.oldMsgIds},
                        {"carried", report.Carried()},
                        {"refused", report.Refused()},
                        {"changes", report.ChangeCounts()},
                        {"payments", std::move(payments)}});
    }
    return list;
}

// The result on stdout: the files written, or with --json the whole outcome.
void PrintResult(const ConvertArguments& arguments, const ConversionResult& result, std::size_t mandates,
                 const RunOutcome& outcome, const CCliInteraction& interaction,
                 const nlohmann::json& payments = nlohmann::json::array())
{
    if (!arguments.json) {
        for (const std::string& file : result.filesWritten)
            std::cout << file << "\n";
        return;
    }
    nlohmann::json document;
    document["files"] = result.filesWritten;
    document["transactions"] = result.transactionsWritten;
    document["total"] = result.amountWritten.ToXmlText();
    document["mandates"] = mandates;
    document["complete"] = outcome.complete;
    document["inputsLeftOut"] = outcome.inputsLeftOut;
    document["paymentsLeftOut"] = outcome.paymentsLeftOut;
    if (interaction.tableWritten)
        document["mandateData"] = arguments.exportMandateData;
    nlohmann::json bics = nlohmann::json::array();
    for (const MissingBic& bank : outcome.missingBics) {
        nlohmann::json names = nlohmann::json::array();
        for (const std::string& name : bank.names)
            names.push_back(Cp1252ToUtf8(name));
        bics.push_back({{"bankCode", Cp1252ToUtf8(bank.bankCode)}, {"names", names}});
    }
    document["missingBics"] = bics;
    for (const auto& [key, kind] : {std::pair{"bankCodeDeleted", BankCodeStatus::Kind::Deleted},
                                    std::pair{"bankCodeUnknown", BankCodeStatus::Kind::Unknown}})
        if (nlohmann::json list = BankCodeNoticesJson(outcome.bankCodeNotices, kind); !list.empty())
            document[key] = std::move(list);
    document["warnings"] = interaction.warnings;
    document["messages"] = interaction.messages;
    if (!payments.empty())
        document["payments"] = payments;
    if (!result.painFiles.empty())
        document["painFiles"] = PainFilesJson(result.painFiles);
    PrintJson(document);
}

int RunConvert(const ConvertArguments& arguments)
{
    ConversionSettings options;
    std::string deliveryNote;
    if (std::string error = ChooseFormat(arguments, options, deliveryNote); !error.empty())
        return UsageError(error);
    if (std::string error = ChooseRunSettings(arguments, options); !error.empty())
        return UsageError(error);
    if (std::string error = CheckInputFiles(arguments.files); !error.empty())
        return UsageError(error);

    CCliInteraction interaction(arguments.quiet, arguments.json);
    interaction.now = options.clock();
    interaction.convertAgain = arguments.again;
    if (!deliveryNote.empty())
        interaction.Note(deliveryNote);
    MakeOutputFolder(arguments, interaction);
    if (std::string error = ReadMandateDataOptions(arguments, interaction); !error.empty())
        return UsageError(error);
    if (std::string error = ReadCreditorIds(arguments, interaction); !error.empty())
        return UsageError(error);

    MandateList mandates;
    if (!ImportMandateFile(arguments, options, interaction, mandates))
        return EndWithoutFiles(arguments, interaction);
    if (arguments.check)
        options.checkWritten = [now = interaction.now](const std::vector<std::string>& paths) {
            return CheckWrittenFiles(paths, now);
        };
    if (std::string expired = ExpiredBankDataWarning(interaction.now); !expired.empty())
        interaction.Warn(expired);

    CFileList files;
    files.tellReaderReason = true;
    files.keepForeignPayments = options.format.version == FormatVersion::Version37;
    files.AddFiles(arguments.files, interaction);
    const bool anyForeign = std::any_of(files.foreignFiles.begin(), files.foreignFiles.end(), [](const CForeignFile& file) {
        return file.Count(PaymentDestination::Axz) + file.Count(PaymentDestination::Refused) > 0;
    });
    interaction.addressIn = arguments.addressData;
    interaction.addressOut = arguments.exportAddressData;
    if (!AskMissingTowns(files.foreignFiles, interaction) && interaction.addressTableWritten) {
        if (arguments.json)
            PrintJson(nlohmann::json{{"files", nlohmann::json::array()},
                                     {"addressData", arguments.exportAddressData},
                                     {"messages", interaction.messages}});
        return kExitOk;
    }
    if (files.entries.empty() && !anyForeign) {
        // The window would ask to add files first; here every input given was refused above.
        interaction.Tell("Keine der angegebenen Dateien kann umgewandelt werden; es wurde nichts geschrieben.");
        return EndWithoutFiles(arguments, interaction);
    }
    RunOutcome outcome = LeftOutBeforeRun(arguments.files, files);
    outcome.bankCodeNotices = BankCodeNotices(files, options.settingsFilePath);   // the run lets the orders go
    const int paymentsToWrite = static_cast<int>(files.orderTotal);

    ConversionResult result;
    if (!files.entries.empty())
        result = RunConversion(files, mandates, options, interaction);
    else
        result.end = ConversionResult::End::Written;   // only foreign payments: no SEPA file
    if (!deliveryNote.empty())
        result.toStore.deliveryForm.reset();   // the stored choice stays for the runs it fits
    StoreSettings(result.toStore, options.settingsFilePath);
    const ForeignRunResult foreign = WriteAndTellForeignPayments(
        files, options, RunAxzOptions(arguments), result.end == ConversionResult::End::Written, interaction);
    for (const WrittenFile& file : foreign.written)
        result.filesWritten.push_back(file.path);
    outcome.paymentsLeftOut += foreign.refused + foreign.failed;
    for (const PainFileReport& report : result.painFiles)
        interaction.Tell(report.Text(), true);
    ReportRun(arguments, files, result, options.settingsFilePath, paymentsToWrite, interaction, outcome);
    PrintResult(arguments, result, mandates.size(), outcome, interaction, PaymentDestinations(files));
    if (interaction.tableWritten)
        return kExitOk;
    return outcome.complete ? kExitOk : kExitFailed;
}

const bool registered = CliCommands::Add([](CLI::App& app, int& exitCode) {
    auto arguments = std::make_shared<ConvertArguments>();
    CLI::App* command = app.add_subcommand("convert", "Wandelt DTAUS- und DTAZV-Dateien in SEPA-Dateien um, pain-Dateien älterer Versionen in die gewählte.");
    command->add_option("files", arguments->files, "DTAUS-, DTAZV- oder pain-Dateien (pain.001/pain.008 ab Version 2.5)")->required();
    command->add_option("-o,--output", arguments->output, "Ordner für die SEPA-Dateien (Vorgabe: zuletzt benutzter)");
    command->add_option("--format", arguments->format, "Version: 2.5, 2.6, 2.7, 2.8, 2.9, 3.0 bis 3.6 (auch 3.x) oder 3.7 und später (Vorgabe 3.7: "
                        "pain.001.001.09/pain.008.001.08)")
        ->option_text(ChoiceText(FormatVersionNames(), [](std::string_view name) { return name; }));
    command->add_option("--delivery", arguments->delivery, "fints, container oder standard")
        ->option_text(ChoiceText(kDeliveryForms, [](const auto& form) { return form.first; }));
    command->add_option("--batch-booking", arguments->batchBooking, "\"Batch Booking\" angeben: true oder false")
        ->option_text("{true,false}");
    command->add_flag("--iban-only", arguments->ibanOnly,
                      "BIC der Gegenseite weglassen (nur IBAN; ab Version 3.0, innerhalb des EWR zulässig); auch "
                      "gespeichert als SETTINGS/IBANONLY");
    command->add_option("--instrument", arguments->instrument,
                        "Lastschriftart: CORE, B2B oder COR1 (COR1 kennt nur 2.7/2.8/2.9; mit 3.7 als CORE geschrieben)")
        ->option_text(ChoiceText(std::initializer_list<Instrument>{Instrument::Core, Instrument::B2B, Instrument::Cor1},
                                 LocalInstrumentCode));
    command->add_option("--mandates", arguments->mandateFile, "Mandatsdatei für den Mandatsabgleich");
    command->add_flag("--match-first-line", arguments->matchFirstLine,
                      "Mandatsabgleich zusätzlich anhand der 1. VWZ-Zeile");
    command->add_flag("--no-match-first-line", arguments->noMatchFirstLine,
                      "kein Mandatsabgleich anhand der 1. VWZ-Zeile");
    command->add_option("--creditor-id", arguments->creditorIds, "Gläubiger-ID eines Auftraggebers: \"NAME=ID\"");
    command->add_option("--export-mandate-data", arguments->exportMandateData,
                        "Mandatsdaten aller Lastschriften als Tabelle (CSV, ';') in diese Datei schreiben und ohne "
                        "SEPA-Dateien enden");
    command->add_flag("--force", arguments->force,
                      "--export-mandate-data darf eine vorhandene Datei ersetzen (nie eine Eingabe des Laufs)");
    command->add_option("--mandate-data", arguments->mandateData,
                        "bearbeitete Mandatsdaten-Tabelle übernehmen (Zeilen über die Spalte Nr zugeordnet)");
    command->add_option("--sequence", arguments->sequence,
                        "Verwendung aller Lastschriften: FRST, RCUR, OOFF oder FNAL")
        ->option_text(ChoiceText(kSequenceTypes, SequenceTypeCode));
    command->add_option("--due-date", arguments->dueDate, "Fälligkeitsdatum aller Lastschriften: JJJJ-MM-TT");
    command->add_option("--now", arguments->now, "Uhrzeit des Laufs festlegen: JJJJ-MM-TTTHH:MM:SS");
    command->add_flag("--check", arguments->check,
                      "jede geschriebene Datei wie mit \"orbelin-cli check\" prüfen, bevor der Lauf Erfolg meldet");
    command->add_flag("--again", arguments->again,
                      "Inhalte, die schon einmal umgewandelt wurden, trotzdem erneut erzeugen");
    command->add_flag("--json", arguments->json, "Ergebnis als JSON auf stdout");
    command->add_flag("-q,--quiet", arguments->quiet, "keine Meldungen außer Fehlern");
    command->add_option("--export-address-data", arguments->exportAddressData,
                        "Empfänger von Auslandszahlungen ohne Ort als Tabelle (CSV, ';') in diese Datei schreiben "
                        "und ohne Dateien enden");
    command->add_option("--address-data", arguments->addressData,
                        "bearbeitete Adressdaten-Tabelle übernehmen (PLZ und Ort, Zeilen über die Spalte Nr)");
    // Each pair overrides the stored setting (orbelin-cli settings) for this run.
    arguments->axzNurgFlag =
        command->add_flag("--axz-nurg,!--axz-no-nurg", arguments->axz.standardServiceLevelNurg,
                          "Auslandszahlungen der Zahlungsart 00 mit SvcLvl NURG oder ohne PmtTpInf (Vorgabe: "
                          "Einstellung AXZNURG, sonst ohne)");
    arguments->axzPriorityFlag =
        command->add_flag("--axz-urgent-priority,!--axz-urgent-service-level", arguments->axz.urgentAsPriority,
                          "Eilige Auslandszahlungen mit InstrPrty HIGH oder SvcLvl URGP (Vorgabe: Einstellung "
                          "AXZPRIORITY, sonst URGP)");
    arguments->axzChargesAccountFlag =
        command->add_flag("--axz-charges-account,!--axz-no-charges-account", arguments->axz.writeChargesAccount,
                          "ein eigenes Entgeltkonto als ChrgsAcct schreiben oder nicht (Vorgabe: Einstellung "
                          "AXZCHRGSACCT, sonst schreiben)");
    command->callback([arguments, &exitCode] { exitCode = RunConvert(*arguments); });
});

}  // namespace
