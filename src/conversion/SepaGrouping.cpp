/*
 * Sorts SEPA transactions into files, messages and payment blocks. CreditBlock and DebitBlock
 * search every block built so far for one with the same ordering account, party, date and, for
 * debits, sequence type. When none fits, NewBlock adds the new block to the file or message of the
 * first block at the same bank, or starts a new file. Each new file gets an ID prefix from
 * reservePrefix_, which usedPrefixes_ keeps unique; each message ID is that prefix plus the file's
 * message count.
 */
#include "conversion/SepaGrouping.h"

#include <memory>
#include <utility>

CSepaGrouping::CSepaGrouping(OutputFormat format, BatchBooking batchBooking, DateTime runStart,
                             std::function<DateTime()> clock)
    : format_(format), batchBooking_(batchBooking), runStart_(runStart), clock_(std::move(clock)),
      reservePrefix_(MakeIdPrefix)
{
}

template <class Fits, class SameBank>
CPaymentInf* CSepaGrouping::FindBlock(Fits fits, SameBank sameBank, CPaymentInf*& firstSameBank) const
{
    // FinTS-sendable files carry one block each; only that first block may take more orders.
    const bool firstBlockOnly = format_.OneBlockPerFile();
    // This is reset so the caller sees null when no block at the same bank exists.
    firstSameBank = nullptr;
    for (const auto& file : files_) {
        for (const auto& message : file->messages) {
            for (const auto& block : message->paymentInfos) {
                // Files, messages and blocks are searched in the order they were built, so the
                // earliest fitting block wins.
                if (fits(*block))
                    return block.get();
                if (firstSameBank == nullptr && sameBank(*block))
                    firstSameBank = block.get();
                // With one block per file, only the first block of each file's first message is
                // looked at.
                if (firstBlockOnly)
                    break;
            }
            if (firstBlockOnly)
                break;
        }
    }
    return nullptr;
}

CPainNachricht& CSepaGrouping::NewMessage(CDtaSepa& file, Instrument instrument, const std::string& partyName)
{
    auto created = std::make_unique<CPainNachricht>();
    created->direction = DirectionOf(instrument);
    // Every message takes the run start as its creation time, not the clock.
    created->creationTime = runStart_;
    CPainNachricht* message = file.AddMessage(std::move(created));
    // The ID is the prefix followed by the file's messageCount as read after AddMessage; prefix P
    // with a count of 2 gives "P2".
    message->msgId = file.idPrefix + std::to_string(file.messageCount);
    message->initiatingPartyName = partyName;
    return *message;
}

// A block that fits nowhere goes to the file or message of the first block at the same bank,
// as the delivery form allows, or starts a new file.
CPaymentInf& CSepaGrouping::NewBlock(CPaymentInf* sameBank, Instrument instrument, const std::string& partyName)
{
    CPainNachricht* message = nullptr;
    // A new file is needed when every block must have its own file or no block at this bank exists
    // yet.
    if (format_.OneBlockPerFile() || sameBank == nullptr) {
        auto file = std::make_unique<CDtaSepa>();
        // The clock is read at each new file. A prefix already taken is moved to a later second,
        // so no two files of the run share one.
        file->idPrefix = reservePrefix_(clock_(), usedPrefixes_);
        file->instrument = instrument;
        file->format = format_;
        CDtaSepa* added = file.get();
        files_.Add(std::move(file));
        message = &NewMessage(*added, instrument, partyName);
    } else if (format_.IsContainer()) {
        // In a container, the block gets a new message in the same file as the same-bank block.
        message = &NewMessage(*sameBank->owner->owner, instrument, partyName);
    } else {
        // Otherwise the block joins the same-bank block's message and keeps that message's
        // initiating party.
        message = sameBank->owner;
    }
    CPaymentInf* block = message->AddPaymentInf(std::make_unique<CPaymentInf>());
    block->batchBooking = batchBooking_;
    block->direction = message->direction;
    return *block;
}

CPaymentInf& CSepaGrouping::CreditBlock(const CreditOrigin& origin, const std::function<BankIds()>& derive,
                                        const std::shared_ptr<const CAxzAddress>& debtorAddress)
{
    CPaymentInf* sameBank = nullptr;
    CPaymentInf* found = FindBlock(
        [&](const CPaymentInf& candidate) {
            // The debtor addresses are compared as shared_ptr, which compares pointers. Two
            // separate but equal address objects therefore give separate blocks.
            return candidate.bankCode == origin.bankCode && candidate.owner->initiatingPartyName == origin.name &&
                   candidate.account == origin.account && candidate.requestedDate == origin.requestedDate &&
                   candidate.debtorAddress == debtorAddress;
        },
        [&](const CPaymentInf& candidate) { return candidate.bankCode == origin.bankCode; }, sameBank);
    if (found != nullptr)
        return *found;
    CPaymentInf& block = NewBlock(sameBank, Instrument::CreditTransfer, origin.name);
    block.requestedDate = origin.requestedDate;
    block.bankCode = origin.bankCode;
    block.account = origin.account;
    block.name = origin.name;
    block.debtorAddress = debtorAddress;
    // derive runs only for a new block, so the BIC and IBAN lookup, and any dialog it opens,
    // happens once per block.
    BankIds ids = derive();
    block.bic = std::move(ids.bic);
    block.iban = std::move(ids.iban);
    return block;
}

CPaymentInf& CSepaGrouping::DebitBlock(const CSepaTrans& transaction, Instrument instrument)
{
    const SepaDebitData& debit = transaction.Debit();
    CPaymentInf* sameBank = nullptr;
    CPaymentInf* found = FindBlock(
        [&](const CPaymentInf& candidate) {
            // Direction is checked as well, so a debit never joins a credit-transfer block that
            // happens to match.
            return candidate.direction == Direction::DirectDebit && candidate.bic == debit.creditor->bic &&
                   candidate.owner->initiatingPartyName == debit.creditor->name &&
                   candidate.iban == debit.creditor->iban && candidate.requestedDate == debit.collectionDate &&
                   candidate.sequenceType == debit.sequenceType;
        },
        [&](const CPaymentInf& candidate) { return candidate.bic == debit.creditor->bic; }, sameBank);
    if (found != nullptr)
        return *found;
    CPaymentInf& block = NewBlock(sameBank, instrument, debit.creditor->name);
    block.sequenceType = debit.sequenceType;
    block.requestedDate = debit.collectionDate;
    const std::string& iban = debit.creditor->iban;
    // The bank code is the 8 characters after country code and check digits; for example
    // "DE89370400440532013000" gives "37040044". An IBAN of 4 characters or fewer gives an empty
    // code.
    block.bankCode = iban.size() > 4 ? iban.substr(4, 8) : std::string();
    // The last 10 characters become the account, giving "0532013000" in the same example. An IBAN
    // of 10 characters or fewer is kept whole.
    block.account = iban.size() > 10 ? iban.substr(iban.size() - 10) : iban;
    block.name = debit.creditor->name;
    block.iban = iban;
    block.bic = debit.creditor->bic;
    return block;
}

std::string MakeIdPrefix(DateTime time, std::set<std::string>& usedPrefixes)
{
    // The prefix is the time to the second. When it is already used, the time moves on one second
    // until a free prefix is found; a second file in the same second gets the next second's
    // prefix.
    for (;;) {
        std::string prefix = "DTCV" + time.Format("%Y%m%d%H%M%S");
        if (usedPrefixes.insert(prefix).second)
            return prefix;
        time = time.AddSeconds(1);
    }
}
