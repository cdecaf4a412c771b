/*
 * Reads a DTAZV foreign-payment file into CDtazv. Read rewinds the file and parses the Q-record.
 * For each T-record it then builds a CTrecord in orders and notes the type letters of any records
 * that follow it. Last it checks the Z-record's control figures against the running order count
 * and whole-unit total. ReadRecord builds each record from 128-byte blocks, taking the block count
 * from the record's leading length field. Structural and amount errors leave as CHvException; Read
 * returns Failed only for a null file or bytes after the Z-record, and Cancelled when the user
 * stops.
 */
#include "dta/CDtazv.h"

#include <cstring>
#include <limits>
#include <memory>
#include <optional>

#include "dta/DtaReading.h"
#include "dta/DtaText.h"
#include "ui/CHvException.h"
#include "ui/IProgress.h"

namespace {

const char* const kStructureError = "DTAZV-Dateiaufbau fehlerhaft!";

// The type letter follows the four-digit length field. A record too short to have one gives '\0',
// which matches neither 'T' nor 'Z'.
char RecordType(const std::string& record)
{
    return record.size() > 4 ? record[4] : '\0';
}

// Some programs fill the amount fields with blanks instead of zeros. The whole units are the
// digits between such blanks; nothing but blanks, or any other character, is refused.
std::optional<std::int64_t> WholeUnitsValue(std::string_view field)
{
    return DigitsValue(TrimLeft(TrimRight(field)));
}

// The thousandths keep their places, blanks standing for zeros: "5  " is 500, "  5" is 5, a
// field of blanks 0. Blanks between digits, or any other character, are refused.
std::optional<std::int64_t> ThousandthsValue(std::string_view field)
{
    // The blanks are trimmed only to check that what lies between them is digits. The loop below
    // runs over the untrimmed field, so each digit keeps its place value: " 5 " gives 50.
    std::string_view digits = TrimLeft(TrimRight(field));
    if (!digits.empty() && !IsAllDigits(digits))
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : field)
        value = value * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
    return value;
}

}  // namespace

ReadOutcome CDtazv::ReadFile(const std::string& path, IRunInteraction* parent)
{
    return RunReadFile(*this, dtazvFile, path, parent, "Lese DTAZV-Datei");
}

int CDtazv::GetOrderCount()
{
    return static_cast<int>(orders.GetSize());
}

void CDtazv::UpdateProgress()
{
    if (readProgress_ != nullptr)
        readProgress_->SetPosition(file->GetPosition());
}

bool CDtazv::ReadRecord()
{
    currentRecord.clear();
    // Starts at 1 so the first block is always read; the real count is known only after it.
    std::int64_t blocks = 1;
    for (std::int64_t block = 0; block < blocks; ++block) {
        std::size_t got = AppendBlock(*file, currentRecord);
        // An empty read of the first block is the normal end of file. A short read of any block,
        // or a NUL byte in the block just appended, is a broken file.
        if (block == 0 && got == 0)
            return false;
        if (got < kBlockLength ||
            std::memchr(currentRecord.data() + currentRecord.size() - kBlockLength, 0, kBlockLength))
            throw CHvException("DTAZV-Dateiaufbau/-länge fehlerhaft!");
        if (block == 0)
            blocks = (LeadingNumber(std::string_view(currentRecord).substr(0, 4)) + 127) / 128;
    }
    return blocks >= 1;
}

void CDtazv::ReadRequiredRecord()
{
    // Turns end of file into a structure error for every record the format requires, and moves the
    // progress position after each record.
    if (!ReadRecord())
        throw CHvException(kStructureError);
    UpdateProgress();
}

ReadOutcome CDtazv::Read(CFile* dtaFile, IProgress* progress)
{
    if (dtaFile == nullptr)
        return ReadOutcome::Failed;
    file = dtaFile;
    readProgress_ = progress;
    // Reading restarts at the first byte, so Read can be called again on the same file.
    file->SeekToBegin();
    ReadRequiredRecord();
    ParseQRecord(currentRecord);

    ReadRequiredRecord();
    // A file without payments is accepted: a Z-record may follow the Q-record directly.
    if (RecordType(currentRecord) != 'T' && RecordType(currentRecord) != 'Z')
        throw CHvException(kStructureError);
    // Count, total and orders are reset after the header, so ParseTRecord's running sums start
    // from zero on every Read.
    orderCount = 0;
    amountTotal = Amount();
    orders.RemoveAll();

    while (RecordType(currentRecord) != 'Z') {
        auto& order = *orders[orders.Add(std::make_unique<CTrecord>())];
        order.owner = this;
        ParseTRecord(order, currentRecord);
        ReadRequiredRecord();
        // Records of other types after a T-record are not parsed. Only their type letters are
        // kept, in order, in reportRecords.
        while (RecordType(currentRecord) != 'T' && RecordType(currentRecord) != 'Z') {
            order.reportRecords += RecordType(currentRecord);
            ReadRequiredRecord();
            if (CancelRequested(readProgress_, interaction))
                return ReadOutcome::Cancelled;
        }
    }
    CheckZRecord(currentRecord);

    char extra;
    // Exactly one more byte is requested. Zero means the Z-record ended the file; anything after
    // it fails the read.
    return file->Read(&extra, 1) == 0 ? ReadOutcome::Done : ReadOutcome::Failed;
}

void CDtazv::ParseQRecord(std::string_view record)
{
    // The record must be exactly two blocks, with length 256 and type 'Q'. Field positions are
    // 1-based, so (6, 8) covers characters 6 to 13.
    if (record.size() != 256 || record.substr(0, 5) != "0256Q")
        throw CHvException(kStructureError);
    headerRecord = record;
    bankCode = StripLeadingZeros(Field(record, 6, 8));
    customerNumber = StripLeadingZeros(Field(record, 14, 10));
    senderName = TrimRight(Field(record, 24, 35));
    creationDate = ParseDateYyMmDd(Field(record, 164, 6));
    executionDate = ParseDateYyMmDd(Field(record, 172, 6));
}

void CDtazv::ParseTRecord(CTrecord& order, std::string_view record)
{
    if (record.size() != 768 || record.substr(0, 5) != "0768T")
        throw CHvException(kStructureError);
    // The 1-based order number for messages, taken before orderCount is raised.
    int number = orderCount + 1;
    order.record = record;
    // An amount with anything but digits and padding blanks is refused rather than counted as
    // 0: a silently wrong total could otherwise still match a Z-record written by the same
    // faulty program.
    auto whole = WholeUnitsValue(Field(record, 459, 14));
    auto thousandths = ThousandthsValue(Field(record, 473, 3));
    if (!whole || !thousandths)
        throw CHvException(FormatMessage("Betragsangaben fehlerhaft (%d)!", number));
    // The thousandths are scaled by 10 onto Amount's units. A whole part of 12 with thousandths
    // "500" gives 12 × kScale + 5000 units.
    order.amount = Amount::FromUnits(*whole * Amount::kScale + *thousandths * 10);
    // Only whole units go into amountTotal, matching the Z-record's control amount, which
    // CheckZRecord compares with WholeUnits.
    Amount wholeUnits = Amount::FromUnits(*whole * Amount::kScale);
    // Refuses the order rather than let the running total pass the int64 limit.
    if (amountTotal.Units() > std::numeric_limits<std::int64_t>::max() - wholeUnits.Units())
        throw CHvException(FormatMessage("Betragsangaben fehlerhaft (%d)!", number));
    ++orderCount;
    amountTotal += wholeUnits;

    order.executionDate = ParseDateYyMmDd(Field(record, 27, 6));
    order.bankCode = TrimRight(Field(record, 6, 8));
    order.account = StripLeadingZeros(Field(record, 17, 10));
    std::string_view bic = TrimRight(Field(record, 54, 11));
    // A leading "///" marker in the BIC field is removed.
    if (bic.substr(0, 3) == "///")
        bic.remove_prefix(3);
    order.bic = bic;
    order.name = TrimRight(Field(record, 211, 35));
    std::string_view iban = TrimRight(Field(record, 421, 35));
    if (!iban.empty() && iban.front() == '/')
        iban.remove_prefix(1);
    order.iban = TrimLeft(iban);
    // Instruction key 90 or 91 fixes the currency whatever stands at 456. Any other key takes the
    // three characters there as written.
    std::string_view instruction = Field(record, 622, 2);
    if (instruction == "90")
        order.amountCurrency = "DEM";
    else if (instruction == "91")
        order.amountCurrency = "EUR";
    else
        order.amountCurrency = Field(record, 456, 3);
    // The purpose lines are 35 characters each and follow the amount from position 476 on.
    for (std::size_t line = 0; line < order.purposeLines.size(); ++line)
        order.purposeLines[line] = TrimRight(Field(record, 476 + 35 * line, 35));
}

void CDtazv::CheckZRecord(std::string_view record)
{
    if (record.size() != 256 || record.substr(0, 5) != "0256Z")
        throw CHvException(kStructureError);
    // LeadingNumber skips leading blanks and stops at the first non-digit. A malformed field
    // therefore yields 0 or a partial number, not an exception.
    std::int64_t controlAmount = LeadingNumber(Field(record, 6, 15));
    std::int64_t controlCount = LeadingNumber(Field(record, 21, 15));
    if (controlAmount != amountTotal.WholeUnits() || controlCount != orderCount)
        throw CHvException("DTAZV-Kontrollsummen fehlerhaft!");
}
