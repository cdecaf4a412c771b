#include "conversion/AxzDocuments.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "bank/GetIban.h"
#include "conversion/RemittanceText.h"
#include "dta/DtaText.h"
#include "platform/TextEncoding.h"
#include "settings/BankOverrides.h"
#include "ui/AddressDataRequest.h"
#include "ui/IRunInteraction.h"

namespace {

// "261118" to "2026-11-18"; empty when it is no date.
std::string IsoDate(const std::string& yymmdd)
{
    const DateTime date = ParseDateYyMmDd(yymmdd);
    return date.IsValid() ? date.Format("%Y-%m-%d") : std::string();
}

CAxzAddress AddressOf(const std::string& street, const std::string& town, const std::string& country)
{
    const CSplitAddress split = SplitAddress(street, town);
    CAxzAddress address;
    address.postCode = split.postCode;
    address.town = split.town;
    address.country = country;
    if (!split.street.empty())
        address.lines.push_back(split.street);
    return address;
}

std::string JoinName(const std::string& first, const std::string& second)
{
    if (second.empty())
        return first;
    const std::string joined = first + " " + second;
    return joined.size() <= 70 ? joined : first + second;
}

CAxzAgent AgentOf(const CForeignPayment& payment)
{
    CAxzAgent agent;
    const std::string& id = payment.agentId;
    if (id.rfind("///", 0) == 0) {
        agent.clearingSystem = "DEBLZ";
        agent.memberId = id.substr(3);
    } else if (id.rfind("//", 0) == 0) {
        agent.clearingSystem = ClearingSystemForPrefix(std::string_view(id).substr(2, 2));
        agent.memberId = id.substr(4);
    } else if (!id.empty()) {
        agent.bic = id;
    } else {
        const std::string name = JoinName(payment.agentLines[0], payment.agentLines[1]);
        if (name != "UNBEKANNT") {
            agent.name = name;
            agent.address = AddressOf(payment.agentLines[2], payment.agentLines[3], payment.agentCountry);
        }
    }
    return agent;
}

const char* ChargeBearer(const std::string& code)
{
    if (code == "01")
        return "DEBT";
    if (code == "02")
        return "CRED";
    return "SHAR";
}

CAxzTransaction TransactionOf(const CForeignPayment& payment)
{
    CAxzTransaction transaction;
    transaction.sourceNumber = payment.number;
    transaction.instructionId = payment.ownReference;
    transaction.amount.thousandths = payment.wholeUnits * 1000 + payment.thousandths;
    transaction.amount.currency = payment.AmountCurrency();
    transaction.amount.decimals = CurrencyDecimals(transaction.amount.currency);
    if (payment.IsEquivalent())
        transaction.transferCurrency = payment.currency;
    transaction.creditorAgent = AgentOf(payment);
    transaction.creditorName = JoinName(payment.creditorLines[0], payment.creditorLines[1]);
    transaction.creditorAddress = AddressOf(payment.creditorLines[2], payment.creditorLines[3], payment.creditorCountry);
    if (payment.account.size() >= 15 && payment.account[0] >= 'A' && payment.account[0] <= 'Z' &&
        payment.account[1] >= 'A' && payment.account[1] <= 'Z' && payment.account[2] >= '0' && payment.account[2] <= '9')
        transaction.creditorIban = payment.account;
    else
        transaction.creditorOtherId = payment.account.substr(0, 34);
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string& key = payment.keys[i];
        const bool usesText = key == "09" || key == "10";
        const char* code = key == "02" ? "CHQB" : key == "04" ? "HOLD" : key == "09" ? "PHOB" : key == "10" ? "TELB" : nullptr;
        if (code != nullptr)
            transaction.creditorAgentInstructions.push_back({code, usesText ? payment.keyText : std::string()});
    }
    const bool textUsed = payment.HasKey("09") || payment.HasKey("10");
    if (payment.HasKey("06") || payment.HasKey("07"))
        transaction.debtorAgentInstruction =
            std::string(payment.HasKey("06") ? "PHON" : "TELE") + (payment.keyText.empty() || textUsed ? "" : " " + payment.keyText);
    else if (!payment.keyText.empty() && !textUsed)
        transaction.debtorAgentInstruction = payment.keyText;
    transaction.remittance = JoinDtazvLines(payment.remittanceLines);
    return transaction;
}

// "Zahlung 3 an ACME TOOLS INC über 12.500,50 USD: " and why.
std::string RefusalText(const CPaymentDisposition& disposition, const std::string& why)
{
    return "Zahlung " + std::to_string(disposition.number) + " an " + disposition.name + " über " +
           disposition.amountText + ": " + why;
}

// Records where a classified payment goes: its disposition, its warnings, and the payment itself
// for the document or for the question about towns.
// The payment is moved from; it is needed no more.
void TakeRouting(CForeignFile& file, CForeignPayment& payment, CPaymentRouting& routing,
                 CPaymentDisposition& disposition)
{
    disposition.destination = routing.destination;
    disposition.reason = std::move(routing.reason);
    for (std::string& warning : routing.warnings)
        file.warnings.push_back(std::move(warning));
    if (routing.destination == PaymentDestination::Axz)
        file.payments.push_back(std::move(payment));
    else if (routing.townMissing)
        file.townMissing.push_back(std::move(payment));
}

// The disposition of payment `number`; the dispositions stand in file order, numbered from 1,
// so the number is the place unless the list was built otherwise.
CPaymentDisposition* DispositionOf(CForeignFile& file, int number)
{
    const auto at = static_cast<std::size_t>(number) - 1;
    if (number > 0 && at < file.dispositions.size() && file.dispositions[at].number == number)
        return &file.dispositions[at];
    for (CPaymentDisposition& disposition : file.dispositions)
        if (disposition.number == number)
            return &disposition;
    return nullptr;
}

}  // namespace

int CForeignFile::Count(PaymentDestination destination) const
{
    int count = 0;
    for (const CPaymentDisposition& disposition : dispositions)
        count += disposition.destination == destination ? 1 : 0;
    return count;
}

void ClassifyDtazvPayments(const std::string& headerRecord, std::vector<CForeignPayment> all,
                           const std::vector<bool>& sepa, const std::vector<bool>& withoutAmount,
                           CForeignFile& foreign)
{
    foreign.header = ParseForeignHeader(headerRecord);
    if (foreign.header.bankReports)
        foreign.warnings.push_back("Der Auftraggeber bittet die Bank um die AWV-Meldung (Feld Q9 = J); das übernimmt die "
                                   "Bank nicht mehr: bitte die Meldung direkt bei der Deutschen Bundesbank abgeben.");
    foreign.dispositions.reserve(foreign.dispositions.size() + all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        CForeignPayment& payment = all[i];
        CPaymentDisposition disposition;
        disposition.number = payment.number;
        disposition.name = Cp1252ToUtf8(payment.CreditorName());
        disposition.amountText = payment.AmountText();
        for (std::string& warning : DroppedReportWarnings(payment))
            foreign.warnings.push_back(std::move(warning));
        if (sepa[i] && withoutAmount[i]) {
            disposition.destination = PaymentDestination::Refused;
            disposition.reason = RefusalText(disposition, "Aufträge ohne Betrag nehmen die Banken nicht an (Felder T14a, T14b).");
            foreign.dispositions.push_back(std::move(disposition));
            continue;
        }
        if (sepa[i]) {
            disposition.destination = PaymentDestination::Sepa;
            foreign.dispositions.push_back(std::move(disposition));
            continue;
        }
        CPaymentRouting routing = ClassifyForeignPayment(payment, foreign.header);
        if (routing.destination == PaymentDestination::Axz &&
            IsoDate(payment.executionDate.empty() ? foreign.header.executionDate : payment.executionDate).empty()) {
            routing.destination = PaymentDestination::Refused;
            routing.reason = RefusalText(disposition, "das Ausführungsdatum ist kein gültiges Datum (Felder T5, Q8).");
        }
        TakeRouting(foreign, payment, routing, disposition);
        foreign.dispositions.push_back(std::move(disposition));
    }
}

bool AskMissingTowns(std::vector<CForeignFile>& files, IRunInteraction& interaction)
{
    AddressDataRequest request;
    for (const CForeignFile& file : files)
        for (const CForeignPayment& payment : file.townMissing)
            request.entries.push_back({file.path, payment.number, payment.CreditorName(), payment.creditorCountry,
                                       payment.creditorLines[2], payment.creditorLines[3], "", "",
                                       payment.AmountText()});
    if (request.entries.empty())
        return true;
    if (!interaction.EditAddressData(request))
        return false;
    std::size_t entry = 0;
    for (CForeignFile& file : files) {
        std::vector<CForeignPayment> asked = std::move(file.townMissing);
        file.townMissing.clear();
        for (CForeignPayment& payment : asked) {
            const MissingTownEntry& answer = request.entries[entry++];
            if (answer.town.empty()) {
                file.townMissing.push_back(payment);
                continue;
            }
            if (!answer.country.empty())
                payment.creditorCountry = answer.country;
            payment.creditorLines[3] = answer.postCode.empty() ? answer.town : answer.postCode + " " + answer.town;
            CPaymentRouting routing = ClassifyForeignPayment(payment, file.header);
            if (CPaymentDisposition* disposition = DispositionOf(file, payment.number))
                TakeRouting(file, payment, routing, *disposition);
        }
        // Payments keep the order of their file in the document.
        std::stable_sort(file.payments.begin(), file.payments.end(),
                         [](const CForeignPayment& a, const CForeignPayment& b) { return a.number < b.number; });
    }
    return true;
}

std::vector<CAxzDocument> BuildAxzDocuments(std::vector<CForeignFile>& files, const AxzOptions& options, DateTime now,
                                            const std::string& settingsPath, IRunInteraction* interaction)
{
    std::vector<CAxzDocument> documents;
    std::map<std::string, std::size_t> documentOfParty;
    // Per document: the block index for each PmtInf key.
    using BlockKey = std::tuple<std::string, std::string, std::string, std::string, std::string, std::string,
                                std::string, std::string>;
    std::vector<std::map<BlockKey, std::size_t>> blocksOf;
    // A file has few own accounts and many payments; each account's BIC and IBAN are derived once.
    std::map<std::string, std::pair<std::string, std::string>> accountIds;
    IProgress* none = nullptr;
    CBankOverrides overrides = CBankOverrides::Read(settingsPath);
    std::string accountKey;
    auto idsOf = [&](const std::string& bankCode, const std::string& account) -> const std::pair<std::string, std::string>& {
        accountKey.assign(bankCode).append(1, '#').append(account);
        auto found = accountIds.find(accountKey);
        if (found == accountIds.end()) {
            std::pair<std::string, std::string> ids;
            GetBicAndIban(bankCode, account, none, overrides, interaction, ids.first, ids.second);
            found = accountIds.emplace(accountKey, std::move(ids)).first;
        }
        return found->second;
    };
    for (CForeignFile& file : files) {
        const CForeignHeader& header = file.header;
        const std::string party = header.SenderName();
        for (const CForeignPayment& payment : file.payments) {
            const auto& [bic, iban] = idsOf(payment.debitBankCode, payment.debitAccount);
            if (iban.empty()) {
                if (CPaymentDisposition* disposition = DispositionOf(file, payment.number)) {
                    disposition->destination = PaymentDestination::Refused;
                    disposition->reason = RefusalText(
                        *disposition, "für das Auftraggeberkonto lässt sich keine IBAN bestimmen (Felder T3, T4b).");
                }
                continue;
            }
            auto found = documentOfParty.find(party);
            if (found == documentOfParty.end()) {
                found = documentOfParty.emplace(party, documents.size()).first;
                CAxzDocument document;
                document.msgId = "DTAZV-" + header.bankCode + "-" + header.creationDate + "-" + header.sequence + "-AXZ";
                document.creationTime = now.Format("%Y-%m-%dT%H:%M:%S");
                document.initiatingParty = JoinName(header.senderLines[0], header.senderLines[1]);
                document.debtorName = document.initiatingParty;
                document.debtorAddress = DebtorAddressOf(header);
                documents.push_back(std::move(document));
                blocksOf.emplace_back();
            }
            CAxzDocument& document = documents[found->second];
            CAxzBlock block;
            const bool urgent = payment.kind == "10" || payment.kind == "11";
            if (urgent && options.urgentAsPriority)
                block.priority = "HIGH";
            else if (urgent)
                block.serviceLevel = "URGP";
            else if (options.standardServiceLevelNurg)
                block.serviceLevel = "NURG";
            block.categoryPurpose = payment.HasKey("11") ? "CORT" : payment.HasKey("12") ? "INTC" : "";
            block.executionDate = IsoDate(payment.executionDate.empty() ? header.executionDate : payment.executionDate);
            block.debtorIban = iban;
            block.debtorCurrency = payment.debitCurrency;
            block.debtorBic = bic;
            block.chargeBearer = ChargeBearer(payment.chargesCode);
            const bool separateCharges = !payment.chargesAccount.empty() &&
                                         (payment.chargesBankCode != payment.debitBankCode ||
                                          payment.chargesAccount != payment.debitAccount ||
                                          payment.chargesCurrency != payment.debitCurrency);
            if (separateCharges && options.writeChargesAccount) {
                block.chargesIban = idsOf(payment.chargesBankCode, payment.chargesAccount).second;
                block.chargesCurrency = payment.chargesCurrency;
            }
            const BlockKey key{block.serviceLevel + "/" + block.priority, block.categoryPurpose, block.executionDate,
                               block.debtorIban, block.debtorCurrency, block.chargeBearer, block.chargesIban,
                               block.chargesCurrency};
            auto& blocks = blocksOf[found->second];
            auto existing = blocks.find(key);
            if (existing == blocks.end()) {
                existing = blocks.emplace(key, document.blocks.size()).first;
                block.pmtInfId = document.msgId + "-P" + std::to_string(document.blocks.size() + 1);
                document.blocks.push_back(std::move(block));
            }
            document.blocks[existing->second].transactions.push_back(TransactionOf(payment));
        }
    }
    return documents;
}

CAxzAddress DebtorAddressOf(const CForeignHeader& header)
{
    return AddressOf(header.senderLines[2], header.senderLines[3], "DE");
}
