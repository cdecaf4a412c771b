// The pain documents and containers of one output file, written from fixed text templates so
// that element order, indentation and line ends are exactly the ones banks and hash checks expect.
#include "sepa/PainWriter.h"

#include <new>
#include <string_view>

#include "sepa/CDtaSepa.h"
#include "sepa/OutputSink.h"
#include "sepa/SepaText.h"
#include "sepa/ToUtc.h"
#include "sepa/XmlLines.h"
#include "ui/CHvException.h"
#include "ui/IProgress.h"
#include "ui/IRunInteraction.h"

namespace {

constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
constexpr std::string_view kPainNamespace = "urn:iso:std:iso:20022:tech:xsd:";
constexpr std::string_view kContainerNamespace = "urn:conxml:xsd:";

// Lines of two spaces per level, ending in CR LF, straight into a sink's buffer. Texts from the
// model are converted for the file as they are appended.
class Lines : public CXmlLines {
public:
    Lines(IOutputSink& sink, int base, bool keepGermanLetters, std::string& scratch)
        : CXmlLines(sink.Buffer(), {"\r\n", base, 2}), keepGermanLetters_(keepGermanLetters), scratch_(scratch)
    {
    }

    // A value that is already in its final form (normalised text, number, code).
    void Value(int level, std::string_view tag, std::string_view text)
    {
        Open(level, tag);
        AppendConvertedText(out_, text, keepGermanLetters_);
        EndTag(tag);
    }
    // A value taken as stored: only escaped, so that an "&" in a mandate reference cannot
    // break the document.
    void Stored(int level, std::string_view tag, std::string_view text)
    {
        Open(level, tag);
        scratch_.clear();
        AppendXmlEscaped(scratch_, text);
        AppendConvertedText(out_, scratch_, keepGermanLetters_);
        EndTag(tag);
    }
    void EuroAmount(int level, const Amount& amount)
    {
        Indent(level);
        out_ += "<InstdAmt Ccy=\"EUR\">";
        out_ += amount.ToXmlText();
        out_ += "</InstdAmt>";
    }

private:
    bool keepGermanLetters_;
    std::string& scratch_;
};

// The debtor and creditor forms of the party groups.
struct Party {
    std::string_view name, account, agent;
};
constexpr Party kDebtor{"Dbtr", "DbtrAcct", "DbtrAgt"};
constexpr Party kCreditor{"Cdtr", "CdtrAcct", "CdtrAgt"};

// Names are cut to the 70 characters the banks' schemas allow: spelling out umlauts can make a
// name from a full field longer than that. A name of which no character is allowed cannot be
// written at all; `whose` tells the user which one it is (only asked then).
template <class Whose>
const std::string& PartyName(std::string& into, std::string_view name, bool extended, Whose whose)
{
    constexpr std::size_t kLongestName = 70;
    NormalizeSepaTextInto(into, name, extended, kLongestName);
    if (into.empty())
        throw CHvException("Der Name " + whose() + " enthält kein Zeichen des SEPA-Zeichensatzes!");
    return into;
}

void AppendName(Lines& lines, int level, const Party& party, std::string_view normalisedName)
{
    lines.Open(level, party.name);
    lines.Value(level + 1, "Nm", normalisedName);
    lines.Close(level, party.name);
}

// A party with its address in the hybrid form: postcode, town and country, the street as an
// address line.
void AppendNameAndAddress(Lines& lines, int level, const Party& party, std::string_view normalisedName,
                          const CAxzAddress& address, bool extended)
{
    std::string text;
    const auto normalised = [&](std::string_view value, std::size_t maxLength) -> const std::string& {
        NormalizeSepaTextInto(text, value, extended, maxLength);
        return text;
    };
    lines.Open(level, party.name);
    lines.Value(level + 1, "Nm", normalisedName);
    lines.Open(level + 1, "PstlAdr");
    if (!normalised(address.postCode, 16).empty())
        lines.Value(level + 2, "PstCd", text);
    lines.Value(level + 2, "TwnNm", normalised(address.town, 35));
    lines.Value(level + 2, "Ctry", address.country);
    for (std::size_t i = 0; i < address.lines.size() && i < 2; ++i)
        if (!normalised(address.lines[i], 70).empty())
            lines.Value(level + 2, "AdrLine", text);
    lines.Close(level + 1, "PstlAdr");
    lines.Close(level, party.name);
}

void AppendAccount(Lines& lines, int level, std::string_view accountTag, std::string_view iban)
{
    lines.Open(level, accountTag);
    lines.Open(level + 1, "Id");
    lines.Stored(level + 2, "IBAN", iban);
    lines.Close(level + 1, "Id");
    lines.Close(level, accountTag);
}

// bicTag: "BIC" in the 2009 messages, "BICFI" in those of 2019.
void AppendAgent(Lines& lines, int level, const Party& party, std::string_view bicTag, std::string_view bic)
{
    lines.Open(level, party.agent);
    lines.Open(level + 1, "FinInstnId");
    lines.Stored(level + 2, bicTag, bic);
    lines.Close(level + 1, "FinInstnId");
    lines.Close(level, party.agent);
}

// An agent without BIC.
void AppendAgentNotProvided(Lines& lines, int level, const Party& party)
{
    lines.Open(level, party.agent);
    lines.Open(level + 1, "FinInstnId");
    lines.Open(level + 2, "Othr");
    lines.Value(level + 3, "Id", "NOTPROVIDED");
    lines.Close(level + 2, "Othr");
    lines.Close(level + 1, "FinInstnId");
    lines.Close(level, party.agent);
}

// Id/PrvtId/Othr of a creditor identifier. The transaction's own identifier keeps its Prtry line
// at the level of SchmeNm, byte for byte as the program has always laid it out.
void AppendSchemeId(Lines& lines, int level, std::string_view creditorId, bool prtryAtSchemeLevel)
{
    lines.Open(level, "Id");
    lines.Open(level + 1, "PrvtId");
    lines.Open(level + 2, "Othr");
    lines.Stored(level + 3, "Id", creditorId);
    lines.Open(level + 3, "SchmeNm");
    lines.Value(prtryAtSchemeLevel ? level + 3 : level + 4, "Prtry", "SEPA");
    lines.Close(level + 3, "SchmeNm");
    lines.Close(level + 2, "Othr");
    lines.Close(level + 1, "PrvtId");
    lines.Close(level, "Id");
}

void AppendAmendment(Lines& lines, int level, const SepaAmendment& amendment)
{
    lines.Open(level, "AmdmntInfDtls");
    if (!amendment.oldMandateId.empty())
        lines.Value(level + 1, "OrgnlMndtId", RestrictedIdentifier(amendment.oldMandateId));
    if (!amendment.oldCreditorId.empty()) {
        lines.Open(level + 1, "OrgnlCdtrSchmeId");
        if (!amendment.oldCreditorName.empty())
            lines.Stored(level + 2, "Nm", amendment.oldCreditorName);
        AppendSchemeId(lines, level + 2, amendment.oldCreditorId, false);
        lines.Close(level + 1, "OrgnlCdtrSchmeId");
    }
    if (!amendment.oldDebtorIban.empty())
        AppendAccount(lines, level + 1, "OrgnlDbtrAcct", amendment.oldDebtorIban);
    if (amendment.debtorAgentChanged != 0) {
        lines.Open(level + 1, "OrgnlDbtrAgt");
        lines.Open(level + 2, "FinInstnId");
        lines.Open(level + 3, "Othr");
        lines.Value(level + 4, "Id", "SMNDA");
        lines.Close(level + 3, "Othr");
        lines.Close(level + 2, "FinInstnId");
        lines.Close(level + 1, "OrgnlDbtrAgt");
    }
    lines.Close(level, "AmdmntInfDtls");
}

// The namespace of a root element and, where it stands alone, the xsi declaration and the schema
// location ("<namespace> <schema>.xsd").
void AppendRootAttributes(std::string& out, std::string_view space, std::string_view schema, bool standAlone)
{
    out += " xmlns=\"";
    out += space;
    out += schema;
    out += '"';
    if (!standAlone)
        return;
    out += " xmlns:xsi=\"";
    out += kXsiNamespace;
    out += "\" xsi:schemaLocation=\"";
    out += space;
    out += schema;
    out += ' ';
    out += schema;
    out += ".xsd\"";
}

class CPainWriter {
public:
    CPainWriter(const CDtaSepa& file, OutputFormat format, const PainWriteOptions& options)
        : file_(file),
          format_(format),
          options_(options),
          extended_(format.UsesExtendedCharacterSet()),
          iso2019_(format.UsesIso2019Messages()),
          bicTag_(iso2019_ ? "BICFI" : "BIC"),
          base_(format.IsContainer() ? 4 : 0)   // inside a container the document sits two levels deep
    {
    }

    // False when the user cancelled.
    bool Write(IOutputSink& sink) { return format_.IsContainer() ? WriteContainer(sink) : WritePlain(sink); }

private:
    bool WritePlain(IOutputSink& sink);
    bool WriteContainer(IOutputSink& sink);
    bool WriteDocument(const CPainNachricht& message, IOutputSink& sink);
    bool WritePaymentInfo(const CPaymentInf& block, IOutputSink& sink);
    void WriteTransaction(const CSepaTrans& transaction, IOutputSink& sink);
    bool CountAndCheckCancel();
    Lines LinesInto(IOutputSink& sink) { return Lines(sink, base_, extended_, scratch_); }
    // The counterparty's BIC is left out: asked for, and a version of 3.0 or later.
    bool IbanOnly() const
    {
        return options_.ibanOnly && AllowsIbanOnly(format_.version);
    }

    const CDtaSepa& file_;
    OutputFormat format_;
    const PainWriteOptions& options_;
    bool extended_;
    bool iso2019_;
    std::string_view bicTag_;
    int base_;
    std::int64_t writtenCount_ = 0;
    std::string scratch_;
    // Normalised texts, kept from call to call so that their room is reused: name_ holds a
    // transaction's name until it is written, text_ whatever is written at once.
    std::string name_;
    std::string text_;
};

bool CPainWriter::WritePlain(IOutputSink& sink)
{
    sink.Write(kXmlDeclaration);
    if (file_.messages.IsEmpty() || file_.messages[0] == nullptr)
        return true;
    return WriteDocument(*file_.messages[0], sink);
}

bool CPainWriter::WriteContainer(IOutputSink& sink)
{
    const std::string_view element = file_.instrument == Instrument::CreditTransfer ? "MsgPain001" : "MsgPain008";
    const std::string_view schema = format_.ContainerSchemaName();

    // A message's hash precedes its document, so its place is held by 64 characters and filled
    // in once the document has passed through the hash.
    std::string& out = sink.Buffer();
    out += kXmlDeclaration;
    bool first = true;
    for (const auto& message : file_.messages) {
        if (!message)
            continue;
        if (first) {
            DateTime now = options_.containerTime.IsValid() ? options_.containerTime : DateTime::Now();
            out += "<conxml";
            AppendRootAttributes(out, kContainerNamespace, schema, true);
            out += ">\r\n  <CreDtTm>";
            out += ToUtc(now).Format("%Y-%m-%dT%H:%M:%SZ");
            out += "</CreDtTm>\r\n";
        } else {
            out += "\r\n";
        }
        // The first message's hash lines sit one level deeper than those of the others.
        const std::string_view indent = first ? "    " : "  ";
        out += "  <";
        out += element;
        out += ">\r\n";
        out += indent;
        out += "<HashValue>";
        const std::int64_t hashOffset = sink.Position();
        out.append(64, '0');
        out += "</HashValue>\r\n";
        out += indent;
        out += "<HashAlgorithm>SHA256</HashAlgorithm>\r\n";

        // The first message is hashed as the stand-alone document it would be, with its own
        // xmlns:xsi declaration.
        CHashingSink hashed(sink, first, options_.hashWithoutCr);
        if (!WriteDocument(*message, hashed))
            return false;   // the file is discarded, so the rest of the container does not matter
        std::string hash = hashed.Finish();
        if (hash.size() != 64)
            throw CHvException("Der Hashwert der Nachricht konnte nicht berechnet werden!");
        sink.Overwrite(hashOffset, hash);
        out += "\r\n  </";
        out += element;
        out += '>';
        first = false;
    }
    if (!first)
        out += "\r\n</conxml>\r\n";
    sink.Flush();
    return true;
}

bool CPainWriter::WriteDocument(const CPainNachricht& message, IOutputSink& sink)
{
    const std::string_view schema = format_.SchemaName(message.direction);

    std::string& out = sink.Buffer();
    out.append(static_cast<std::size_t>(base_), ' ');
    out += "<Document";
    AppendRootAttributes(out, kPainNamespace, schema, !format_.IsContainer());
    out += '>';

    const std::string_view root = message.direction == Direction::DirectDebit ? "CstmrDrctDbtInitn" : "CstmrCdtTrfInitn";
    Lines lines = LinesInto(sink);
    lines.Open(1, root);
    lines.Open(2, "GrpHdr");
    lines.Value(3, "MsgId", RestrictedIdentifier(message.msgId));
    lines.Value(3, "CreDtTm", ToUtc(message.creationTime).Format("%Y-%m-%dT%H:%M:%SZ"));
    lines.Value(3, "NbOfTxs", std::to_string(static_cast<unsigned>(message.transactionCount)));
    lines.Value(3, "CtrlSum", message.controlSum.ToXmlText());
    lines.Open(3, "InitgPty");
    lines.Value(4, "Nm", PartyName(text_, message.initiatingPartyName, extended_,
                                   [] { return std::string("des Auftraggebers"); }));
    lines.Close(3, "InitgPty");
    lines.Close(2, "GrpHdr");

    for (const auto& block : message.paymentInfos) {
        if (block && !WritePaymentInfo(*block, sink))
            return false;
    }

    lines.Close(1, root);
    lines.Close(0, "Document");
    // A plain file ends with the line end; inside a container the next line supplies it.
    if (!format_.IsContainer())
        out += "\r\n";
    return true;
}

bool CPainWriter::WritePaymentInfo(const CPaymentInf& block, IOutputSink& sink)
{
    const bool credit = block.direction == Direction::CreditTransfer;
    Lines lines = LinesInto(sink);
    lines.Open(2, "PmtInf");
    lines.Value(3, "PmtInfId", RestrictedIdentifier(block.pmtInfId));
    lines.Value(3, "PmtMtd", credit ? "TRF" : "DD");
    if (block.batchBooking != BatchBooking::NotStated && block.transactions.GetSize() > 1)
        lines.Value(3, "BtchBookg", BatchBookingText(block.batchBooking));
    lines.Value(3, "NbOfTxs", std::to_string(block.transactions.GetSize()));
    lines.Value(3, "CtrlSum", block.SumOfAmounts().ToXmlText());
    lines.Open(3, "PmtTpInf");
    lines.Open(4, "SvcLvl");
    lines.Value(5, "Cd", "SEPA");
    lines.Close(4, "SvcLvl");
    if (!credit) {
        lines.Open(4, "LclInstrm");
        lines.Value(5, "Cd", LocalInstrumentCode(file_.instrument));
        lines.Close(4, "LclInstrm");
        lines.Stored(4, "SeqTp", SequenceTypeCode(block.sequenceType));
    }
    lines.Close(3, "PmtTpInf");
    const std::string requestedDate = block.requestedDate.Format("%Y-%m-%d");
    if (credit && iso2019_) {
        // The 2019 credit transfer offers a date or a date and time; ours is a date.
        lines.Open(3, "ReqdExctnDt");
        lines.Value(4, "Dt", requestedDate);
        lines.Close(3, "ReqdExctnDt");
    } else {
        lines.Value(3, credit ? "ReqdExctnDt" : "ReqdColltnDt", requestedDate);
    }
    const Party& own = credit ? kDebtor : kCreditor;
    const std::string& ownName = PartyName(text_, block.name, extended_, [&] { return "zur IBAN " + block.iban; });
    if (credit && iso2019_ && block.debtorAddress)
        AppendNameAndAddress(lines, 3, own, ownName, *block.debtorAddress, extended_);
    else
        AppendName(lines, 3, own, ownName);
    AppendAccount(lines, 3, own.account, block.iban);
    AppendAgent(lines, 3, own, bicTag_, block.bic);
    lines.Value(3, "ChrgBr", "SLEV");

    for (const auto& transaction : block.transactions) {
        // A transaction never attached to its block is no part of the document.
        if (!transaction || transaction->owner == nullptr)
            continue;
        WriteTransaction(*transaction, sink);
        sink.FlushIfFull();
        if (CountAndCheckCancel())
            return false;
    }

    lines.Close(2, "PmtInf");
    if (block.bic.empty())
        throw CHvException("BIC nicht vorhanden bzw. ermittelbar!");
    return true;
}

void CPainWriter::WriteTransaction(const CSepaTrans& transaction, IOutputSink& sink)
{
    const bool credit = transaction.owner->direction == Direction::CreditTransfer;
    Lines lines = LinesInto(sink);
    const std::string_view tag = credit ? "CdtTrfTxInf" : "DrctDbtTxInf";
    lines.Open(3, tag);
    lines.Open(4, "PmtId");
    // The reference keeps to the identifier set in every version.
    RestrictedIdentifierInto(text_, transaction.endToEndId);
    lines.Value(5, "EndToEndId", text_.empty() ? std::string_view("NOTPROVIDED") : std::string_view(text_));
    lines.Close(4, "PmtId");
    const std::string& name = PartyName(name_, transaction.name, extended_, [&] {
        return "zur Zahlung über " + transaction.amount.ToXmlText() + " EUR, IBAN " + transaction.iban;
    });
    if (credit) {
        lines.Open(4, "Amt");
        lines.EuroAmount(5, transaction.amount);
        lines.Close(4, "Amt");
        if (!IbanOnly())
            AppendAgent(lines, 4, kCreditor, bicTag_, transaction.bic);
        AppendName(lines, 4, kCreditor, name);
        AppendAccount(lines, 4, kCreditor.account, transaction.iban);
    } else {
        lines.EuroAmount(4, transaction.amount);
        lines.Open(4, "DrctDbtTx");
        lines.Open(5, "MndtRltdInf");
        const SepaDebitData& debit = transaction.Debit();
        RestrictedIdentifierInto(text_, debit.mandateId);
        lines.Value(6, "MndtId", text_);
        lines.Value(6, "DtOfSgntr", debit.signatureDate.Format("%Y-%m-%d"));
        const bool amended = transaction.HasAmendment();
        lines.Value(6, "AmdmntInd", amended ? "true" : "false");
        if (amended)
            AppendAmendment(lines, 6, debit.Amendment());
        lines.Close(5, "MndtRltdInf");
        lines.Open(5, "CdtrSchmeId");
        AppendSchemeId(lines, 6, debit.creditor->id, true);
        lines.Close(5, "CdtrSchmeId");
        lines.Close(4, "DrctDbtTx");
        if (IbanOnly())
            AppendAgentNotProvided(lines, 4, kDebtor);
        else
            AppendAgent(lines, 4, kDebtor, bicTag_, transaction.bic);
        AppendName(lines, 4, kDebtor, name);
        AppendAccount(lines, 4, kDebtor.account, transaction.iban);
    }
    if (!transaction.purposeCode.empty()) {
        lines.Open(4, "Purp");
        lines.Stored(5, "Cd", transaction.purposeCode);
        lines.Close(4, "Purp");
    }
    // A text of which nothing is allowed leaves no remittance information rather than an empty one.
    text_.clear();
    if (!transaction.remittanceInfo.empty())
        NormalizeSepaTextInto(text_, transaction.remittanceInfo, extended_, 140);
    if (!text_.empty()) {
        lines.Open(4, "RmtInf");
        lines.Value(5, "Ustrd", text_);
        lines.Close(4, "RmtInf");
    }
    lines.Close(3, tag);
}

// True when the user confirmed a cancel.
bool CPainWriter::CountAndCheckCancel()
{
    IProgress* progress = options_.progress;
    if (progress == nullptr)
        return false;
    ++writtenCount_;
    progress->SetPosition(writtenCount_ + options_.progressBase);
    if (!progress->CheckCancel())
        return false;
    // Nobody to ask: the press of the button is the answer.
    if (options_.interaction == nullptr)
        return true;
    return options_.interaction->Ask("Wollen Sie die Verarbeitung abbrechen?", Buttons::YesNo) == Answer::Yes;
}

void CheckWritable(const CDtaSepa& file, OutputFormat format)
{
    if (file.transactionCount == 0)
        throw CHvException("Keine SEPA Transaktionen verfügbar!");
    if (!format.IsWritable())
        throw CHvException(FormatMessage("Unbekanntes Ausgabeformat %d!", format.FormatCode()));
}

// Runs write; whatever it throws ends as one failure message, never in the caller.
template <class Write>
WriteOutcome Guarded(const PainWriteOptions& options, Write write)
{
    std::string failure;
    try {
        return write();
    } catch (const CHvException& error) {
        failure = error.GetMessage();
    } catch (const std::bad_alloc&) {
        failure = "Nicht genügend Arbeitsspeicher.";
    } catch (const std::exception& error) {
        failure = error.what();
    } catch (...) {
        failure = "Unbekannter Fehler.";
    }
    if (options.interaction != nullptr)
        options.interaction->Show("Fehler beim Erzeugen der XML Datei\n" + failure);
    return WriteOutcome::Failed;
}

}  // namespace

WriteOutcome WritePain(const CDtaSepa& file, OutputFormat format, IOutputSink& sink, const PainWriteOptions& options)
{
    return Guarded(options, [&] {
        CheckWritable(file, format);
        CPainWriter writer(file, format, options);
        bool complete = writer.Write(sink);
        sink.Flush();
        return complete ? WriteOutcome::Written : WriteOutcome::Cancelled;
    });
}

WriteOutcome WritePainFile(const CDtaSepa& file, OutputFormat format, const std::string& path,
                           const PainWriteOptions& options, std::string* writtenPath)
{
    return Guarded(options, [&] {
        CheckWritable(file, format);
        CFileSink sink(path);   // removes its temporary file unless committed
        CPainWriter writer(file, format, options);
        if (!writer.Write(sink))
            return WriteOutcome::Cancelled;
        sink.Commit(options.nextFreeName);
        if (writtenPath != nullptr)
            *writtenPath = sink.GetPath();
        return WriteOutcome::Written;
    });
}
