/*
 * Builds the model files that the writer tests compare with the fixture documents. Each scenario
 * starts from a file with a format and an id prefix. It then adds messages, blocks and
 * transactions through the model's own Add methods, so counters and owner pointers are kept as in
 * a run. Names and free texts are given as UTF-8 literals and stored in Windows-1252 through Cp.
 * IBANs, BICs, block references and purpose codes are stored as given. The two-message scenarios
 * start from a one-message scenario and append a further message, so their first message is that
 * smaller scenario's message.
 */
#include "SepaScenarios.h"

#include "platform/TextEncoding.h"

namespace scenarios {

const DateTime kContainerTime(2024, 1, 31, 10, 0, 0);

namespace {

// Creation times of the messages, given in local time. kSummer is used only by CreditSmall and so
// also heads CreditTwoMessages; every other message uses kWinter.
const DateTime kWinter(2024, 1, 31, 9, 30, 0);
const DateTime kSummer(2024, 7, 15, 9, 30, 0);

// Fills a new block and hands it over to the message, which owns it from then on. The returned
// pointer therefore stays valid as long as the file does. Only the name is converted with Cp; the
// reference, IBAN and BIC are stored unchanged.
CPaymentInf* AddBlock(CPainNachricht& message, Direction direction, const char* nameUtf8,
                      const char* pmtInfId, const DateTime& requested, const char* iban,
                      const char* bic, BatchBooking batchBooking)
{
    auto block = std::make_unique<CPaymentInf>();
    block->direction = direction;
    block->name = Cp(nameUtf8);
    block->pmtInfId = pmtInfId;
    block->requestedDate = requested;
    block->iban = iban;
    block->bic = bic;
    block->batchBooking = batchBooking;
    return message.AddPaymentInf(std::move(block));
}

// The end-to-end reference is converted here, but the remittance text arrives as a std::string
// that is stored as it is. Callers with umlauts in it therefore pass it through Cp themselves.
CSepaTrans* AddTransfer(CPaymentInf& block, const char* nameUtf8, long long cents,
                        const char* iban, const char* bic, const char* endToEnd,
                        const char* purpose, const std::string& remittance)
{
    auto transaction = std::make_unique<CSepaTrans>();
    transaction->name = Cp(nameUtf8);
    transaction->amount = Amount::FromCents(cents);
    transaction->iban = iban;
    transaction->bic = bic;
    transaction->endToEndId = Cp(endToEnd);
    transaction->purposeCode = purpose;
    transaction->remittanceInfo = remittance;
    return block.AddTransaction(std::move(transaction));
}

CSepaTrans* AddDebit(CPaymentInf& block, const char* nameUtf8, long long cents, const char* iban,
                     const char* bic, const char* endToEnd, const char* mandateUtf8,
                     const DateTime& signature, const char* remittance)
{
    // A debit is a transfer with an empty purpose code plus mandate data. Unlike AddTransfer, this
    // function converts the remittance text itself.
    CSepaTrans* debit = AddTransfer(block, nameUtf8, cents, iban, bic, endToEnd, "", Cp(remittance));
    debit->Debit().mandateId = Cp(mandateUtf8);
    debit->Debit().signatureDate = signature;
    // The date and its set flag are written together; a new transaction's signature date is not
    // valid until then.
    debit->Debit().signatureDateSet = 1;
    // Every debit gets its own immutable creditor object, but all of them carry the same values,
    // of which only the fourth is non-empty.
    debit->Debit().creditor = std::make_shared<const SepaCreditor>(SepaCreditor{"", "", "", "DE98ZZZ09999999999"});
    return debit;
}

}  // namespace

std::string Cp(const char* utf8)
{
    return Utf8ToCp1252(utf8);
}

OutputFormat FormatOfCode(int formatCode)
{
    // Worked example: code 9 gives Version3x and, being odd, a container. Code 12 lies past 10 and
    // gives Version37 as a standard file. Codes 5 and 6 both give Version25, as a container and as
    // a standard file.
    OutputFormat format;
    format.version = formatCode <= 6    ? FormatVersion::Version25
                     : formatCode <= 8  ? FormatVersion::Version27
                     : formatCode <= 10 ? FormatVersion::Version3x
                                        : FormatVersion::Version37;
    format.delivery = formatCode % 2 != 0 ? DeliveryForm::Container : DeliveryForm::Standard;
    return format;
}

std::unique_ptr<CDtaSepa> NewFile(int formatCode, Instrument instrument)
{
    auto file = std::make_unique<CDtaSepa>();
    file->format = FormatOfCode(formatCode);
    file->instrument = instrument;
    // The prefix plus the message number becomes each message id: "DTCV20240131093000" + "1" gives
    // "DTCV202401310930001".
    file->idPrefix = "DTCV20240131093000";
    return file;
}

CPainNachricht* AddMessage(CDtaSepa& file, const char* partyUtf8, const DateTime& created)
{
    auto message = std::make_unique<CPainNachricht>();
    // The direction follows the file's instrument, so the instrument must already be set, as
    // NewFile does.
    message->direction = DirectionOf(file.instrument);
    message->creationTime = created;
    message->initiatingPartyName = Cp(partyUtf8);
    CPainNachricht* added = file.AddMessage(std::move(message));
    // The id is set only after adding, because file.AddMessage is what raises messageCount. The
    // first message therefore ends in 1, the second in 2.
    added->msgId = file.idPrefix + std::to_string(file.messageCount);
    return added;
}

std::unique_ptr<CDtaSepa> CreditFull(int formatCode)
{
    auto file = NewFile(formatCode, Instrument::CreditTransfer);
    const char* party = "Müller & Söhne GmbH";
    CPainNachricht* message = AddMessage(*file, party, kWinter);
    // The first block keeps the reference "R1", while the second gets an empty one. The file's id
    // assignment later completes the first and fills in the second.
    CPaymentInf* first = AddBlock(*message, Direction::CreditTransfer, party, "R1", DateTime(2024, 2, 5, 4, 0, 0),
                                  "DE89370400440532013000", "COBADEFFXXX", BatchBooking::True);
    AddTransfer(*first, "Jörg Weiß", 123450, "DE02120300000000202051", "BYLADEM1001",
                "RE-2024/0815", "SALA", Cp("Gehalt Januar 100% & Prämie*"));
    // The smallest amount, 50 cents, with an empty end-to-end reference, no purpose code and no
    // remittance text.
    AddTransfer(*first, "José Niño", 50, "DE02500105170137075030", "INGDDEFFXXX", "", "", "");
    CPaymentInf* second = AddBlock(*message, Direction::CreditTransfer, party, "", DateTime(2024, 2, 6, 4, 0, 0),
                                   "DE89370400440532013000", "COBADEFFXXX", BatchBooking::False);
    // 13 rounds of ten digits give 130 characters. With the 15 characters added below, the
    // remittance text has 145 characters.
    std::string digits;
    for (int i = 0; i < 13; ++i)
        digits += "0123456789";
    // The name mixes umlauts in capitals, a sharp s and characters outside the SEPA sets.
    AddTransfer(*second, "ÖZTÜRK Straße_;@#<>", 123456780, "DE12500105170648489890",
                "INGDDEFFXXX", "Ref_Nr.#7", "", digits + "abc & defghijkl");
    AddTransfer(*second, "Hans Meier", 1000, "DE02100500000054540402", "BELADEBEXXX", "E2E-4",
                "GOVT", "Erstattung");
    return file;
}

std::unique_ptr<CDtaSepa> CreditSmall(int formatCode)
{
    auto file = NewFile(formatCode, Instrument::CreditTransfer);
    const char* party = "Bäckerei Groß & Co";
    CPainNachricht* message = AddMessage(*file, party, kSummer);
    CPaymentInf* block = AddBlock(*message, Direction::CreditTransfer, party, "R1", DateTime(2024, 7, 16),
                                  "DE89370400440532013000", "COBADEFFXXX", BatchBooking::True);
    AddTransfer(*block, "Müller & Söhne GmbH", 9999, "DE02120300000000202051", "BYLADEM1001",
                "INV-17", "", Cp("Rechnung Nr. 17 für Brötchen"));
    return file;
}

std::unique_ptr<CDtaSepa> CreditTwoMessages(int formatCode)
{
    // The first message is CreditSmall's, whose block keeps "R1". The block added here has an
    // empty reference.
    auto file = CreditSmall(formatCode);
    CPainNachricht* message = AddMessage(*file, "Zweite Firma AG", kWinter);
    CPaymentInf* block = AddBlock(*message, Direction::CreditTransfer, "Zweite Firma AG", "", DateTime(2024, 2, 1),
                                  "DE02100500000054540402", "BELADEBEXXX", BatchBooking::NotStated);
    AddTransfer(*block, "Anna Schmidt", 500, "DE12500105170648489890", "INGDDEFFXXX", "", "",
                "Spende");
    return file;
}

std::unique_ptr<CDtaSepa> DebitAmendments(int formatCode, Instrument instrument)
{
    auto file = NewFile(formatCode, instrument);
    const char* club = "Sportverein Grün-Weiß e.V.";
    CPainNachricht* message = AddMessage(*file, club, kWinter);
    CPaymentInf* block = AddBlock(*message, Direction::DirectDebit, club, "", DateTime(2024, 2, 10),
                                  "DE89370400440532013000", "COBADEFFXXX", BatchBooking::True);
    // The sequence type is set on the block, not per debit.
    block->sequenceType = SequenceType::Recurring;
    const char* names[] = {"Anna Fröhlich", "Bernd Krüger", "Clara Weiß",
                           "Dieter Groß", "Eva Schön", "Fritz Bär"};
    CSepaTrans* debits[6];
    // Six debits of 2500 cents each to the same debtor account. The i + 1 makes the references run
    // BEITRAG-1 to BEITRAG-6 and the mandates MITGLIED-001 to MITGLIED-006.
    for (int i = 0; i < 6; ++i) {
        std::string endToEnd = "BEITRAG-" + std::to_string(i + 1);
        std::string mandate = "MITGLIED-00" + std::to_string(i + 1);
        debits[i] = AddDebit(*block, names[i], 2500, "DE02120300000000202051", "BYLADEM1001",
                             endToEnd.c_str(), mandate.c_str(), DateTime(2023, 11, 1),
                             "Beitrag 2024");
    }
    debits[0]->Debit().Amendment().oldCreditorName = "Alter Verein";   // alone: no amendment
    // Debits 1 to 4 each show one amendment kind. The old creditor id at index 2 comes together
    // with an old creditor name.
    debits[1]->Debit().Amendment().oldMandateId = "ALT-002";
    debits[2]->Debit().Amendment().oldCreditorId = "DE13ZZZ00000012345";
    debits[2]->Debit().Amendment().oldCreditorName = "Alter Verein";
    debits[3]->Debit().Amendment().oldDebtorIban = "DE02500105170137075030";
    debits[4]->Debit().Amendment().debtorAgentChanged = 1;
    // The last debit combines every amendment kind. It also carries a purpose code, which AddDebit
    // otherwise leaves empty.
    debits[5]->Debit().Amendment().oldMandateId = "ALT-006";
    debits[5]->Debit().Amendment().oldCreditorId = "DE13ZZZ00000012345";
    debits[5]->Debit().Amendment().oldCreditorName = "Alter Verein";
    debits[5]->Debit().Amendment().oldDebtorIban = "DE02500105170137075030";
    debits[5]->Debit().Amendment().debtorAgentChanged = 1;
    debits[5]->purposeCode = "CHAR";
    return file;
}

std::unique_ptr<CDtaSepa> DebitSmall(int formatCode, Instrument instrument)
{
    auto file = NewFile(formatCode, instrument);
    const char* works = "Stadtwerke Süd GmbH";
    CPainNachricht* message = AddMessage(*file, works, kWinter);
    CPaymentInf* block = AddBlock(*message, Direction::DirectDebit, works, "SW-2024", DateTime(2024, 2, 15),
                                  "DE89370400440532013000", "COBADEFFXXX", BatchBooking::NotStated);
    block->sequenceType = SequenceType::First;
    // Code 5 or 6 takes the first mandate, 7 or 8 the second, and 9 and above the third. Only that
    // last group gets the amended reference below.
    const char* mandate = formatCode <= 6 ? "MANDAT-Müller" : formatCode <= 8 ? "MANDAT-7" : "M&Ü-01";
    CSepaTrans* debit = AddDebit(*block, "Jürgen Straße", 4711, "DE02120300000000202051",
                                 "BYLADEM1001", "", mandate, DateTime(2023, 5, 20),
                                 "Abschlag Februar");
    if (formatCode >= 9)
        debit->Debit().Amendment().oldMandateId = "ALT&1";
    return file;
}

std::unique_ptr<CDtaSepa> DebitTwoMessages(int formatCode, Instrument instrument)
{
    // DebitSmall's message comes first; the second message, with a recurring block, is appended to
    // it.
    auto file = DebitSmall(formatCode, instrument);
    CPainNachricht* message = AddMessage(*file, "Stadtwerke Nord", kWinter);
    CPaymentInf* block = AddBlock(*message, Direction::DirectDebit, "Stadtwerke Nord", "", DateTime(2024, 2, 15),
                                  "DE89370400440532013000", "COBADEFFXXX", BatchBooking::NotStated);
    block->sequenceType = SequenceType::Recurring;
    // The signature date lies earlier than the other scenarios', and the remittance text is empty.
    AddDebit(*block, "Petra Lang", 1200, "DE02500105170137075030", "INGDDEFFXXX", "N-1",
             "NORD-1", DateTime(2022, 3, 1), "");
    return file;
}

}  // namespace scenarios
