/*
 * Rejects any character other than A–Z and 0–9 with its own message, then leaves structure and
 * check digits to ValidateCreditorId; lower case is refused, not converted.
 */
#include "conversion/CreditorIdEntry.h"

#include "bank/IdentifierValidation.h"

bool CheckCreditorIdEntry(const std::string& creditorId, std::string& message)
{
    if (creditorId.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") != std::string::npos) {
        message = "Gläubiger Identifikation enthält ungültige Zeichen. Bitte geben Sie nur Buchstaben und "
                  "Ziffern ein!";
        return false;
    }
    return ValidateCreditorId(creditorId, message);
}
