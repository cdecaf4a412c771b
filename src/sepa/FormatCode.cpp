#include "sepa/FormatCode.h"

int FormatCodeFor(int deliveryForm, int formatVersion)
{
    if (formatVersion < 2 || formatVersion > 4 || deliveryForm < 0 || deliveryForm > 2)
        return 0;
    int plain = 2 * formatVersion + 2;   // 6, 8, 10
    return deliveryForm == 1 ? plain - 1 : plain;
}

std::string_view PainSchemaName(int formatCode, bool directDebit)
{
    if (formatCode <= 6)
        return directDebit ? "pain.008.002.02" : "pain.001.002.03";
    if (formatCode <= 8)
        return directDebit ? "pain.008.003.02" : "pain.001.003.03";
    return directDebit ? "pain.008.001.02" : "pain.001.001.03";
}

std::string_view ContainerSchemaName(int formatCode)
{
    if (formatCode <= 6)
        return "container.nnn.002.02";
    if (formatCode <= 8)
        return "container.nnn.003.02";
    return "container.nnn.001.02";
}
