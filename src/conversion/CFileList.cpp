/*
 * Builds the run's list of input files: DTAUS, DTAZV and pain XML files are read, checked against
 * entries already listed, and cut down to the orders that can be converted in one direction.
 * AddFiles finds each path's type, identifies the file, reads it with a matching reader, and then
 * calls FilterDtaus or FilterDtazv. Before a DTAZV file is filtered, its payments can also be
 * sorted into a CForeignFile that is appended to foreignFiles, and that file stays there even when
 * the entry itself is not listed. listDirection is shared by every add: the first kept file fixes
 * it, a file that keeps nothing restores it, and RecountFiles resets it once no orders are left.
 * Every add, Remove and Clear ends in RecountFiles, which rebuilds the totals.
 */
#include "conversion/CFileList.h"

#include <algorithm>
#include <unordered_set>

#include "bank/IdentifierValidation.h"
#include "dta/CDtausPhy.h"
#include "dta/CDtazv.h"
#include "conversion/PainReader.h"
#include "dta/DtaFileType.h"
#include "platform/TextEncoding.h"
#include "ui/CHvException.h"
#include "ui/IRunInteraction.h"

namespace {

// This text is appended to the path, so the message opens with the file's name.
const char kNotDta[] = "\nist keine gültige DTAUS- oder DTAZV-Datei!";

// Only trailing blanks, tabs and line ends are cut, so the padding at the end of fixed-width
// record fields disappears while any leading text is kept.
std::string TrimRight(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n'))
        text.pop_back();
    return text;
}

// Banks refuse a payment without an amount, and with it the whole file: such orders are left
// out, each one named.
bool IsWithoutAmount(const Amount& amount)
{
    // An amount counts as missing only when its XML text is exactly "0.00".
    return amount.ToXmlText() == "0.00";
}

const char kWithoutAmount[] = "Aufträge über 0,00 EUR nehmen die Banken nicht an; diese werden nicht umgewandelt:";

// bankCode empty: account is the payee's IBAN.
std::string ZeroOrderLine(const std::string& holder, const std::string& bankCode, const std::string& account,
                          const std::string& reference)
{
    // Each line starts with a line break and a blank so that it can be appended under the
    // kWithoutAmount heading. Record text is CP1252 and is converted to UTF-8 here.
    std::string line = "\n " + Cp1252ToUtf8(TrimRight(holder));
    // DTAZV callers pass an empty bank code and get the IBAN form. DTAUS callers get, for example,
    // ", Konto 1234567 (BLZ 10020030)".
    if (bankCode.empty())
        line += ", IBAN " + Cp1252ToUtf8(account);
    else
        line += ", Konto " + Cp1252ToUtf8(account) + " (BLZ " + Cp1252ToUtf8(TrimRight(bankCode)) + ")";
    if (!reference.empty())
        line += ", " + Cp1252ToUtf8(reference);
    return line;
}

// A customer number is preferred. Otherwise the first purpose line is quoted, and otherwise the
// result is empty, so ZeroOrderLine adds no reference. The text is still CP1252 here.
std::string DtausOrderReference(const CCrecord& order)
{
    if (!order.customerNumber.empty())
        return "Referenz " + TrimRight(order.customerNumber);
    if (!order.purposeLines.empty() && !TrimRight(order.purposeLines.front()).empty())
        return "Verwendungszweck \"" + TrimRight(order.purposeLines.front()) + "\"";
    return "";
}

// Drops the orders without amount from a logical file kept for the run; the lines name them.
int DropOrdersWithoutAmount(CDtausLog& logical, std::string& lines)
{
    int dropped = 0;
    // i moves on only for a kept order, because RemoveAt shifts the next order into slot i.
    for (std::size_t i = 0; i < logical.orders.GetSize();) {
        const CCrecord& order = *logical.orders[i];
        if (!IsWithoutAmount(order.amount)) {
            ++i;
            continue;
        }
        lines += ZeroOrderLine(order.name, order.bankCode, order.account, DtausOrderReference(order));
        logical.orders.RemoveAt(i);
        // The logical file's own count follows its list. The caller subtracts the returned number
        // from the physical file's count.
        --logical.orderCount;
        ++dropped;
    }
    return dropped;
}

// Names the entry for path and tells whether it is new: the same payments twice in one run would
// be paid twice. A file that cannot be identified, or is in the list already, is told.
bool IdentifyNewEntry(const std::string& path, const std::vector<CFileEntry>& entries, CFileEntry& entry,
                      IRunInteraction& interaction)
{
    entry.path = path;
    try {
        // When the file cannot be identified, the CHvException message is shown and the entry is
        // not added.
        entry.identity = IdentifyFile(path);
    } catch (const CHvException& failure) {
        interaction.Show(failure.GetMessage());
        return false;
    }
    // Two paths that SameInputAs treats as one input are refused, so the same payments cannot
    // enter the run twice.
    if (std::any_of(entries.begin(), entries.end(),
                    [&](const CFileEntry& added) { return added.identity.SameInputAs(entry.identity); })) {
        interaction.Show(path + kAlreadyListed);
        return false;
    }
    return true;
}

}  // namespace

CDtausPhy* CFileEntry::Dtaus() const
{
    // The reader type is chosen by the flags alone: DTAUS is assumed when neither flag is set. The
    // static_cast is correct only while the flags match the reader that AddFiles or AddPainFile
    // created.
    return isDtazv || isPain ? nullptr : static_cast<CDtausPhy*>(reader.get());
}

CPainReader* CFileEntry::Pain() const
{
    return isPain ? static_cast<CPainReader*>(reader.get()) : nullptr;
}

CDtazv* CFileEntry::Dtazv() const
{
    return isDtazv ? static_cast<CDtazv*>(reader.get()) : nullptr;
}

bool IsSepaCountry(const std::string& code)
{
    static const char* const kCountries[] = {
        "DE", "CH", "MC", "HR", "BG", "RO", "NO", "IS", "LI", "EE", "LV", "PL", "SI", "CZ", "HU", "CY",
        "SK", "LT", "MT", "AT", "BE", "DK", "ES", "FI", "FR", "GB", "GF", "GI", "GP", "GR", "IE", "IT",
        "LU", "MQ", "NL", "PT", "RE", "SE", "NC", "PF", "PM", "YT", "WF", "TF", "BL", "MF"};
    // Anything but two characters fails at once, for example an empty string from a short BIC.
    if (code.size() != 2)
        return false;
    return std::any_of(std::begin(kCountries), std::end(kCountries),
                       [&](const char* country) { return code == country; });
}

// IBAN and BIC are cleaned in the reader's own records, so FilterDtazv later sees the same values.
// Payments are numbered from 1 in file order, and the three parallel vectors share one index.
CForeignFile DtazvDestinations(CDtazv& reader)
{
    std::vector<CForeignPayment> all;
    std::vector<bool> sepa, withoutAmount;
    all.reserve(reader.orders.GetSize());
    for (std::size_t i = 0; i < reader.orders.GetSize(); ++i) {
        CTrecord& payment = *reader.orders[i];
        payment.iban = CleanIban(payment.iban);
        payment.bic = CleanBic(payment.bic);
        all.push_back(ParseForeignPayment(payment, static_cast<int>(i) + 1));
        sepa.push_back(IsConvertiblePayment(payment));
        withoutAmount.push_back(IsWithoutAmount(payment.amount));
    }
    CForeignFile foreign;
    ClassifyDtazvPayments(reader.headerRecord, std::move(all), sepa, withoutAmount, foreign);
    return foreign;
}

// The file is read again without interaction, for the information rows. A file that fails to read
// yields no rows.
std::vector<DtazvPaymentLine> DtazvPaymentLines(const std::string& path)
{
    std::vector<DtazvPaymentLine> lines;
    CDtazv reader;
    try {
        if (reader.ReadFile(path, nullptr) != ReadOutcome::Done)
            return lines;
        for (const CPaymentDisposition& disposition : DtazvDestinations(reader).dispositions) {
            DtazvPaymentLine line{disposition.number, disposition.name, disposition.amountText, "", ""};
            switch (disposition.destination) {
            case PaymentDestination::Sepa: line.destination = "SEPA"; break;
            case PaymentDestination::Axz: line.destination = "Auslandszahlung AXZ"; break;
            case PaymentDestination::Refused: line.destination = "abgelehnt"; break;
            }
            // The row names the payment already.
            const std::string named = "Zahlung " + std::to_string(disposition.number) + " an " + disposition.name +
                                      " über " + disposition.amountText + ": ";
            // rfind with position 0 tests for a prefix only. For example, "Zahlung 3 an Meier über
            // 12,00 USD: kein BIC" becomes "kein BIC", while a reason without that prefix is kept
            // whole.
            line.reason = disposition.reason.rfind(named, 0) == 0 ? disposition.reason.substr(named.size())
                                                                  : disposition.reason;
            lines.push_back(std::move(line));
        }
    } catch (const CHvException&) {
        lines.clear();   // the information's own rows come from the reader the list holds
    }
    return lines;
}

// The checks run in this order: the BIC has 8 or 11 characters, its characters 5–6 name a SEPA
// country, the IBAN country matches, the currency is EUR, and the IBAN is valid. For example, BIC
// "DEUTDEFF" yields "DE", and a "DE…" IBAN passes the country test.
bool IsConvertiblePayment(const CTrecord& payment)
{
    if (payment.bic.size() != 8 && payment.bic.size() != 11)
        return false;
    std::string country = payment.bic.substr(4, 2);
    if (!IsSepaCountry(country))
        return false;
    // Martinique's banks carry their own country code, its accounts French IBANs.
    std::string ibanCountry = payment.iban.substr(0, std::min<std::size_t>(2, payment.iban.size()));
    if (ibanCountry != country && !(country == "MQ" && ibanCountry == "FR"))
        return false;
    if (payment.amountCurrency != "EUR")
        return false;
    std::string message;
    // Only the verdict counts; the message is dropped.
    return ValidateIban(payment.iban, "", message);
}

// Whether another path follows decides if a prompt offers Cancel. A Cancel, or a refusal that ends
// in break, stops all the remaining paths.
void CFileList::AddFiles(const std::vector<std::string>& paths, IRunInteraction& interaction)
{
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        DtaFileType type = DetectDtaFileTypeOfFile(path);
        if (type == DtaFileType::CannotOpen)
            continue;   // a file that cannot be opened is skipped silently, as ever
        // A file that is not DTA but looks like XML goes to the pain reader. A false result from
        // AddPainFile stops the loop.
        if (type == DtaFileType::NotDta && LooksLikeXmlFile(path)) {
            if (!AddPainFile(path, i + 1 < paths.size(), interaction))
                break;
            continue;
        }
        if (type == DtaFileType::NotDta) {
            bool more = i + 1 < paths.size();
            Answer answer = interaction.Ask(path + kNotDta, more ? Buttons::OkCancel : Buttons::Ok);
            if (answer == Answer::Cancel)
                break;
            continue;
        }
        // A DTAZV file holds only credit transfers, so a list of direct debits ends the whole
        // addition here.
        if (type == DtaFileType::Dtazv && listDirection == ListDirection::DirectDebits) {
            interaction.Show(path + "\nenthält keine Lastschriften!\n"
                                    "Bitte wählen Sie nur Lastschrift- oder Überweisungsdateien aus.");
            break;
        }

        CFileEntry entry;
        if (!IdentifyNewEntry(path, entries, entry, interaction))
            continue;
        // The flag is set before the reader is made, so the Dtaus() and Dtazv() casts match the
        // reader.
        entry.isDtazv = type == DtaFileType::Dtazv;
        if (entry.isDtazv)
            entry.reader = std::make_unique<CDtazv>();
        else
            entry.reader = std::make_unique<CDtausPhy>();
        ReadOutcome result = ReadOutcome::Failed;
        try {
            result = entry.reader->ReadFile(path, &interaction);
        } catch (const CHvException& failure) {
            interaction.Show(tellReaderReason ? path + "\n" + failure.GetMessage() : failure.GetMessage());
            continue;
        }
        if (result == ReadOutcome::Cancelled)
            continue;
        if (result == ReadOutcome::Failed) {
            // Only the DTAUS reader gives a reason here. A DTAZV failure falls back to the generic
            // text.
            const std::string reason = entry.isDtazv ? std::string() : entry.Dtaus()->lastError;
            // A file that is a DTAUS file but whose content is wrong (control sums, a record) is
            // told why in the window too: "no DTA file" would leave the sender guessing.
            interaction.Show(!reason.empty() ? path + "\n" + reason : path + kNotDta);
            continue;
        }
        // A DTAZV file whose payments all went abroad is missing from entries but present in
        // foreignFiles, so it is checked here as well.
        if (std::any_of(foreignFiles.begin(), foreignFiles.end(),
                        [&](const CForeignFile& added) { return added.identity.SameInputAs(entry.identity); })) {
            interaction.Show(path + kAlreadyListed);
            continue;
        }
        int total = entry.reader->GetOrderCount();
        int kept = 0;
        // Only FilterDtazv may append a CForeignFile. Comparing the sizes detects it, and path and
        // identity are stamped on it even when the entry is then not listed.
        const std::size_t foreignBefore = foreignFiles.size();
        bool add = entry.isDtazv ? FilterDtazv(*entry.Dtazv(), total, kept, interaction)
                                 : FilterDtaus(*entry.Dtaus(), total, kept, interaction);
        int foreign = 0;   // payments that left for the foreign-payment document or were refused there
        if (foreignFiles.size() > foreignBefore) {
            CForeignFile& added = foreignFiles.back();
            added.path = path;
            added.identity = entry.identity;
            foreign = added.Count(PaymentDestination::Axz) + added.Count(PaymentDestination::Refused);
        }
        if (!add)
            continue;
        entry.count = kept;
        // Payments that went to AXZ or were refused there are not counted as left out. For
        // example, total 10, kept 6 and foreign 3 give leftOut 1.
        entry.leftOut = total - kept - foreign;
        entry.typeText = entry.isDtazv ? "DTAZV" : (listDirection == ListDirection::DirectDebits ? "DTAUS (LK)" : "DTAUS (GK)");
        entries.push_back(std::move(entry));
        RecountFiles();
    }
}

bool CFileList::FilterDtaus(CDtausPhy& reader, int total, int& kept, IRunInteraction& interaction)
{
    kept = 0;
    int bankFiles = 0;
    const std::size_t logicalFiles = reader.logicalFiles.GetSize();
    std::string withoutAmount;
    int zeroCount = 0;
    const ListDirection directionBefore = listDirection;
    // i moves on only when a logical file is kept, because RemoveAt shifts the next one into i.
    for (std::size_t i = 0; i < reader.logicalFiles.GetSize();) {
        CDtausLog& logical = *reader.logicalFiles[i];
        bool credit = !logical.kind.empty() && logical.kind[0] == 'G';
        // A kind starting with 'G' is a credit transfer. While listDirection is Empty, no file is
        // dropped for its direction. The first kept file fixes the direction, so later logical
        // files of the other kind in the same file are dropped.
        bool drop = logical.isBankFile || (credit && listDirection == ListDirection::DirectDebits) || (!credit && listDirection == ListDirection::CreditTransfers);
        if (!drop) {
            if (listDirection == ListDirection::Empty)
                listDirection = credit ? ListDirection::CreditTransfers : ListDirection::DirectDebits;
            const int dropped = DropOrdersWithoutAmount(logical, withoutAmount);
            reader.orderCount -= dropped;
            zeroCount += dropped;
            // A logical file emptied by dropping its zero-amount orders is removed entirely.
            if (logical.orders.GetSize() == 0) {
                --reader.logicalFileCount;
                reader.logicalFiles.RemoveAt(i);
                continue;
            }
            kept += logical.orderCount;
            ++i;
            continue;
        }
        if (logical.isBankFile)
            ++bankFiles;
        // The physical file's order and logical-file counts are lowered together with the removal.
        reader.orderCount -= logical.orderCount;
        --reader.logicalFileCount;
        reader.logicalFiles.RemoveAt(i);
    }
    if (!withoutAmount.empty())
        interaction.Show(kWithoutAmount + withoutAmount);
    // The file is not added, so the direction it may have set is undone.
    if (kept == 0) {
        listDirection = directionBefore;
        // When zero-amount orders were the only cause, the message about them has been shown
        // already, so the function returns without another one.
        if (!withoutAmount.empty() && bankFiles == 0)
            return false;
        // When every logical file was a bank file, or no direction was ever set, the bank-file
        // message is shown. Otherwise the message names the direction conflict.
        if (static_cast<std::size_t>(bankFiles) == logicalFiles || listDirection == ListDirection::Empty)
            interaction.Show("Bankendateien können nicht konvertiert werden!");
        else if (listDirection == ListDirection::CreditTransfers)
            interaction.Show("Lastschriften können nicht zusammen mit Überweisungen konvertiert werden!");
        else
            interaction.Show("Überweisungen können nicht zusammen mit Lastschriften konvertiert werden!");
        return false;
    }
    // The sum excludes zero-amount orders, which were named already. Any further gap comes from
    // bank files or orders of the wrong direction.
    if (kept + zeroCount != total)
        interaction.Show("Nur die Kundenüberweisungen oder Kundenlastschriften der DTAUS-Datei können "
                         "konvertiert werden!");
    return true;
}

bool CFileList::FilterDtazv(CDtazv& reader, int total, int& kept, IRunInteraction& interaction)
{
    std::string withoutAmount;
    int zeroCount = 0;
    CForeignFile foreign;
    // The foreign classification reads every order, so it must run before RemoveIf takes any of
    // them.
    if (keepForeignPayments)
        foreign = DtazvDestinations(reader);
    // Only convertible payments with an amount stay. Non-convertible ones leave without a message
    // here, since their fate is recorded in the foreign classification when that is kept.
    // Convertible zero-amount ones are named.
    const std::size_t removed = reader.orders.RemoveIf([&](CTrecord* order) {
        // The check reads IBAN and BIC as cleaned; the SEPA file must carry them so too, or
        // the bank refuses it for a blank or a lower-case letter.
        CTrecord& payment = *order;
        payment.iban = CleanIban(payment.iban);
        payment.bic = CleanBic(payment.bic);
        const bool convertible = IsConvertiblePayment(payment);
        if (convertible && !IsWithoutAmount(payment.amount))
            return false;
        if (convertible) {
            withoutAmount += ZeroOrderLine(payment.name, "", payment.iban, "");
            ++zeroCount;
        }
        return true;
    });
    // The reader's count follows the removal.
    reader.orderCount -= static_cast<int>(removed);
    kept = static_cast<int>(reader.orders.GetSize());
    if (!withoutAmount.empty())
        interaction.Show(kWithoutAmount + withoutAmount);
    // The foreign file is kept even with no SEPA payment. false then means that only the entry is
    // not listed, while its foreign payments remain in foreignFiles.
    if (keepForeignPayments) {
        const bool anyForeign = foreign.Count(PaymentDestination::Axz) + foreign.Count(PaymentDestination::Refused) > 0;
        foreignFiles.push_back(std::move(foreign));
        if (kept == 0 && anyForeign)
            return false;
        if (kept > 0) {
            if (listDirection == ListDirection::Empty)
                listDirection = ListDirection::CreditTransfers;
            return true;
        }
    }
    // When every order had no amount, the zero-amount message has said all there is to say.
    if (kept == 0 && zeroCount > 0 && zeroCount == total)
        return false;
    if (kept == 0) {
        interaction.Show("DTAZV-Datei enthält keine konvertierbaren Überweisungen für den SEPA-Raum!");
        return false;
    }
    // Some payments were left out as not convertible, beyond the zero-amount ones already named.
    if (kept + zeroCount != total)
        interaction.Show("Nur EUR Überweisungen mit BIC und IBAN in den SEPA Raum können konvertiert werden!");
    if (listDirection == ListDirection::Empty)
        listDirection = ListDirection::CreditTransfers;
    return true;
}

// A false result stops AddFiles. true lets it go on, including when this file was skipped.
bool CFileList::AddPainFile(const std::string& path, bool more, IRunInteraction& interaction)
{
    CFileEntry entry;
    if (!IdentifyNewEntry(path, entries, entry, interaction))
        return true;
    auto reader = std::make_unique<CPainReader>();
    // On a read failure the reader's error is asked about, and Cancel stops the remaining paths.
    if (reader->ReadFile(path, &interaction) != ReadOutcome::Done) {
        return interaction.Ask(reader->lastError, more ? Buttons::OkCancel : Buttons::Ok) != Answer::Cancel;
    }
    const ListDirection direction = reader->direction == Direction::CreditTransfer ? ListDirection::CreditTransfers
                                                                                   : ListDirection::DirectDebits;
    // A pain file of the other direction ends the whole addition.
    if (listDirection != ListDirection::Empty && listDirection != direction) {
        interaction.Show(path + (direction == ListDirection::DirectDebits
                                     ? "\nenthält Lastschriften!\nBitte wählen Sie nur Lastschrift- oder Überweisungsdateien aus."
                                     : "\nenthält Überweisungen!\nBitte wählen Sie nur Lastschrift- oder Überweisungsdateien aus."));
        return false;
    }
    if (!reader->refusals.empty()) {
        std::string text = "Diese Zahlungen werden nicht umgewandelt:";
        for (const std::string& refusal : reader->refusals)
            text += "\n " + refusal;
        interaction.Show(text);
    }
    entry.count = reader->GetOrderCount();
    entry.leftOut = reader->report.Refused();
    // A file with no usable payment is not listed. It is told only when no refusal already
    // explained it.
    if (entry.count == 0) {
        if (reader->refusals.empty())
            interaction.Show(path + "\nenthält keine Zahlungen.");
        return true;
    }
    entry.isPain = true;
    entry.typeText = reader->report.schema;
    entry.reader = std::move(reader);
    // This cannot change a set direction, because a mismatch was refused above. It fixes the
    // direction when the list was empty.
    listDirection = direction;
    entries.push_back(std::move(entry));
    RecountFiles();
    return true;
}

void CFileList::Remove(std::size_t index)
{
    if (index >= entries.size())
        return;
    // A removed DTAZV file takes its foreign payments with it.
    std::erase_if(foreignFiles, [&](const CForeignFile& file) { return file.identity.SameInputAs(entries[index].identity); });
    // The entry is erased only after erase_if, because that lambda reads entries[index].
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
    RecountFiles();
}

void CFileList::Clear()
{
    entries.clear();
    foreignFiles.clear();
    RecountFiles();
}

// Distinct ordering parties, banks and accounts are counted across all entries. Each kind of file
// keys its accounts differently: DTAZV by trimmed bank code plus "#" plus account, DTAUS by bank
// code plus "#" plus account, and pain by IBAN.
void CFileList::RecountFiles()
{
    std::unordered_set<std::string> names, banks, accounts;
    orderTotal = 0;
    auto add = [&](const std::string& name, const std::string& bank, const std::string& account) {
        names.insert(name);
        banks.insert(bank);
        accounts.insert(account);
    };
    for (const CFileEntry& entry : entries) {
        orderTotal += static_cast<unsigned>(entry.count);
        if (CDtazv* dtazv = entry.Dtazv()) {
            names.insert(dtazv->senderName);
            banks.insert(dtazv->bankCode);
            for (const auto& payment : dtazv->orders)
                if (payment)   // a run may have let go of it
                    accounts.insert(TrimRight(payment->bankCode) + "#" + payment->account);
        } else if (CDtausPhy* dtaus = entry.Dtaus()) {
            for (const auto& logical : dtaus->logicalFiles)
                add(logical->senderName, logical->bankCode, logical->bankCode + "#" + logical->account);
        } else if (CPainReader* pain = entry.Pain()) {
            for (const CPainBlock& block : pain->blocks)
                add(block.name, block.bic, block.iban);
        }
    }
    ordererCount = static_cast<unsigned>(names.size());
    bankCount = static_cast<unsigned>(banks.size());
    accountCount = static_cast<unsigned>(accounts.size());
    // An empty list frees the direction, so the next file may set either one.
    if (orderTotal == 0)
        listDirection = ListDirection::Empty;
}
