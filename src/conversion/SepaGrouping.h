#pragma once
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "dta/DateTime.h"
#include "sepa/BatchBooking.h"
#include "sepa/CDtaSepa.h"
#include "sepa/Instrument.h"
#include "sepa/OutputFormat.h"

// BIC and IBAN of an account as the run determined them; an empty one was not determinable.
struct BankIds {
    std::string bic;
    std::string iban;
};

// The ordering account of credit transfers: the four keys of their payment information block.
struct CreditOrigin {
    std::string name;
    std::string bankCode;
    std::string account;
    DateTime requestedDate;
};

// Groups orders into output files, messages and payment information blocks. Knows nothing of
// files, dialogs or settings: what it is given decides the model alone.
class CSepaGrouping {
public:
    // runStart becomes every message's creation time; clock gives the time each new file's id
    // prefix is taken from.
    CSepaGrouping(OutputFormat format, BatchBooking batchBooking, DateTime runStart,
                  std::function<DateTime()> clock);

    // The block credit transfers from origin go to. A block that has to be created takes its BIC
    // and IBAN from derive, which is called for new blocks only. Transfers that carry the
    // debtor's address (debtorAddress not null) have blocks of their own.
    CPaymentInf& CreditBlock(const CreditOrigin& origin, const std::function<BankIds()>& derive,
                             const std::shared_ptr<const CAxzAddress>& debtorAddress = nullptr);
    // The block a prepared direct debit goes to, by creditor account, party, date and sequence.
    CPaymentInf& DebitBlock(const CSepaTrans& debit, Instrument instrument);

    // How a new file takes its id prefix; MakeIdPrefix unless the run keeps prefixes across runs.
    void TakePrefixesFrom(std::function<std::string(DateTime, std::set<std::string>&)> reserve)
    {
        reservePrefix_ = std::move(reserve);
    }

    CApCDtaSepa& Files() { return files_; }
    const CApCDtaSepa& Files() const { return files_; }

private:
    template <class Fits, class SameBank>
    CPaymentInf* FindBlock(Fits fits, SameBank sameBank, CPaymentInf*& firstSameBank) const;
    CPaymentInf& NewBlock(CPaymentInf* sameBank, Instrument instrument, const std::string& partyName);
    CPainNachricht& NewMessage(CDtaSepa& file, Instrument instrument, const std::string& partyName);

    OutputFormat format_;
    BatchBooking batchBooking_;
    DateTime runStart_;
    std::function<DateTime()> clock_;
    std::set<std::string> usedPrefixes_;
    std::function<std::string(DateTime, std::set<std::string>&)> reservePrefix_;
    CApCDtaSepa files_;
};

// "DTCV" + time, advanced by seconds until it is not among usedPrefixes; the result is added.
// Banks refuse repeated message ids, so two files of one run never share a prefix.
std::string MakeIdPrefix(DateTime time, std::set<std::string>& usedPrefixes);
