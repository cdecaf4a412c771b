#pragma once
#include "conversion/AxzDocuments.h"

// Where each payment of a DTAZV file goes, as convert --json and info --json show it; path
// names the file in each entry when not empty.
template <class Json>
Json PaymentDestinationsJson(const CForeignFile& file, const std::string& path = "")
{
    Json payments = Json::array();
    for (const CPaymentDisposition& disposition : file.dispositions) {
        Json payment = Json::object();
        if (!path.empty())
            payment["file"] = path;
        payment["number"] = disposition.number;
        payment["name"] = disposition.name;
        payment["amount"] = disposition.amountText;
        payment["destination"] = DestinationName(disposition.destination);
        if (!disposition.reason.empty())
            payment["reason"] = disposition.reason;
        payments.push_back(payment);
    }
    return payments;
}
