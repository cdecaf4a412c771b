// A random model, as a run could build it, written as pain document or container, read back and
// checked: the schema of its version, sums and counts, the SEPA character set. Free texts take
// any bytes (the writer must make them fit); ids, IBANs and BICs keep the forms the run ensures.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

#include "check/PainCheck.h"
#include "dta/DateTime.h"
#include "sepa/CDtaSepa.h"
#include "sepa/OutputSink.h"
#include "sepa/PainWriter.h"

namespace {

const char* const kIbans[] = {"DE89370400440532013000", "DE02120300000000202051", "DE02500105170137075030",
                              "AT611904300234573201", "FR1420041010050500013M02606"};
const char* const kBics[] = {"COBADEFFXXX", "BYLADEM1001", "INGDDEFF", "BKAUATWW", "BNPAFRPP"};

std::string Id(FuzzedDataProvider& input, std::size_t longest)
{
    static const char kAllowed[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+?/-:().,'";
    std::string id;
    std::size_t length = input.ConsumeIntegralInRange<std::size_t>(0, longest);
    for (std::size_t i = 0; i < length; ++i)
        id += kAllowed[input.ConsumeIntegralInRange<std::size_t>(0, sizeof kAllowed - 2)];
    return id;
}

// Any bytes, at most 70 of them as the name fields of both readers give. A name of which
// nothing is allowed is refused by the writer.
std::string Name(FuzzedDataProvider& input)
{
    return input.ConsumeRandomLengthString(70);
}

DateTime Day(FuzzedDataProvider& input)
{
    return DateTime(input.ConsumeIntegralInRange(2020, 2030), input.ConsumeIntegralInRange(1, 12),
                    input.ConsumeIntegralInRange(1, 28), input.ConsumeIntegralInRange(0, 23),
                    input.ConsumeIntegralInRange(0, 59), input.ConsumeIntegralInRange(0, 59));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Every version is written; the check judges them on a day all of them were still taken.
    static CPainChecker checker(FindSchemaDir(), DateTime(2021, 11, 1));
    FuzzedDataProvider input(data, size);

    auto file = std::make_unique<CDtaSepa>();
    file->format.version = static_cast<FormatVersion>(input.ConsumeIntegralInRange(2, 5));
    file->format.delivery = static_cast<DeliveryForm>(input.ConsumeIntegralInRange(0, 2));
    const bool debits = input.ConsumeBool();
    file->instrument = !debits ? Instrument::CreditTransfer
                       : file->format.version == FormatVersion::Version27 && input.ConsumeBool()
                           ? Instrument::Cor1
                           : static_cast<Instrument>(input.ConsumeIntegralInRange(1, 2));
    file->idPrefix = "DTCV" + Day(input).Format("%Y%m%d%H%M%S");
    const DateTime containerTime = Day(input);
    const auto creditor = std::make_shared<const SepaCreditor>(SepaCreditor{"", "", "", "DE98ZZZ09999999999"});
    const int messages = file->format.IsContainer() ? input.ConsumeIntegralInRange(1, 3) : 1;
    for (int m = 0; m < messages; ++m) {
        auto message = std::make_unique<CPainNachricht>();
        message->direction = debits ? Direction::DirectDebit : Direction::CreditTransfer;
        message->creationTime = Day(input);
        message->initiatingPartyName = Name(input);
        CPainNachricht* added = file->AddMessage(std::move(message));
        added->msgId = file->idPrefix + std::to_string(file->messageCount);
        const int blocks = file->format.OneBlockPerFile() ? 1 : input.ConsumeIntegralInRange(1, 3);
        for (int b = 0; b < blocks; ++b) {
            auto block = std::make_unique<CPaymentInf>();
            block->direction = debits ? Direction::DirectDebit : Direction::CreditTransfer;
            block->name = Name(input);
            // The run's references (ten characters at most) never look like the ids made from
            // the prefix, which a longer one could copy.
            block->pmtInfId = Id(input, 35);
            if (block->pmtInfId.starts_with("DTCV"))
                block->pmtInfId[0] = 'd';
            block->requestedDate = Day(input).DatePart();
            block->iban = kIbans[input.ConsumeIntegralInRange(0, 2)];
            block->bic = kBics[input.ConsumeIntegralInRange(0, 2)];
            block->batchBooking = static_cast<BatchBooking>(input.ConsumeIntegralInRange(0, 2));
            if (debits)
                block->sequenceType = kSequenceTypes[input.ConsumeIntegralInRange(0, 3)];
            CPaymentInf* addedBlock = added->AddPaymentInf(std::move(block));
            const int transactions = input.ConsumeIntegralInRange(1, 4);
            for (int t = 0; t < transactions; ++t) {
                auto transaction = std::make_unique<CSepaTrans>();
                transaction->name = Name(input);
                transaction->amount = Amount::FromCents(input.ConsumeIntegralInRange<long long>(1, 99999999999LL));
                std::size_t bank = input.ConsumeIntegralInRange<std::size_t>(0, 4);
                transaction->iban = kIbans[bank];
                transaction->bic = kBics[bank];
                transaction->endToEndId = Id(input, 35);
                transaction->remittanceInfo = input.ConsumeRandomLengthString(140);
                transaction->purposeCode = (const char*[]){"", "SALA", "GOVT", "CHAR", "CBFF"}[input.ConsumeIntegralInRange(0, 4)];
                if (debits) {
                    SepaDebitData& debit = transaction->Debit();
                    debit.creditor = creditor;
                    debit.mandateId = Id(input, 35);
                    if (debit.mandateId.empty())
                        debit.mandateId = "M";
                    debit.signatureDate = Day(input).DatePart();
                    debit.signatureDateSet = 1;
                }
                addedBlock->AddTransaction(std::move(transaction));
            }
        }
    }
    file->AssignPaymentInfIds();

    CStringSink sink;
    PainWriteOptions options;
    options.containerTime = containerTime;
    if (WritePain(*file, file->format, sink, options) != WriteOutcome::Written)
        return 0;   // refused with a message (a name without an allowed character, say)
    // Each text is a set of its own: ids are compared within it only.
    checker.StartOver();
    checker.CheckText("fuzz.xml", sink.Text());
    for (const CheckFinding& finding : checker.Findings()) {
        if (finding.kind == CheckFinding::Kind::Error) {
            std::fprintf(stderr, "%s\n%s\n", FindingText(finding).c_str(), sink.Text().c_str());
            std::abort();
        }
    }
    return 0;
}
