#pragma once
#include <string>
#include <vector>

class CSepaTrans;

// One imported direct-debit mandate. Texts are kept exactly as they stood in the import file.
class Mandate {
public:
    std::string reference;
    std::string name;
    std::string bic;
    std::string iban;
    std::string date;          // DD.MM.YYYY or DDMMYYYY as imported
    bool recurring = false;
    std::string creditorId;
    std::string contract;
    // First transaction of the current run this mandate was applied to; not owned.
    CSepaTrans* usedBy = nullptr;
};

// The mandate list of the main window, in import order.
using MandateList = std::vector<Mandate>;

// Every run starts with no mandate marked as used.
void ClearUsedBy(MandateList& mandates);
