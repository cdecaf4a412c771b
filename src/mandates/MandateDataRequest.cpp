#include "mandates/MandateDataRequest.h"

#include "sepa/SepaModel.h"

bool HasCompleteMandateData(const CSepaTrans& transaction)
{
    return transaction.signatureDateSet != 0;
}

std::string MissingMandateData(const CSepaTrans& transaction)
{
    if (HasCompleteMandateData(transaction))
        return "";
    std::string missing;
    if (transaction.mandateId.empty())
        missing = "Mandatsreferenz";
    if (!transaction.signatureDate.IsValid() || transaction.signatureDateSet == 0)
        missing += missing.empty() ? "Signaturdatum" : ", Signaturdatum";
    return missing;
}
