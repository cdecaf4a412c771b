// The pain document of one message, written from fixed text templates so that element order,
// indentation and line ends are exactly the ones banks and hash checks expect.
#include <string>
#include <string_view>

#include "platform/COutputFile.h"
#include "sepa/CDtaSepa.h"
#include "sepa/FormatCode.h"
#include "sepa/MessageHash.h"
#include "sepa/SepaText.h"
#include "sepa/ToUtc.h"
#include "ui/CHvException.h"
#include "ui/IRunInteraction.h"

namespace {

// Builds lines of two spaces per level; every line begins with the CR LF that ends the line
// before it, so the pieces of a document join without knowing about each other.
class Lines {
public:
    Lines(std::string& out, int base) : out_(out), base_(base) {}

    void Open(int level, std::string_view tag)
    {
        Indent(level);
        out_ += '<';
        out_ += tag;
        out_ += '>';
    }
    void Close(int level, std::string_view tag)
    {
        Indent(level);
        EndTag(tag);
    }
    // A value that is already in its final form (normalised text, number, code).
    void Value(int level, std::string_view tag, std::string_view text)
    {
        Open(level, tag);
        out_ += text;
        EndTag(tag);
    }
    // A value taken as stored: only escaped, so that an "&" in a mandate reference cannot
    // break the document.
    void Stored(int level, std::string_view tag, std::string_view text)
    {
        Open(level, tag);
        AppendXmlEscaped(out_, text);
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
    void Indent(int level)
    {
        out_ += "\r\n";
        out_.append(static_cast<std::size_t>(base_ + 2 * level), ' ');
    }
    void EndTag(std::string_view tag)
    {
        out_ += "</";
        out_ += tag;
        out_ += '>';
    }

    std::string& out_;
    int base_;
};

// The debtor and creditor forms of the party groups.
struct Party {
    std::string_view name, account, agent;
};
constexpr Party kDebtor{"Dbtr", "DbtrAcct", "DbtrAgt"};
constexpr Party kCreditor{"Cdtr", "CdtrAcct", "CdtrAgt"};

void AppendName(Lines& lines, int level, const Party& party, std::string_view normalisedName)
{
    lines.Open(level, party.name);
    lines.Value(level + 1, "Nm", normalisedName);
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

void AppendAgent(Lines& lines, int level, const Party& party, std::string_view bic)
{
    lines.Open(level, party.agent);
    lines.Open(level + 1, "FinInstnId");
    lines.Stored(level + 2, "BIC", bic);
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

void AppendAmendment(Lines& lines, int level, const CSepaTrans& transaction)
{
    lines.Open(level, "AmdmntInfDtls");
    if (!transaction.oldMandateId.empty())
        lines.Stored(level + 1, "OrgnlMndtId", transaction.oldMandateId);
    if (!transaction.oldCreditorId.empty()) {
        lines.Open(level + 1, "OrgnlCdtrSchmeId");
        if (!transaction.oldCreditorName.empty())
            lines.Stored(level + 2, "Nm", transaction.oldCreditorName);
        AppendSchemeId(lines, level + 2, transaction.oldCreditorId, false);
        lines.Close(level + 1, "OrgnlCdtrSchmeId");
    }
    if (!transaction.oldDebtorIban.empty())
        AppendAccount(lines, level + 1, "OrgnlDbtrAcct", transaction.oldDebtorIban);
    if (transaction.debtorAgentChanged != 0) {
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

std::string_view LocalInstrument(int debitKind)
{
    if (debitKind == 2)
        return "B2B";
    return debitKind >= 3 ? "COR1" : "CORE";
}

}  // namespace

int CDtaSepa::IndentBase() const
{
    // Inside a container the document sits two levels deep.
    return IsContainerForm(formatCode) ? 4 : 0;
}

void CDtaSepa::Deliver(std::string_view piece, bool ensureLineEnd)
{
    if (collectedDocument_ != nullptr) {
        collectedDocument_->append(piece);
        return;
    }
    WriteConverted(piece, UsesExtendedCharacterSet(formatCode));
    if (documentHasher_ != nullptr)
        documentHasher_->Add(piece);
    // Converting never changes a line end, so the piece itself tells whether one is missing.
    if (ensureLineEnd && (piece.empty() || piece.back() != '\n'))
        outputFile->Write("\r\n");
}

bool CDtaSepa::CountAndCheckCancel()
{
    if (progressWindow == nullptr)
        return false;
    ++writtenCount;
    progressWindow->SetPosition(writtenCount + progressBase);
    if (!progressWindow->CheckCancel())
        return false;
    // Nobody to ask: the press of the button is the answer.
    if (interaction == nullptr)
        return true;
    return interaction->Ask("Wollen Sie die Verarbeitung abbrechen?", Buttons::YesNo) == Answer::Yes;
}

std::string CDtaSepa::WriteDocument(CPainNachricht& message, bool& cancelled)
{
    std::string document;
    if (!IsContainerForm(formatCode)) {
        ProduceDocument(message, cancelled);
        return document;
    }
    collectedDocument_ = &document;
    try {
        ProduceDocument(message, cancelled);
    } catch (...) {
        collectedDocument_ = nullptr;
        throw;
    }
    collectedDocument_ = nullptr;
    return document;
}

void CDtaSepa::ProduceDocument(CPainNachricht& message, bool& cancelled)
{
    const bool container = IsContainerForm(formatCode);
    const bool debit = message.isDirectDebit != 0;
    const bool extended = UsesExtendedCharacterSet(formatCode);
    const int base = IndentBase();

    std::string& text = pieceBuffer_;
    text.clear();
    const std::string schema(PainSchemaName(formatCode, debit));
    const std::string urn = "urn:iso:std:iso:20022:tech:xsd:" + schema;
    text.append(static_cast<std::size_t>(base), ' ');
    text += "<Document xmlns=\"" + urn + "\"";
    if (!container) {
        text += " xmlns:xsi=\"";
        text += kXsiNamespace;
        text += "\" xsi:schemaLocation=\"" + urn + " " + schema + ".xsd\"";
    }
    text += '>';

    const std::string_view root = debit ? "CstmrDrctDbtInitn" : "CstmrCdtTrfInitn";
    Lines lines(text, base);
    lines.Open(1, root);
    lines.Open(2, "GrpHdr");
    lines.Stored(3, "MsgId", message.msgId);
    lines.Value(3, "CreDtTm", ToUtc(message.creationTime).Format("%Y-%m-%dT%H:%M:%SZ"));
    lines.Value(3, "NbOfTxs", std::to_string(static_cast<unsigned>(message.transactionCount)));
    lines.Value(3, "CtrlSum", message.controlSum.ToXmlText());
    lines.Open(3, "InitgPty");
    lines.Value(4, "Nm", NormalizeSepaText(message.initiatingPartyName, extended, 0));
    lines.Close(3, "InitgPty");
    lines.Close(2, "GrpHdr");
    Deliver(text, false);

    for (const auto& block : message.paymentInfos) {
        if (!block)
            continue;
        if (!WritePaymentInfo(*block)) {
            cancelled = true;
            break;
        }
    }

    text.clear();
    Lines end(text, base);
    end.Close(1, root);
    end.Close(0, "Document");
    // A plain file ends with the line end; inside a container the next line supplies it.
    Deliver(text, !container);
}

bool CDtaSepa::WritePaymentInfo(CPaymentInf& block)
{
    const bool credit = block.isDirectDebit == 0;
    const bool extended = UsesExtendedCharacterSet(formatCode);

    // Complete the identifier: a single block keeps the run's reference, blocks of a message
    // with several get the file's prefix and their number so that each is unique.
    const CPainNachricht* message = block.owner;
    long long position = message != nullptr ? message->paymentInfos.Find(&block) : -1;
    if (position < 0)
        position = 0;
    const bool severalBlocks = message != nullptr && message->paymentInfos.GetSize() > 1;
    std::string suffix;
    if (block.pmtInfId.empty() || severalBlocks)
        suffix = idPrefix + std::to_string(position + 1);
    if (!block.pmtInfId.empty() && !suffix.empty())
        block.pmtInfId += '-';
    block.pmtInfId += suffix;

    std::string& text = pieceBuffer_;
    text.clear();
    Lines lines(text, IndentBase());
    lines.Open(2, "PmtInf");
    lines.Stored(3, "PmtInfId", block.pmtInfId);
    lines.Value(3, "PmtMtd", credit ? "TRF" : "DD");
    if (block.batchBooking <= 0 && block.transactions.GetSize() > 1)
        lines.Value(3, "BtchBookg", block.batchBooking < 0 ? "true" : "false");
    lines.Value(3, "NbOfTxs", std::to_string(block.transactions.GetSize()));
    lines.Value(3, "CtrlSum", block.SumOfAmounts().ToXmlText());
    lines.Open(3, "PmtTpInf");
    lines.Open(4, "SvcLvl");
    lines.Value(5, "Cd", "SEPA");
    lines.Close(4, "SvcLvl");
    if (!credit) {
        lines.Open(4, "LclInstrm");
        lines.Value(5, "Cd", LocalInstrument(debitKind));
        lines.Close(4, "LclInstrm");
        lines.Stored(4, "SeqTp", block.sequenceType);
    }
    lines.Close(3, "PmtTpInf");
    lines.Value(3, credit ? "ReqdExctnDt" : "ReqdColltnDt", block.requestedDate.Format("%Y-%m-%d"));
    const Party& own = credit ? kDebtor : kCreditor;
    AppendName(lines, 3, own, NormalizeSepaText(block.name, extended, 0));
    AppendAccount(lines, 3, own.account, block.iban);
    AppendAgent(lines, 3, own, block.bic);
    lines.Value(3, "ChrgBr", "SLEV");
    Deliver(text, false);

    for (const auto& transaction : block.transactions) {
        if (!transaction)
            continue;
        if (WriteTransaction(*transaction) == 0)
            return false;
    }

    text.clear();
    Lines end(text, IndentBase());
    end.Close(2, "PmtInf");
    Deliver(text, false);

    if (block.bic.empty())
        throw CHvException("BIC nicht vorhanden bzw. ermittelbar!");
    return true;
}

int CDtaSepa::WriteTransaction(CSepaTrans& transaction)
{
    if (transaction.owner == nullptr)
        return -1;
    const bool credit = transaction.owner->isDirectDebit == 0;
    const bool extended = UsesExtendedCharacterSet(formatCode);

    std::string& text = pieceBuffer_;
    text.clear();
    Lines lines(text, IndentBase());
    const std::string_view tag = credit ? "CdtTrfTxInf" : "DrctDbtTxInf";
    lines.Open(3, tag);
    lines.Open(4, "PmtId");
    // The reference keeps to the basic set in every version.
    lines.Value(5, "EndToEndId", transaction.endToEndId.empty()
                                     ? std::string("NOTPROVIDED")
                                     : NormalizeSepaText(transaction.endToEndId, false, 0));
    lines.Close(4, "PmtId");
    const std::string name = NormalizeSepaText(transaction.name, extended, 0);
    if (credit) {
        lines.Open(4, "Amt");
        lines.EuroAmount(5, transaction.amount);
        lines.Close(4, "Amt");
        AppendAgent(lines, 4, kCreditor, transaction.bic);
        AppendName(lines, 4, kCreditor, name);
        AppendAccount(lines, 4, kCreditor.account, transaction.iban);
    } else {
        lines.EuroAmount(4, transaction.amount);
        lines.Open(4, "DrctDbtTx");
        lines.Open(5, "MndtRltdInf");
        lines.Stored(6, "MndtId", transaction.mandateId);
        lines.Value(6, "DtOfSgntr", transaction.signatureDate.Format("%Y-%m-%d"));
        const bool amended = transaction.HasAmendment();
        lines.Value(6, "AmdmntInd", amended ? "true" : "false");
        if (amended)
            AppendAmendment(lines, 6, transaction);
        lines.Close(5, "MndtRltdInf");
        lines.Open(5, "CdtrSchmeId");
        AppendSchemeId(lines, 6, transaction.creditorId, true);
        lines.Close(5, "CdtrSchmeId");
        lines.Close(4, "DrctDbtTx");
        AppendAgent(lines, 4, kDebtor, transaction.bic);
        AppendName(lines, 4, kDebtor, name);
        AppendAccount(lines, 4, kDebtor.account, transaction.iban);
    }
    if (!transaction.purposeCode.empty()) {
        lines.Open(4, "Purp");
        lines.Stored(5, "Cd", transaction.purposeCode);
        lines.Close(4, "Purp");
    }
    if (!transaction.remittanceInfo.empty()) {
        lines.Open(4, "RmtInf");
        lines.Value(5, "Ustrd", NormalizeSepaText(transaction.remittanceInfo, extended, 140));
        lines.Close(4, "RmtInf");
    }
    lines.Close(3, tag);
    Deliver(text, false);

    return CountAndCheckCancel() ? 0 : 1;
}
