#include "mandates/Mandate.h"

void ClearUsedBy(MandateList& mandates)
{
    for (auto& mandate : mandates)
        mandate.usedBy = nullptr;
}
