#pragma once
#include <memory>
#include <string>

#include "dta/Amount.h"
#include "dta/DateTime.h"
#include "dta/OwningArray.h"
#include "sepa/AxzModel.h"
#include "sepa/BatchBooking.h"
#include "sepa/OutputFormat.h"
#include "sepa/SequenceType.h"
#include "sepa/ShortText.h"

// The in-memory tree of one conversion run's output: file (CDtaSepa) -> message (CPainNachricht)
// -> payment information block (CPaymentInf) -> transaction (CSepaTrans). Each level owns its
// children; texts are Windows-1252, an empty text means "not given". The model stores what the
// run and the dialogs put in and checks no SEPA rules itself.

class CDtaSepa;
class CPainNachricht;
class CPaymentInf;

// The creditor a direct debit is collected for: ordering party, its account and its creditor
// identifier. Every debit of one ordering party shares one.
struct SepaCreditor {
    std::string name;
    std::string iban;
    std::string bic;
    std::string id;

    // The shared empty creditor of a debit that has none yet.
    static const std::shared_ptr<const SepaCreditor>& None();
};

// Data kept out of line, made on first use and copied with its owner, so that whoever does not
// need it holds no more than a pointer. Read through the const form, data never made show their
// empty defaults.
template <class T>
class OnDemand {
public:
    OnDemand() = default;
    OnDemand(const OnDemand& other) : value_(Copy(other)) {}
    OnDemand& operator=(const OnDemand& other)
    {
        if (this != &other)
            value_ = Copy(other);
        return *this;
    }
    OnDemand(OnDemand&&) noexcept = default;
    OnDemand& operator=(OnDemand&&) noexcept = default;
    ~OnDemand() = default;

    T& Get()
    {
        if (!value_)
            value_ = std::make_unique<T>();
        return *value_;
    }
    const T& Get() const
    {
        static const T kNone;
        return value_ ? *value_ : kNone;
    }
    void Reset() { value_.reset(); }

private:
    static std::unique_ptr<T> Copy(const OnDemand& other)
    {
        return other.value_ ? std::make_unique<T>(*other.value_) : nullptr;
    }

    std::unique_ptr<T> value_;
};

// The amendment of a mandate: what it was before. Few debits carry one.
struct SepaAmendment {
    std::string oldMandateId;
    std::string oldCreditorName;
    std::string oldCreditorId;
    std::string oldDebtorIban;
    int debtorAgentChanged = 0;
};

// What only a direct debit carries: mandate, amendment, sequence and creditor. Kept out of line
// so that a credit transfer holds none of it.
struct SepaDebitData {
    // The amendment, made on first use; the const form shows empty values when there is none.
    SepaAmendment& Amendment() { return amendment_.Get(); }
    const SepaAmendment& Amendment() const { return amendment_.Get(); }
    void ClearAmendment() { amendment_.Reset(); }

    // Shown beside the BIC in the mandate dialog, not written; few debits have one.
    const std::string& BicNote() const { return bicNote_.Get(); }
    void SetBicNote(std::string note)
    {
        if (note.empty())
            bicNote_.Reset();
        else
            bicNote_.Get() = std::move(note);
    }

    std::shared_ptr<const SepaCreditor> creditor = SepaCreditor::None();   // never null
    std::string mandateId;
    DateTime signatureDate;
    // The reference of the debit's input file, shared by its debits; copied into an empty
    // pmtInfId of the receiving block. Null when the file has none.
    std::shared_ptr<const std::string> pmtInfReference;
    int signatureDateSet = 0;
    // Reference and signature date came from the imported mandate file; bulk changes leave
    // them unless the person asks for it.
    bool mandateFromImport = false;
    SequenceType sequenceType = SequenceType::OneOff;
    DateTime collectionDate;

private:
    OnDemand<SepaAmendment> amendment_;
    OnDemand<std::string> bicNote_;
};

class CSepaTrans {
public:
    CPaymentInf* owner = nullptr;   // null until the run attaches the transaction
    std::string name;               // creditor of a credit transfer, debtor of a direct debit
    Amount amount;
    std::string iban;
    std::string bic;
    std::string endToEndId;         // empty is written as "NOTPROVIDED"
    std::string remittanceInfo;
    ShortText<4> purposeCode;       // "SALA", "GOVT", "CHAR", "CBFF" or empty

    // The direct-debit data, made on first use; read through the const form, a transaction
    // without any shows the empty defaults.
    SepaDebitData& Debit() { return debit_.Get(); }
    const SepaDebitData& Debit() const { return debit_.Get(); }

    // oldCreditorName alone is no amendment: without the old identifier it is never written.
    bool HasAmendment() const
    {
        const SepaAmendment& amendment = Debit().Amendment();
        return !amendment.oldMandateId.empty() || !amendment.oldCreditorId.empty() ||
               !amendment.oldDebtorIban.empty() || amendment.debtorAgentChanged != 0;
    }

private:
    OnDemand<SepaDebitData> debit_;
};

using CApCSepaTrans = OwningArray<CSepaTrans>;

class CPaymentInf {
public:
    CPainNachricht* owner = nullptr;
    DateTime requestedDate;         // only the date is written
    Direction direction = Direction::CreditTransfer;   // credit transfers ("TRF") or direct debits ("DD")
    SequenceType sequenceType = SequenceType::OneOff;   // of direct debits only
    std::string bic;                // own account's BIC; must be set when the block is written
    std::string iban;
    std::string name;               // debtor of credit transfers, creditor of direct debits
    std::string pmtInfId;           // proposed by the run; completed by CDtaSepa::AssignPaymentInfIds
    std::string bankCode;
    CApCSepaTrans transactions;
    BatchBooking batchBooking = BatchBooking::NotStated;
    std::string account;
    // The debtor's postal address of credit transfers into the SEPA countries outside the EEA,
    // written from 3.7 on; null for every other block.
    std::shared_ptr<const CAxzAddress> debtorAddress;

    // Appends a transaction: sets its owner and updates the counters of message and file.
    CSepaTrans* AddTransaction(std::unique_ptr<CSepaTrans> transaction);
    Amount SumOfAmounts() const;
};

using CApCPayinf = OwningArray<CPaymentInf>;

class CPainNachricht {
public:
    CDtaSepa* owner = nullptr;
    Direction direction = Direction::CreditTransfer;   // pain.001 or pain.008
    int pmtInfCount = 0;
    CApCPayinf paymentInfos;
    DateTime creationTime;          // local; written as UTC
    std::string msgId;
    int transactionCount = 0;
    Amount controlSum;
    std::string initiatingPartyName;

    // Appends a block: sets its owner and counts it in the message and the file.
    CPaymentInf* AddPaymentInf(std::unique_ptr<CPaymentInf> block);
};

using CApCPain = OwningArray<CPainNachricht>;
