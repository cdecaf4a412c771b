#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "sepa/Instrument.h"
#include "sepa/OutputFormat.h"
#include "sepa/SepaModel.h"

// One SEPA output file: a plain pain document with one message, or a container with several.
// Owns its messages. The model is data: WritePain (PainWriter.h) reads it and never changes it.
class CDtaSepa {
public:
    CDtaSepa() = default;
    CDtaSepa(const CDtaSepa&) = delete;
    CDtaSepa& operator=(const CDtaSepa&) = delete;
    ~CDtaSepa();

    int GetOrderCount() const { return transactionCount; }

    // Block number `index` counted over all messages in order; null past the last block.
    CPaymentInf* GetPaymentInf(int index) const;

    // Appends a message: sets its owner and counts it.
    CPainNachricht* AddMessage(std::unique_ptr<CPainNachricht> message);

    // Completes every block's PmtInfId once all blocks are in place: a single block keeps the
    // run's reference, blocks of a message with several get the file's prefix and their number
    // (counted over the whole file) so that each is unique and at most 35 characters long.
    // Only the first call changes anything.
    void AssignPaymentInfIds();

    OutputFormat format;
    Instrument instrument = Instrument::CreditTransfer;
    std::string idPrefix;          // "DTCV" + creation time; root of MsgId and PmtInfId
    int messageCount = 0;
    int pmtInfCount = 0;
    int transactionCount = 0;
    CApCPain messages;

private:
    bool idsAssigned_ = false;
};

using CApCDtaSepa = OwningArray<CDtaSepa>;
