// The foreign-payment document, element by element in the order of the ISO schema.
#include "sepa/AxzWriter.h"

#include <algorithm>

#include "sepa/OutputSink.h"
#include "sepa/SepaText.h"
#include "sepa/XmlLines.h"
#include "ui/CHvException.h"

namespace {

constexpr std::size_t kNameLength = 70;
constexpr std::size_t kLineLength = 70;

// Lines of one space per level, ending in LF.
class CAxzLines : public CXmlLines {
public:
    explicit CAxzLines(std::string& out) : CXmlLines(out, {"\n", 0, 1}) {}

    // A code, number or identifier: written as it is (escaped for safety).
    void Value(int level, std::string_view tag, std::string_view text)
    {
        Open(level, tag);
        AppendXmlEscaped(out_, text);
        EndTag(tag);
    }
    // A free text: reduced to the SWIFT set; nothing is written when nothing is left.
    void Text(int level, std::string_view tag, std::string_view text, std::size_t maxLength)
    {
        NormalizeSepaTextInto(scratch_, text, false, maxLength);
        while (!scratch_.empty() && scratch_.back() == ' ')
            scratch_.pop_back();
        const std::size_t first = scratch_.find_first_not_of(' ');
        if (first == std::string::npos)
            return;
        Open(level, tag);
        out_ += std::string_view(scratch_).substr(first);
        EndTag(tag);
    }
    void Amount(int level, std::string_view tag, const CAxzAmount& amount)
    {
        Indent(level);
        out_ += '<';
        out_ += tag;
        out_ += " Ccy=\"";
        out_ += amount.currency;
        out_ += "\">";
        out_ += AmountText(amount);
        EndTag(tag);
    }

private:
    std::string scratch_;   // one buffer for every text, so that it keeps its room
};

void WriteAddress(CAxzLines& lines, int level, const CAxzAddress& address)
{
    if (address.IsEmpty())
        return;
    lines.Open(level, "PstlAdr");
    lines.Text(level + 1, "PstCd", address.postCode, 16);
    lines.Text(level + 1, "TwnNm", address.town, 35);
    lines.Value(level + 1, "Ctry", address.country);
    for (std::size_t i = 0; i < address.lines.size() && i < 2; ++i)
        lines.Text(level + 1, "AdrLine", address.lines[i], kLineLength);
    lines.Close(level, "PstlAdr");
}

void WriteAccount(CAxzLines& lines, int level, std::string_view tag, const std::string& iban,
                  const std::string& otherId, const std::string& currency)
{
    lines.Open(level, tag);
    lines.Open(level + 1, "Id");
    if (!iban.empty()) {
        lines.Value(level + 2, "IBAN", iban);
    } else {
        lines.Open(level + 2, "Othr");
        lines.Value(level + 3, "Id", otherId);
        lines.Close(level + 2, "Othr");
    }
    lines.Close(level + 1, "Id");
    if (!currency.empty())
        lines.Value(level + 1, "Ccy", currency);
    lines.Close(level, tag);
}

void WriteAgent(CAxzLines& lines, int level, const CAxzAgent& agent)
{
    lines.Open(level, "CdtrAgt");
    lines.Open(level + 1, "FinInstnId");
    if (!agent.bic.empty())
        lines.Value(level + 2, "BICFI", agent.bic);
    if (!agent.memberId.empty()) {
        lines.Open(level + 2, "ClrSysMmbId");
        lines.Open(level + 3, "ClrSysId");
        lines.Value(level + 4, "Cd", agent.clearingSystem);
        lines.Close(level + 3, "ClrSysId");
        lines.Value(level + 3, "MmbId", agent.memberId);
        lines.Close(level + 2, "ClrSysMmbId");
    }
    lines.Text(level + 2, "Nm", agent.name, 140);
    WriteAddress(lines, level + 2, agent.address);
    lines.Close(level + 1, "FinInstnId");
    lines.Close(level, "CdtrAgt");
}

void WriteTransaction(CAxzLines& lines, const CAxzTransaction& transaction)
{
    constexpr int level = 3;
    lines.Open(level, "CdtTrfTxInf");
    lines.Open(level + 1, "PmtId");
    const std::string instructionId = RestrictedIdentifier(transaction.instructionId);
    if (!instructionId.empty())
        lines.Value(level + 2, "InstrId", instructionId);
    lines.Value(level + 2, "EndToEndId", "NOTPROVIDED");
    lines.Close(level + 1, "PmtId");
    lines.Open(level + 1, "Amt");
    if (transaction.transferCurrency.empty()) {
        lines.Amount(level + 2, "InstdAmt", transaction.amount);
    } else {
        lines.Open(level + 2, "EqvtAmt");
        lines.Amount(level + 3, "Amt", transaction.amount);
        lines.Value(level + 3, "CcyOfTrf", transaction.transferCurrency);
        lines.Close(level + 2, "EqvtAmt");
    }
    lines.Close(level + 1, "Amt");
    if (!transaction.creditorAgent.IsEmpty())
        WriteAgent(lines, level + 1, transaction.creditorAgent);
    lines.Open(level + 1, "Cdtr");
    lines.Text(level + 2, "Nm", transaction.creditorName, kNameLength);
    WriteAddress(lines, level + 2, transaction.creditorAddress);
    lines.Close(level + 1, "Cdtr");
    if (!transaction.creditorIban.empty() || !transaction.creditorOtherId.empty())
        WriteAccount(lines, level + 1, "CdtrAcct", transaction.creditorIban, transaction.creditorOtherId, "");
    for (const CAxzInstruction& instruction : transaction.creditorAgentInstructions) {
        lines.Open(level + 1, "InstrForCdtrAgt");
        lines.Value(level + 2, "Cd", instruction.code);
        lines.Text(level + 2, "InstrInf", instruction.text, 140);
        lines.Close(level + 1, "InstrForCdtrAgt");
    }
    if (!transaction.debtorAgentInstruction.empty())
        lines.Text(level + 1, "InstrForDbtrAgt", transaction.debtorAgentInstruction, 140);
    if (!transaction.remittance.empty()) {
        lines.Open(level + 1, "RmtInf");
        lines.Text(level + 2, "Ustrd", transaction.remittance, 140);
        lines.Close(level + 1, "RmtInf");
    }
    lines.Close(level, "CdtTrfTxInf");
}

void WriteDebtor(CAxzLines& lines, int level, const CAxzDocument& document)
{
    lines.Open(level, "Dbtr");
    lines.Text(level + 1, "Nm", document.debtorName, kNameLength);
    WriteAddress(lines, level + 1, document.debtorAddress);
    lines.Close(level, "Dbtr");
}

void WriteBlock(CAxzLines& lines, const CAxzDocument& document, const CAxzBlock& block)
{
    constexpr int level = 2;
    std::vector<const CAxzTransaction*> all;
    for (const CAxzTransaction& transaction : block.transactions)
        all.push_back(&transaction);
    lines.Open(level, "PmtInf");
    lines.Value(level + 1, "PmtInfId", RestrictedIdentifier(block.pmtInfId));
    lines.Value(level + 1, "PmtMtd", "TRF");
    lines.Value(level + 1, "NbOfTxs", std::to_string(block.transactions.size()));
    lines.Value(level + 1, "CtrlSum", ControlSumText(all));
    if (!block.serviceLevel.empty() || !block.priority.empty() || !block.categoryPurpose.empty()) {
        lines.Open(level + 1, "PmtTpInf");
        if (!block.priority.empty())
            lines.Value(level + 2, "InstrPrty", block.priority);
        if (!block.serviceLevel.empty()) {
            lines.Open(level + 2, "SvcLvl");
            lines.Value(level + 3, "Cd", block.serviceLevel);
            lines.Close(level + 2, "SvcLvl");
        }
        if (!block.categoryPurpose.empty()) {
            lines.Open(level + 2, "CtgyPurp");
            lines.Value(level + 3, "Cd", block.categoryPurpose);
            lines.Close(level + 2, "CtgyPurp");
        }
        lines.Close(level + 1, "PmtTpInf");
    }
    lines.Open(level + 1, "ReqdExctnDt");
    lines.Value(level + 2, "Dt", block.executionDate);
    lines.Close(level + 1, "ReqdExctnDt");
    WriteDebtor(lines, level + 1, document);
    WriteAccount(lines, level + 1, "DbtrAcct", block.debtorIban, "", block.debtorCurrency);
    lines.Open(level + 1, "DbtrAgt");
    lines.Open(level + 2, "FinInstnId");
    if (!block.debtorBic.empty()) {
        lines.Value(level + 3, "BICFI", block.debtorBic);
    } else {
        lines.Open(level + 3, "Othr");
        lines.Value(level + 4, "Id", "NOTPROVIDED");
        lines.Close(level + 3, "Othr");
    }
    lines.Close(level + 2, "FinInstnId");
    lines.Close(level + 1, "DbtrAgt");
    lines.Value(level + 1, "ChrgBr", block.chargeBearer);
    if (!block.chargesIban.empty())
        WriteAccount(lines, level + 1, "ChrgsAcct", block.chargesIban, "", block.chargesCurrency);
    for (const CAxzTransaction& transaction : block.transactions)
        WriteTransaction(lines, transaction);
    lines.Close(level, "PmtInf");
}

}  // namespace

int CAxzDocument::TransactionCount() const
{
    int count = 0;
    for (const CAxzBlock& block : blocks)
        count += static_cast<int>(block.transactions.size());
    return count;
}

std::string AmountText(const CAxzAmount& amount)
{
    std::string text = std::to_string(amount.thousandths / 1000);
    if (amount.decimals > 0)
        text += "." + std::to_string(1000 + amount.thousandths % 1000).substr(1, static_cast<std::size_t>(amount.decimals));
    return text;
}

std::string ControlSumText(const std::vector<const CAxzTransaction*>& transactions)
{
    std::int64_t sum = 0;
    int decimals = 2;
    for (const CAxzTransaction* transaction : transactions) {
        sum += transaction->amount.thousandths;
        decimals = std::max(decimals, transaction->amount.decimals);
    }
    return AmountText(CAxzAmount{sum, decimals, ""});
}

void WriteAxz(const CAxzDocument& document, IOutputSink& sink)
{
    std::string& out = sink.Buffer();
    CAxzLines lines(out);
    std::vector<const CAxzTransaction*> all;
    for (const CAxzBlock& block : document.blocks)
        for (const CAxzTransaction& transaction : block.transactions)
            all.push_back(&transaction);
    lines.Raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.001.001.09\">");
    lines.Open(1, "CstmrCdtTrfInitn");
    lines.Open(2, "GrpHdr");
    lines.Value(3, "MsgId", RestrictedIdentifier(document.msgId));
    lines.Value(3, "CreDtTm", document.creationTime);
    lines.Value(3, "NbOfTxs", std::to_string(all.size()));
    lines.Value(3, "CtrlSum", ControlSumText(all));
    lines.Open(3, "InitgPty");
    lines.Text(4, "Nm", document.initiatingParty, kNameLength);
    lines.Close(3, "InitgPty");
    lines.Close(2, "GrpHdr");
    sink.FlushIfFull();
    for (const CAxzBlock& block : document.blocks) {
        WriteBlock(lines, document, block);
        sink.FlushIfFull();
    }
    lines.Close(1, "CstmrCdtTrfInitn");
    lines.Raw("\n</Document>\n");
    sink.Flush();
}

std::string WriteAxzFile(const CAxzDocument& document, const std::string& path)
{
    try {
        CFileSink sink(path);
        try {
            WriteAxz(document, sink);
            sink.Commit();
        } catch (const CHvException&) {
            sink.Discard();
            throw;
        }
    } catch (const CHvException& failure) {
        return "Fehler beim Erzeugen der XML Datei für Auslandszahlungen: " + failure.GetMessage();
    }
    return "";
}
