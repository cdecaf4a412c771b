#include "sepa/CDtaSepa.h"

#include <set>

#include "sepa/SepaText.h"

CDtaSepa::~CDtaSepa()
{
    messages.RemoveAll();
}

CPaymentInf* CDtaSepa::GetPaymentInf(int index) const
{
    if (index < 0 || index >= pmtInfCount)
        return nullptr;
    std::size_t rest = static_cast<std::size_t>(index);
    for (const auto& message : messages) {
        if (!message)
            continue;
        std::size_t blocks = message->paymentInfos.GetSize();
        if (rest < blocks)
            return message->paymentInfos[rest];
        rest -= blocks;
    }
    return nullptr;
}

CPainNachricht* CDtaSepa::AddMessage(std::unique_ptr<CPainNachricht> message)
{
    CPainNachricht* added = message.get();
    added->owner = this;
    messages.Add(std::move(message));
    ++messageCount;
    return added;
}

void CDtaSepa::AssignPaymentInfIds()
{
    if (idsAssigned_)
        return;
    idsAssigned_ = true;
    constexpr std::size_t kLongestId = 35;
    // Numbers run on through the messages of a container, and a reference kept once is
    // completed the next time, so that no two blocks of one file share an id.
    std::set<std::string> kept;
    std::size_t number = 0;
    for (const auto& message : messages) {
        if (!message)
            continue;
        const bool severalBlocks = message->paymentInfos.GetSize() > 1;
        for (const auto& block : message->paymentInfos) {
            ++number;
            if (!block)
                continue;
            // A reference of blanks or of characters banks refuse leaves the generated id alone.
            block->pmtInfId = RestrictedIdentifier(block->pmtInfId);
            if (!block->pmtInfId.empty() && !severalBlocks && kept.insert(block->pmtInfId).second)
                continue;
            const std::string suffix = idPrefix + std::to_string(number);
            if (!block->pmtInfId.empty()) {
                // The reference gives way where the whole would be longer than an id may be.
                const std::size_t room = kLongestId > suffix.size() + 1 ? kLongestId - suffix.size() - 1 : 0;
                if (room == 0)
                    block->pmtInfId.clear();
                else if (block->pmtInfId.size() > room)
                    block->pmtInfId.resize(room);
                if (!block->pmtInfId.empty())
                    block->pmtInfId += '-';
            }
            block->pmtInfId += suffix;
        }
    }
}
