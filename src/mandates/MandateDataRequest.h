#pragma once
#include <string>
#include <vector>

#include "dta/DateTime.h"
#include "mandates/Mandate.h"

class CSepaTrans;

// What the mandate data step of a direct-debit run hands to the person completing the debits:
// every pending debit in run order, the mandates to choose from and the earliest due dates.
// Where a debit is collected from according to the input file (DTAUS bank code and account),
// whatever IBAN a mandate gave it since.
struct DebtorAccount {
    std::string bankCode;
    std::string account;
};

struct MandateDataRequest {
    std::vector<CSepaTrans*> transactions;   // not owned
    std::vector<DebtorAccount> debtorAccounts;   // per transaction, when the input names them
    MandateList* mandates = nullptr;         // not owned
    DateTime firstDate;                      // one-off and first debits
    DateTime recurringDate;                  // recurring and final debits
    int sortColumn = 0;                      // 5 when matched by the first remittance line
};

// The debit may be written: mandate reference and signature date are known.
bool HasCompleteMandateData(const CSepaTrans& transaction);

// German list of what a debit still lacks ("Mandatsreferenz, Signaturdatum"); empty when complete.
std::string MissingMandateData(const CSepaTrans& transaction);
