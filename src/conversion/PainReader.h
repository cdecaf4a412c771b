#pragma once
// Reads pain.001 and pain.008 documents and containers of every version the program writes, from
// whatever program wrote them, into the model the run builds its files from. The namespace of
// each Document decides the version; prefixes, schema locations, line ends, a byte order mark and
// the layout do not matter. The file is read as a stream, so its size costs no memory beyond the
// payments themselves.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/PainUpgrade.h"
#include "dta/CDta.h"
#include "dta/DateTime.h"
#include "sepa/BatchBooking.h"
#include "sepa/Instrument.h"
#include "sepa/SepaModel.h"

class CPainInput;

// One payment information block as read: the ordering side and the payments taken from it.
struct CPainBlock {
    Instrument instrument = Instrument::CreditTransfer;
    DateTime date;                 // execution or collection date
    std::string name;              // debtor of credit transfers, creditor of direct debits (Windows-1252)
    std::string iban;
    std::string bic;               // empty when the input names none
    BatchBooking batchBooking = BatchBooking::NotStated;
    SequenceType sequenceType = SequenceType::OneOff;
    std::string creditorId;
    int line = 0;
    // The payments not refused, in input order; reportIndex[i] is payments[i]'s entry in the
    // file's report. The run takes the payments out.
    std::vector<std::unique_ptr<CSepaTrans>> payments;
    std::vector<std::size_t> reportIndex;
};

class CPainReader : public CDta {
public:
    // Reads from the file, through the same safe input as check.
    ReadOutcome ReadFile(const std::string& path, IRunInteraction* parent) override;
    // Reads from an opened file (the DTA readers' way in).
    ReadOutcome Read(CFile* file, IProgress* progress) override;
    // Reads a text in memory; name stands for the file in messages.
    ReadOutcome ReadText(const std::string& name, std::string_view text);
    // The payments taken (refused ones not counted).
    int GetOrderCount() override;

    Direction direction = Direction::CreditTransfer;
    std::vector<CPainBlock> blocks;
    PainFileReport report;
    // Failed: why the file as a whole is not taken (German, naming file and line).
    std::string lastError;
    // Each refused payment on one line: file, line, payment and reason (German, UTF-8).
    std::vector<std::string> refusals;

private:
    ReadOutcome ReadInput(const std::string& name, CPainInput* input, CFile* opened);
};
