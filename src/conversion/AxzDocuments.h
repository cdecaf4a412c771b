#pragma once
#include <string>
#include <vector>

#include "conversion/ForeignPayment.h"
#include "dta/DateTime.h"
#include "platform/CFile.h"
#include "sepa/AxzModel.h"

class IRunInteraction;

// Where one payment of a DTAZV file went, for the report, --json and info.
struct CPaymentDisposition {
    int number = 0;
    std::string name;          // UTF-8
    std::string amountText;    // "12.500,50 USD"
    PaymentDestination destination = PaymentDestination::Sepa;
    std::string reason;        // for a refusal, UTF-8
};

// A DTAZV file's share of the foreign-payment documents: its header, the payments for AXZ,
// and where each of its payments went.
struct CForeignFile {
    std::string path;
    FileIdentity identity;
    CForeignHeader header;
    std::vector<CForeignPayment> payments;
    std::vector<CForeignPayment> townMissing;        // refused only for the payee's town
    std::vector<CPaymentDisposition> dispositions;   // every payment of the file, in file order
    std::vector<std::string> warnings;               // UTF-8

    int Count(PaymentDestination destination) const;
};

// The ordering party's address from the Q-record (street line, "postcode town" line), in Germany.
CAxzAddress DebtorAddressOf(const CForeignHeader& header);

// Sorts every payment of a DTAZV file: the ones the SEPA filter keeps (sepa[i]) go to the SEPA
// file unless they have no amount (refused, as banks take no such order); the others are
// classified for the foreign-payment document. The payments are taken over (the caller moves
// them in when it needs them no more).
void ClassifyDtazvPayments(const std::string& headerRecord, std::vector<CForeignPayment> all,
                           const std::vector<bool>& sepa, const std::vector<bool>& withoutAmount,
                           CForeignFile& foreign);

// Asks interaction once, in one list, for the towns of all payees refused only for the lack of
// one (EditAddressData), and classifies those payments again with the answers. false: cancelled
// or nobody answered; nothing changed. true also when nobody had to be asked.
bool AskMissingTowns(std::vector<CForeignFile>& files, IRunInteraction& interaction);

// The foreign-payment documents of a run: one per ordering party (the name in the Q-record),
// blocks keyed on everything a PmtInf holds, in the order of their first payment. A payment
// whose debit account has no IBAN is refused in its file's dispositions instead.
std::vector<CAxzDocument> BuildAxzDocuments(std::vector<CForeignFile>& files, const AxzOptions& options,
                                            DateTime now, const std::string& settingsPath,
                                            IRunInteraction* interaction);
