#include "dta/DtazvSums.h"

#include <algorithm>

#include "dta/CDtazv.h"

std::vector<std::pair<std::string, Amount>> SumsByCurrency(const CDtazv& reader)
{
    std::vector<std::pair<std::string, Amount>> sums;
    for (const auto& payment : reader.orders) {
        if (!payment)   // a converting run lets go of each payment it built
            continue;
        auto sum = std::find_if(sums.begin(), sums.end(),
                                [&](const auto& entry) { return entry.first == payment->amountCurrency; });
        if (sum == sums.end())
            sums.emplace_back(payment->amountCurrency, payment->amount);
        else
            sum->second += payment->amount;
    }
    return sums;
}
