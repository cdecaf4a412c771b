#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Builds DTAUS and DTAZV files for tests, benchmarks and for users who want a test file for
// their bank: valid files with the features real files show, and broken files for each way
// the readers refuse a file. Texts are Windows-1252; names are written in DTAUS characters.

// ---- DTAUS ----------------------------------------------------------------------------------

// How a logical file states that its amounts are in euro.
enum class EuroMarker {
    CurrencyCode,   // currency code "1" in the A-record, euro amount fields
    None,           // no currency code, euro amount fields, DM and euro totals in the E-record
    Dm,             // no currency code, DM amount fields
};

struct DtausExtension {
    std::string type;      // "01" payee name 2, "02" remittance line, "03" ordering party name 2
    std::string content;   // up to 27 characters
};

struct DtausOrderRecipe {
    std::string bankCode = "10010010";
    std::string account = "2599100003";
    std::string customerNumber;           // digits, empty: zeros
    std::string textKey = "51";
    std::string textKeyExtension = "000";
    std::int64_t amountCents = 0;
    std::string name;                     // DTAUS characters
    std::string purpose;                  // first remittance line
    std::vector<DtausExtension> extensions;
    // Written into the amount field instead of amountCents when not empty (broken files).
    std::string rawAmountField;
    // Written into positions 1-4 instead of the computed record length when not empty.
    std::string rawLengthField;
};

struct DtausLogicalFileRecipe {
    std::string kind = "GK";
    std::string bankCode = "37040044";
    std::string senderName = "ORBELIN TESTFIRMA GMBH";
    std::string account = "532013000";
    std::string reference;                // up to 10 characters; empty: ten zeros
    std::string creationDate = "050224";  // DDMMYY
    std::string executionDate;            // DDMMYYYY or empty
    EuroMarker euroMarker = EuroMarker::CurrencyCode;
    std::vector<DtausOrderRecipe> orders;
};

// Upper case with the DTAUS substitutes for Ä Ö Ü ß ('[' '\' ']' '~', or with dosBytes the
// bytes 0x8E 0x99 0x9A 0xE1). Input is Windows-1252.
std::string ToDtausCharacters(std::string_view text, bool dosBytes = false);

std::string BuildDtausARecord(const DtausLogicalFileRecipe& recipe);
std::string BuildDtausCRecord(const DtausLogicalFileRecipe& recipe, const DtausOrderRecipe& order);
std::string BuildDtausERecord(const DtausLogicalFileRecipe& recipe);   // totals from the orders
std::string BuildDtausLogicalFile(const DtausLogicalFileRecipe& recipe);
std::string BuildDtausFile(const std::vector<DtausLogicalFileRecipe>& logicalFiles);

// A logical file of orderCount orders with extensionParts extension parts each (0 to 15:
// the first is a second payee name line, the last of three or more an ordering-party line, the
// rest remittance lines), varied names with umlaut substitutes, bank codes and amounts.
DtausLogicalFileRecipe SampleDtausLogicalFile(const std::string& kind, int orderCount,
                                            int extensionParts, int seed = 0);

// ---- DTAZV ----------------------------------------------------------------------------------

struct DtazvPaymentRecipe {
    std::string bankCode = "37040044";
    std::string accountCurrency = "EUR";
    std::string account = "532013000";
    std::string executionDate = "240205";   // YYMMDD
    std::string bic = "BNPAFRPPXXX";
    std::string bankCountry = "FR";
    std::string name = "SOCIETE EXEMPLE SARL";
    std::string iban = "FR7630006000011234567890189";
    std::string currency = "EUR";
    std::int64_t wholeUnits = 0;
    int thousandths = 0;
    std::array<std::string, 4> purpose;
    std::string instructionKey4 = "00";      // "90": DEM, "91": EUR
    std::string followingRecordTypes;        // e.g. "VW": records of these types follow
    std::string rawAmountField;              // 17 characters instead of the amount (broken files)
    // Foreign-payment fields; empty ones leave the record as it was without them.
    std::string creditorCountry;             // T10a; empty: bankCountry
    std::array<std::string, 3> creditorLines;   // T10b lines 2 to 4 (name 2, street, town)
    std::array<std::string, 4> bankLines;    // T9b: bank name, name 2, street, town
    std::string instructionKeys;             // T16 to T18, e.g. "0409"
    std::string instructionText;             // T20
    std::string chargesCode;                 // T21
    std::string paymentKind;                 // T22
    std::string ownReference;                // T23
};

struct DtazvFileRecipe {
    std::string bankCode = "37040044";
    std::string customerNumber = "532013000";
    std::string senderName = "ORBELIN TESTFIRMA GMBH";
    std::string creationDate = "240201";     // YYMMDD
    std::string executionDate = "240205";    // YYMMDD
    std::vector<DtazvPaymentRecipe> payments;
};

std::string BuildDtazvQRecord(const DtazvFileRecipe& recipe);
std::string BuildDtazvTRecord(const DtazvPaymentRecipe& payment);
std::string BuildDtazvOtherRecord(char type);
std::string BuildDtazvZRecord(const DtazvFileRecipe& recipe);   // totals from the payments
std::string BuildDtazvFile(const DtazvFileRecipe& recipe);

// paymentCount payments into SEPA countries with BIC and IBAN, in euro; every third one is
// followed by a V- and a W-record.
DtazvFileRecipe SampleDtazvFile(int paymentCount, int seed = 0);

// paymentCount payments of every kind a DTAZV file can hold, in turn: SEPA payments (as
// SampleDtazvFile), foreign currencies with and without BIC or IBAN, Euro-equivalent, charges
// 01 and 02, instruction keys, urgent payments, and every tenth one a cheque (refused).
DtazvFileRecipe MixedDtazvFile(int paymentCount, int seed = 0);

// ---- Broken files ---------------------------------------------------------------------------

enum class DtaFormat { Dtaus, Dtazv };

struct BrokenDtaVariant {
    const char* name;
    DtaFormat format;
    const char* description;
    std::string (*build)();
};

// Every way the readers refuse a file, one variant each.
const std::vector<BrokenDtaVariant>& BrokenDtaVariants();
const BrokenDtaVariant* FindBrokenDtaVariant(std::string_view name);
