/*
 * Parses one logical DTAUS file from the records that CDtausPhy delivers: the A-record header, the
 * C-record orders and the E-record that closes it. Read parses the A-record already held in the
 * owner's currentRecord and resets the sums. It then parses C-records into orders, adding up
 * count, amount, account numbers and bank codes, until an E-record arrives. ParseERecord compares
 * those sums with the E-record's control values. Every structural or checksum failure leaves as
 * CHvException carrying a German message. After the E-record, Read fetches one more record, so the
 * next logical file finds its A-record waiting in currentRecord.
 */
#include "dta/CDtausLog.h"

#include <algorithm>

#include <limits>
#include <memory>

#include "dta/CDtausPhy.h"
#include "dta/DtaReading.h"
#include "dta/DtaText.h"
#include "ui/CHvException.h"

namespace {

// A C-record's fixed part takes 187 characters and each extension part 29. The 14 purpose lines
// are the fixed part's line plus up to 13 from extensions.
constexpr std::size_t kCRecordFixedLength = 187;
constexpr std::size_t kExtensionLength = 29;
constexpr std::size_t kMaxPurposeLines = 14;

// A part of type "01" overwrites name2, so the last such part wins; "02" appends a purpose line;
// any other type, such as "03", is skipped.
void TakeExtension(CCrecord& order, std::string_view part)
{
    std::string_view type = part.substr(0, 2);
    if (type == "01")
        order.name2 = DtausText(part.substr(2));
    else if (type == "02")
        order.purposeLines.push_back(DtausText(part.substr(2)));
}

}  // namespace

CDtausLog::ReadResult CDtausLog::Read()
{
    // Sums and orders are reset here because the same object's fields must describe this logical
    // file alone.
    ParseARecord(owner->currentRecord);
    orderCount = 0;
    amountTotal = Amount();
    accountTotal = "0";
    bankCodeTotal = "0";
    orders.RemoveAll();
    owner->UpdateProgress();

    bool firstRecord = true;
    for (;;) {
        // Reaching the end of the file before an E-record counts as a broken structure.
        if (!owner->ReadRecord())
            throw CHvException("DTAUS-Datei hat fehlerhaften Aufbau!");
        owner->UpdateProgress();
        const std::string& record = owner->currentRecord;
        // ReadRecord guarantees at least one full block, so index 4, the record type, always
        // exists.
        if (record[4] == 'E') {
            ParseERecord(record);
            ++owner->logicalFileCount;
            owner->orderCount += orderCount;
            // The next record is read now so the caller can tell whether another logical file
            // follows; if so, that record stays in currentRecord for the next A-record parse.
            return owner->ReadRecord() ? ReadResult::MoreRecords : ReadResult::EndOfFile;
        }
        if (firstRecord)
            ApplyFirstOrderCurrencyRule(record);
        firstRecord = false;
        auto& order = *orders[orders.Add(std::make_unique<CCrecord>())];
        order.owner = this;
        ParseCRecord(order, record, orderCount + 1);
        // On cancel, the orders parsed so far stay in orders, and the E-record check is never
        // made.
        if (CancelRequested(owner->ReadProgress(), owner->interaction))
            return ReadResult::Cancelled;
    }
}

void CDtausLog::ApplyFirstOrderCurrencyRule(std::string_view record)
{
    // The rule applies to the first C-record only. If the A-record gives no euro code, the file
    // was created after 2001 and that order's euro amount field is not all zeros, every amount of
    // the file is read from the euro field.
    if (currency != "1" && creationDate > DateTime(2001, 12, 31, 23, 59, 59) && record[4] == 'C' &&
        Field(record, 80, 11) != "00000000000") {
        currency = "1";
        euroWithoutCurrencyCode = true;
    }
}

void CDtausLog::ParseARecord(std::string_view record)
{
    // An A-record must be exactly one block long and start with length 0128 and type A.
    if (record.size() != kBlockLength || record.substr(0, 5) != "0128A")
        throw CHvException("DTAUS-Datei hat fehlerhaften Aufbau! A-Satz");
    kind = Field(record, 6, 2);
    // The second letter of kind marks a bank file, so "GB" and "LB" set isBankFile.
    isBankFile = kind[1] == 'B';
    bankCode = StripLeadingZeros(Field(record, 8, 8));
    senderName = DtausText(Field(record, 24, 27));
    creationDate = ParseDateDdMmYy(Field(record, 51, 6));
    account = StripLeadingZeros(Field(record, 61, 10));
    reference = Field(record, 71, 10);
    if (IsAll(reference, '0'))
        reference.clear();
    // A blank execution date falls back to the creation date.
    std::string_view execution = TrimRight(Field(record, 96, 8));
    executionDate = execution.empty() ? creationDate : ParseDateDdMmYyyy(execution);
    currency = Field(record, 128, 1);
    euroWithoutCurrencyCode = false;
}

void CDtausLog::ParseCRecord(CCrecord& order, std::string_view record, int number)
{
    if (record.size() < kCRecordFixedLength || record[4] != 'C')
        throw CHvException(FormatMessage("Satzart oder Länge fehlerhaft (%d)!", number));
    order.bankCode = StripLeadingZeros(Field(record, 14, 8));
    order.account = StripLeadingZeros(Field(record, 22, 10));
    // A bank code or account of zeros strips to empty and is rejected.
    if (order.bankCode.empty() || order.account.empty())
        throw CHvException(FormatMessage("Konto/BLZ Angaben fehlerhaft (%d)!", number));
    std::string_view customer = Field(record, 33, 11);
    if (!IsAll(customer, '0'))
        order.customerNumber = customer;

    // Only digits are accepted: a number parser would stop at a blank or letter and the
    // rest of the field would silently go missing from the amount and the total.
    auto cents = DigitsValue(Field(record, currency == "1" ? 80 : 51, 11));
    if (!cents)
        throw CHvException(FormatMessage("Betragsangaben fehlerhaft (%d)!", number));
    order.amount = Amount::FromCents(*cents);
    // Amounts are built from digits only and so are never negative; the test rejects an order
    // whose amount would push amountTotal past the int64 maximum.
    if (amountTotal.Units() > std::numeric_limits<std::int64_t>::max() - order.amount.Units())
        throw CHvException(FormatMessage("Betragsangaben fehlerhaft (%d)!", number));

    order.textKey = TrimRight(Field(record, 45, 2));
    order.textKeyExtension = TrimRight(Field(record, 47, 3));
    order.name = DtausText(Field(record, 94, 27));
    order.purposeLines.push_back(DtausText(Field(record, 156, 27)));

    // The first two extension parts share the second block with the fixed part; every
    // further block holds four parts and 12 filler characters. The announced number of
    // parts is not trusted: a part of unknown type ends the scan.
    if (record.size() >= 245) {
        // These are the two parts at the end of the second block, read only when the record
        // reaches that far (245 = 187 + 2 × 29).
        TakeExtension(order, Field(record, 188, kExtensionLength));
        TakeExtension(order, Field(record, 217, kExtensionLength));
    }
    // 257 is where the third 128-character block starts. After four parts and the filler, 257 +
    // 116 + 12 = 385, which is the start of the fourth block.
    std::size_t position = 257;
    int partsInBlock = 0;
    // A part is taken only when all 29 of its characters lie inside the record; a shorter tail
    // ends the scan.
    while (position + kExtensionLength - 1 <= record.size()) {
        std::string_view part = Field(record, position, kExtensionLength);
        std::string_view type = part.substr(0, 2);
        if (type != "01" && type != "02" && type != "03")
            break;
        TakeExtension(order, part);
        position += kExtensionLength;
        if (++partsInBlock == 4) {
            partsInBlock = 0;
            position += 12;
        }
    }
    if (order.purposeLines.size() > kMaxPurposeLines)
        throw CHvException(FormatMessage("Verwendungszweck fehlerhaft (%d)!", number));

    // The sums are updated only after every check of this order has passed. AddDecimalTextTo keeps
    // the account and bank-code sums exact however many digits they grow to.
    ++orderCount;
    amountTotal += order.amount;
    AddDecimalTextTo(accountTotal, order.account);
    AddDecimalTextTo(bankCodeTotal, order.bankCode);
}

void CDtausLog::ParseERecord(std::string_view record)
{
    if (record.size() != kBlockLength || record.substr(0, 5) != "0128E")
        throw CHvException("DTAUS-Datei hat fehlerhaften Aufbau! E-SATZ");
    controlCount = LeadingNumber(Field(record, 11, 7));
    controlAccountTotal = StripLeadingZeros(Field(record, 31, 17));
    controlBankCodeTotal = StripLeadingZeros(Field(record, 48, 17));
    std::string_view dmTotal = Field(record, 18, 13);
    std::string_view euroTotal = Field(record, 65, 13);
    std::int64_t cents = 0;
    // An all-zero euro total means the DM total is the control amount. Otherwise the DM total must
    // be zero, unless the first-order rule found euro amounts without a currency code.
    if (euroTotal == "0000000000000") {
        cents = LeadingNumber(dmTotal);
    } else {
        if (!euroWithoutCurrencyCode && LeadingNumber(dmTotal) != 0)
            throw CHvException("DM-Kontrollsumme im E-Satz ist nicht 0!");
        cents = LeadingNumber(euroTotal);
    }
    controlAmount = Amount::FromCents(cents);
    // The E-record sums have lost their leading zeros, so the running sums lose theirs too before
    // the text comparison.
    accountTotal.erase(0, accountTotal.find_first_not_of('0'));
    bankCodeTotal.erase(0, bankCodeTotal.find_first_not_of('0'));
    // Each sum that disagrees is named with both figures, so the sender can find the fault.
    std::string wrong;
    // The E-record's fields are shown as written, anything but a printable ASCII character as '?'.
    auto shown = [](std::string text) {
        for (char& c : text)
            if (c < ' ' || c > '~')
                c = '?';
        // An empty value is shown as "0", which is what a sum stripped of its zeros would
        // otherwise look like.
        return text.empty() ? std::string("0") : text;
    };
    auto disagree = [&](const char* what, const std::string& trailer, const std::string& fromOrders) {
        wrong += std::string(wrong.empty() ? "" : ", ") + what + " laut E-Satz " + shown(trailer) + ", laut C-Sätzen " +
                 shown(fromOrders);
    };
    // Amounts are shown German style: 1234.50 becomes "1234,50".
    auto germanAmount = [](const Amount& amount) {
        std::string text = amount.ToXmlText();
        std::replace(text.begin(), text.end(), '.', ',');
        return text;
    };
    // Every disagreement is collected first, so a single exception names them all, for example
    // "Anzahl der Aufträge laut E-Satz 3, laut C-Sätzen 2".
    if (controlCount != orderCount)
        disagree("Anzahl der Aufträge", std::to_string(controlCount), std::to_string(orderCount));
    if (controlAccountTotal != accountTotal)
        disagree("Summe der Kontonummern", controlAccountTotal, accountTotal);
    if (controlBankCodeTotal != bankCodeTotal)
        disagree("Summe der Bankleitzahlen", controlBankCodeTotal, bankCodeTotal);
    if (controlAmount.Units() != amountTotal.Units())
        disagree("Summe der Beträge", germanAmount(controlAmount), germanAmount(amountTotal));
    if (!wrong.empty())
        throw CHvException("Kontrollsummen sind fehlerhaft: " + wrong + "!");
}
