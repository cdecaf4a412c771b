#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "dta/CDta.h"
#include "dta/DateTime.h"
#include "sepa/SepaModel.h"

class COutputFile;
class CMessageHasher;

// One SEPA output file: a plain pain document with one message, or a container with several
// (formatCode odd). Owns its messages. Write produces the file in one go; see Write.
class CDtaSepa : public CDta {
public:
    CDtaSepa() = default;
    CDtaSepa(const CDtaSepa&) = delete;
    CDtaSepa& operator=(const CDtaSepa&) = delete;
    ~CDtaSepa() override;

    // Writes the file at path: 1 written, -1 cancelled by the user, 0 failed (the failure has
    // been shown through `interaction`). The file appears only when it is complete; after a
    // failure or a cancellation nothing of it is left and an older file of that name is untouched.
    int Write(const std::string& path, IProgress* progress, std::int64_t progressBase) override;
    int Read(CFile* file, IProgress* progress) override;   // an output file reads nothing
    int ReadFile(const std::string& path, IRunInteraction* parent) override;
    int GetOrderCount() override { return transactionCount; }

    // Block number `index` counted over all messages in order; null past the last block.
    CPaymentInf* GetPaymentInf(int index) const;

    // Appends a message: sets its owner and counts it.
    CPainNachricht* AddMessage(std::unique_ptr<CPainNachricht> message);

    // The document of one message. Plain form: written to outputFile piece by piece, returns an
    // empty text. Container form: returned whole (Write itself streams it into the container).
    // Sets `cancelled` when the user stops.
    std::string WriteDocument(CPainNachricht& message, bool& cancelled);
    // One block with its transactions; false when the user cancelled during a transaction.
    // Throws CHvException when the block has no BIC.
    bool WritePaymentInfo(CPaymentInf& block);
    // 1 written, 0 cancelled by the user, -1 no owner (nothing written).
    int WriteTransaction(CSepaTrans& transaction);

    int formatCode = 0;
    int debitKind = 0;             // 0 credit transfers; 1 CORE, 2 B2B, 3 COR1 direct debits
    std::string idPrefix;          // "DTCV" + creation time; root of MsgId and PmtInfId
    int writtenCount = 0;
    int messageCount = 0;
    int pmtInfCount = 0;
    int transactionCount = 0;
    CApCPain messages;
    COutputFile* outputFile = nullptr;   // only while Write runs
    std::string outputText;        // the container lines between two documents

    // SEPACONT/NOCRLF of the application profile, set by the caller before Write: non-zero
    // hashes container messages with LF line ends, 0 with CR LF.
    int noCrLf = 1;
    // When valid, the container's CreDtTm uses this local time instead of the clock, so a
    // container can be reproduced exactly.
    DateTime containerTime;

private:
    // Walks the message and hands each piece to Deliver.
    void ProduceDocument(CPainNachricht& message, bool& cancelled);
    void ProducePlain(bool& cancelled);
    void ProduceContainer(bool& cancelled);
    // Sends one piece of a plain document to the file, converted for the format.
    // Where every piece of a document goes: collected (WriteDocument of a container), or
    // converted into the file and, inside a container, through the message's hash.
    void Deliver(std::string_view piece, bool ensureLineEnd);
    void WriteConverted(std::string_view text, bool keepGermanLetters);
    bool CountAndCheckCancel();
    void ReleaseBuffers();
    int IndentBase() const;

    std::string pieceBuffer_;      // the one piece held in memory
    std::string convertBuffer_;
    std::string* collectedDocument_ = nullptr;
    CMessageHasher* documentHasher_ = nullptr;
};

using CApCDtaSepa = OwningArray<CDtaSepa>;
