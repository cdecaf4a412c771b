/*
 * Builds DTAUS and DTAZV test files byte by byte from recipes, generates sample recipes from a
 * seed, and keeps a named list of deliberately broken files. A DTAUS logical file is an A-record,
 * one C-record per order and an E-record that sums the orders. A DTAZV file is a Q-record,
 * T-records each with optional following records, and a Z-record. Every record starts as blanks,
 * and its fields are written at fixed 1-based positions by Put and PutDigits. The broken variants
 * start from the valid samples and either change a recipe before building or patch bytes of the
 * built file.
 */
#include "testdata/DtaTestFileWriter.h"

#include <algorithm>

#include "dta/DtaText.h"
#include "platform/TextEncoding.h"

namespace {

// Puts text left-aligned into positions [position, position + length) (1-based), cut or
// filled with blanks.
void Put(std::string& record, std::size_t position, std::size_t length, std::string_view text)
{
    // Only the cut text is written, so positions past it keep what the record holds; the blank
    // filling comes from records being created by Blank. Example: a 32-character text into length
    // 27 writes its first 27 characters, and an empty text writes nothing.
    std::string_view cut = text.substr(0, std::min(length, text.size()));
    record.replace(position - 1, cut.size(), cut);
}

// Right-aligned digits filled with zeros; a longer text keeps its rightmost digits.
void PutDigits(std::string& record, std::size_t position, std::size_t length, std::string_view digits)
{
    // Example: length 8 with "123456789" keeps "23456789"; with "" the field becomes eight zeros,
    // which is how the builders write empty numeric fields.
    if (digits.size() > length)
        digits = digits.substr(digits.size() - length);
    std::string field(length - digits.size(), '0');
    field += digits;
    record.replace(position - 1, length, field);
}

void PutNumber(std::string& record, std::size_t position, std::size_t length, std::int64_t value)
{
    // The decimal text of value goes through PutDigits, so the same zero filling and cutting to
    // the rightmost digits apply.
    PutDigits(record, position, length, std::to_string(value));
}

std::string Blank(std::size_t length)
{
    return std::string(length, ' ');
}

int CRecordBlocks(std::size_t parts)
{
    // A C-record takes two 128-byte blocks for up to two extension parts, then one more block per
    // started group of four. Example: 3 parts give 2 + (1 + 3) / 4 = 3 blocks, 6 parts also 3, 7
    // parts 4, and 15 parts 6.
    return parts <= 2 ? 2 : 2 + static_cast<int>((parts - 2 + 3) / 4);
}

// Position (1-based) of extension part index within a C-record.
std::size_t ExtensionPosition(std::size_t index)
{
    // The first two parts fill the end of the second block at 188 and 217; each part is 29
    // positions, a 2-character type followed by 27 characters of content.
    if (index < 2)
        return 188 + 29 * index;
    std::size_t further = index - 2;
    // Later parts go four to a block, starting at 257. Example: index 6 gives further 4, so 257 +
    // 128 + 0 = 385.
    return 257 + (further / 4) * 128 + (further % 4) * 29;
}

// The sample functions pick from these tables by k modulo the table's size.
const char* const kBankCodes[] = {"10010010", "50010517", "12030000", "37040044"};
const char* const kAccounts[] = {"2599100003", "532013000", "1234567897", "5410072", "9876543210"};
const char* const kPayees[] = {
    "MÜLLER, HANS", "SCHÄFER GMBH", "BÄCKEREI KÖHLER", "GROß UND SÖHNE KG",
    "MEYER, ANNA", "ÖKOHOF LÜDERS", "WEIß, JÜRGEN", "ELEKTRO BRAUN OHG"};
const char* const kPurposes[] = {
    "RECHNUNG 2024-0815", "MIETE FEBRUAR", "MITGLIEDSBEITRAG 2024", "KUNDENNR. 47110815",
    "GEHALT JANUAR", "ABSCHLAG STROM"};

}  // namespace

// Maps each byte of Windows-1252 text to the DTAUS character set. A few bytes, in pairs that share
// one result, become either a DOS byte or an ASCII substitute, depending on dosBytes; a to z
// become upper case; every other byte is copied. The output has one byte per input byte.
std::string ToDtausCharacters(std::string_view text, bool dosBytes)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        unsigned char byte = static_cast<unsigned char>(c);
        switch (byte) {
        case 0xC4: case 0xE4: out += dosBytes ? '\x8E' : '['; break;
        case 0xD6: case 0xF6: out += dosBytes ? '\x99' : '\\'; break;
        case 0xDC: case 0xFC: out += dosBytes ? '\x9A' : ']'; break;
        case 0xDF: out += dosBytes ? '\xE1' : '~'; break;
        // Lower-case ASCII letters are shifted to upper case, so sample texts need not be written
        // in capitals.
        default: out += byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A') : c; break;
        }
    }
    return out;
}

// ---- DTAUS ----------------------------------------------------------------------------------

std::string BuildDtausARecord(const DtausLogicalFileRecipe& recipe)
{
    // The A-record is one 128-byte block; the second bank code field at 16 is always written as
    // eight zeros.
    std::string record = Blank(128);
    Put(record, 1, 5, "0128A");
    Put(record, 6, 2, recipe.kind);
    PutDigits(record, 8, 8, recipe.bankCode);
    PutDigits(record, 16, 8, "");
    Put(record, 24, 27, recipe.senderName);
    Put(record, 51, 6, recipe.creationDate);
    PutDigits(record, 61, 10, recipe.account);
    // An empty reference becomes ten zeros; any other reference is put as text, left-aligned.
    if (recipe.reference.empty())
        PutDigits(record, 71, 10, "");
    else
        Put(record, 71, 10, recipe.reference);
    Put(record, 96, 8, recipe.executionDate);
    // Only the CurrencyCode marker sets the last position to 1; otherwise it stays blank.
    if (recipe.euroMarker == EuroMarker::CurrencyCode)
        Put(record, 128, 1, "1");
    return record;
}

std::string BuildDtausCRecord(const DtausLogicalFileRecipe& recipe, const DtausOrderRecipe& order)
{
    std::size_t parts = order.extensions.size();
    // The record length follows from the number of extension parts, as CRecordBlocks computes it.
    std::string record = Blank(128 * static_cast<std::size_t>(CRecordBlocks(parts)));
    // The length field is 187 plus 29 per part unless the recipe gives a raw text for it. Example:
    // two parts give 0245. A raw text lets a file announce a length its blocks do not have.
    if (order.rawLengthField.empty())
        PutNumber(record, 1, 4, 187 + 29 * static_cast<std::int64_t>(parts));
    else
        Put(record, 1, 4, order.rawLengthField);
    Put(record, 5, 1, "C");
    PutDigits(record, 6, 8, recipe.bankCode);
    PutDigits(record, 14, 8, order.bankCode);
    PutDigits(record, 22, 10, order.account);
    Put(record, 32, 1, "0");
    PutDigits(record, 33, 11, order.customerNumber);
    Put(record, 44, 1, "0");
    Put(record, 45, 2, order.textKey);
    Put(record, 47, 3, order.textKeyExtension);
    bool dm = recipe.euroMarker == EuroMarker::Dm;
    // With the Dm marker the amount goes to 51 and position 80 holds eleven zeros; any other
    // marker swaps the two.
    std::size_t amountAt = dm ? 51 : 80;
    PutDigits(record, dm ? 80 : 51, 11, "");
    // rawAmountField is written as given instead of the number, so malformed amounts can be
    // produced.
    if (order.rawAmountField.empty())
        PutNumber(record, amountAt, 11, order.amountCents);
    else
        Put(record, amountAt, 11, order.rawAmountField);
    PutDigits(record, 62, 8, recipe.bankCode);
    PutDigits(record, 70, 10, recipe.account);
    Put(record, 94, 27, order.name);
    Put(record, 129, 27, recipe.senderName);
    Put(record, 156, 27, order.purpose);
    // Position 183 is blank for Dm files and 1 otherwise, by the same test that chooses the amount
    // position.
    Put(record, 183, 1, dm ? " " : "1");
    // The part count goes at 186 in two digits; the parts follow at the positions from
    // ExtensionPosition.
    PutNumber(record, 186, 2, static_cast<std::int64_t>(parts));
    for (std::size_t index = 0; index < parts; ++index) {
        std::size_t at = ExtensionPosition(index);
        Put(record, at, 2, order.extensions[index].type);
        Put(record, at + 2, 27, order.extensions[index].content);
    }
    return record;
}

std::string BuildDtausERecord(const DtausLogicalFileRecipe& recipe)
{
    // Account numbers and bank codes are summed as decimal text through AddDecimalText, starting
    // from "0"; the amounts are summed as a 64-bit integer of cents.
    std::string accountTotal = "0", bankCodeTotal = "0";
    std::int64_t amountTotal = 0;
    for (const auto& order : recipe.orders) {
        accountTotal = AddDecimalText(accountTotal, order.account);
        bankCodeTotal = AddDecimalText(bankCodeTotal, order.bankCode);
        amountTotal += order.amountCents;
    }
    std::string record = Blank(128);
    Put(record, 1, 5, "0128E");
    PutNumber(record, 11, 7, static_cast<std::int64_t>(recipe.orders.size()));
    // The total at 18 is zero for CurrencyCode files and the one at 65 is zero for Dm files; a
    // marker that is neither gets the total in both.
    PutNumber(record, 18, 13, recipe.euroMarker == EuroMarker::CurrencyCode ? 0 : amountTotal);
    // A sum longer than 17 digits keeps its rightmost 17 through PutDigits.
    PutDigits(record, 31, 17, accountTotal);
    PutDigits(record, 48, 17, bankCodeTotal);
    PutNumber(record, 65, 13, recipe.euroMarker == EuroMarker::Dm ? 0 : amountTotal);
    return record;
}

std::string BuildDtausLogicalFile(const DtausLogicalFileRecipe& recipe)
{
    // Records are concatenated without separators: A, then each order's C-record in recipe order,
    // then E.
    std::string file = BuildDtausARecord(recipe);
    for (const auto& order : recipe.orders)
        file += BuildDtausCRecord(recipe, order);
    file += BuildDtausERecord(recipe);
    return file;
}

std::string BuildDtausFile(const std::vector<DtausLogicalFileRecipe>& logicalFiles)
{
    // Logical files follow one another directly; an empty list gives an empty string.
    std::string file;
    for (const auto& recipe : logicalFiles)
        file += BuildDtausLogicalFile(recipe);
    return file;
}

DtausLogicalFileRecipe SampleDtausLogicalFile(const std::string& kind, int orderCount,
                                            int extensionParts, int seed)
{
    DtausLogicalFileRecipe recipe;
    recipe.kind = kind;
    // Any non-empty kind that does not start with G counts as a debit and gets text key 05; G
    // kinds and the empty kind get 51.
    bool debit = !kind.empty() && kind[0] != 'G';
    // A negative count reserves nothing, and the loop then makes no orders.
    recipe.orders.reserve(static_cast<std::size_t>(std::max(orderCount, 0)));
    // At most 15 extension parts per order; negative values give none.
    int parts = std::clamp(extensionParts, 0, 15);
    for (int i = 0; i < orderCount; ++i) {
        // The seed shifts every table choice, so different seeds give different but repeatable
        // files.
        int k = i + seed;
        DtausOrderRecipe order;
        order.bankCode = kBankCodes[k % 4];
        order.account = kAccounts[k % 5];
        order.customerNumber = std::to_string(1000 + k);
        order.textKey = debit ? "05" : "51";
        // Amounts stay between 1999 and 251998 cents. Example: k = 1 gives 1999 + 7919 = 9918.
        order.amountCents = 1999 + (static_cast<std::int64_t>(k) * 7919) % 250000;
        // Every third order (k % 3 == 2) gets DOS bytes for the special characters, and the others
        // get ASCII substitutes.
        order.name = ToDtausCharacters(Utf8ToCp1252(kPayees[k % 8]), k % 3 == 2);
        order.purpose = kPurposes[k % 6];
        // Part 0 is type 01, the last part of three or more is type 03, and the rest are type 02.
        // Example: 3 parts give 01, 02, 03, and 2 parts give 01, 02. Longer texts such as "ZEILE 2
        // ZU MITGLIEDSBEITRAG 2024" are cut to 27 characters when the C-record is built.
        for (int part = 0; part < parts; ++part) {
            if (part == 0)
                order.extensions.push_back({"01", ToDtausCharacters(Utf8ToCp1252("ZU HÄNDEN FRAU SÜß"))});
            else if (part == parts - 1 && parts >= 3)
                order.extensions.push_back({"03", "BUCHHALTUNG"});
            else
                order.extensions.push_back({"02", "ZEILE " + std::to_string(part + 1) + " ZU " +
                                                      kPurposes[(k + part) % 6]});
        }
        recipe.orders.push_back(std::move(order));
    }
    return recipe;
}

// ---- DTAZV ----------------------------------------------------------------------------------

std::string BuildDtazvQRecord(const DtazvFileRecipe& recipe)
{
    // The Q-record is one 256-byte block; the address lines are fixed sample texts.
    std::string record = Blank(256);
    Put(record, 1, 5, "0256Q");
    PutDigits(record, 6, 8, recipe.bankCode);
    PutDigits(record, 14, 10, recipe.customerNumber);
    Put(record, 24, 35, recipe.senderName);
    Put(record, 94, 35, "HAUPTSTRASSE 1");
    Put(record, 129, 35, "50667 KOELN");
    Put(record, 164, 6, recipe.creationDate);
    Put(record, 170, 2, "01");
    Put(record, 172, 6, recipe.executionDate);
    return record;
}

std::string BuildDtazvTRecord(const DtazvPaymentRecipe& payment)
{
    // A T-record is 768 bytes, three 256-byte blocks; the ordering bank code, account currency and
    // account are written twice, at 6 and at 33.
    std::string record = Blank(768);
    Put(record, 1, 5, "0768T");
    PutDigits(record, 6, 8, payment.bankCode);
    Put(record, 14, 3, payment.accountCurrency);
    PutDigits(record, 17, 10, payment.account);
    Put(record, 27, 6, payment.executionDate);
    PutDigits(record, 33, 8, payment.bankCode);
    Put(record, 41, 3, payment.accountCurrency);
    PutDigits(record, 44, 10, payment.account);
    Put(record, 54, 11, payment.bic);
    Put(record, 65, 3, payment.bankCountry);
    // An empty creditor country falls back to the bank country.
    Put(record, 208, 3, payment.creditorCountry.empty() ? payment.bankCountry : payment.creditorCountry);
    Put(record, 211, 35, payment.name);
    // Each creditor line takes 35 positions from 246; bank lines do the same from 68, and purpose
    // lines from 476.
    for (std::size_t line = 0; line < payment.creditorLines.size(); ++line)
        Put(record, 246 + 35 * line, 35, payment.creditorLines[line]);
    for (std::size_t line = 0; line < payment.bankLines.size(); ++line)
        Put(record, 68 + 35 * line, 35, payment.bankLines[line]);
    Put(record, 421, 35, payment.iban);
    Put(record, 456, 3, payment.currency);
    // Without a raw field, the amount is 14 digits of whole units followed by 3 of thousandths; a
    // raw text takes the same 17 positions as given.
    if (payment.rawAmountField.empty()) {
        PutNumber(record, 459, 14, payment.wholeUnits);
        PutNumber(record, 473, 3, payment.thousandths);
    } else {
        Put(record, 459, 17, payment.rawAmountField);
    }
    for (std::size_t line = 0; line < payment.purpose.size(); ++line)
        Put(record, 476 + 35 * line, 35, payment.purpose[line]);
    // The instruction block is written in layers: zeros at 616 to 621, key 4 at 622, 00 at 624,
    // then instructionKeys over the start of the zeros. Because Put writes only the given
    // characters, "11" yields 110000, and an empty text leaves the zeros.
    PutDigits(record, 616, 6, "");
    Put(record, 622, 2, payment.instructionKey4);
    Put(record, 624, 2, "00");
    Put(record, 616, 6, payment.instructionKeys);
    // The text is padded with 25 blanks so that it also overwrites the 00 at 624 and the rest of
    // the 25 positions.
    if (!payment.instructionText.empty())
        Put(record, 624, 25, payment.instructionText + Blank(25));
    Put(record, 649, 2, payment.chargesCode);
    Put(record, 651, 2, payment.paymentKind);
    Put(record, 653, 27, payment.ownReference);
    return record;
}

// Any other 256-byte record: the length field, the type letter at position 5, and blanks
// everywhere else.
std::string BuildDtazvOtherRecord(char type)
{
    std::string record = Blank(256);
    Put(record, 1, 4, "0256");
    record[4] = type;
    return record;
}

std::string BuildDtazvZRecord(const DtazvFileRecipe& recipe)
{
    // The Z total sums whole units only; thousandths are not counted.
    std::int64_t total = 0;
    for (const auto& payment : recipe.payments)
        total += payment.wholeUnits;
    std::string record = Blank(256);
    Put(record, 1, 5, "0256Z");
    PutNumber(record, 6, 15, total);
    PutNumber(record, 21, 15, static_cast<std::int64_t>(recipe.payments.size()));
    return record;
}

std::string BuildDtazvFile(const DtazvFileRecipe& recipe)
{
    std::string file = BuildDtazvQRecord(recipe);
    for (const auto& payment : recipe.payments) {
        file += BuildDtazvTRecord(payment);
        // followingRecordTypes gives one record per character, in order, directly after this
        // payment's T-record.
        for (char type : payment.followingRecordTypes)
            file += BuildDtazvOtherRecord(type);
    }
    file += BuildDtazvZRecord(recipe);
    return file;
}

DtazvFileRecipe SampleDtazvFile(int paymentCount, int seed)
{
    struct Beneficiary { const char* bic; const char* country; const char* iban; const char* name; };
    static const Beneficiary kBeneficiaries[] = {
        {"BNPAFRPPXXX", "FR", "FR7630006000011234567890189", "SOCIETE EXEMPLE SARL"},
        {"BKAUATWWXXX", "AT", "AT611904300234573201", "ALPENHOF GESMBH"},
        {"ABNANL2AXXX", "NL", "NL91ABNA0417164300", "VOORBEELD BV"},
        {"COBADEFFXXX", "DE", "DE89370400440532013000", "MUSTERMANN KG"},
    };
    DtazvFileRecipe recipe;
    recipe.payments.reserve(static_cast<std::size_t>(std::max(paymentCount, 0)));
    for (int i = 0; i < paymentCount; ++i) {
        int k = i + seed;
        const Beneficiary& to = kBeneficiaries[k % 4];
        DtazvPaymentRecipe payment;
        payment.bic = to.bic;
        payment.bankCountry = to.country;
        // Odd k writes the IBAN with a leading slash.
        payment.iban = k % 2 == 0 ? to.iban : std::string("/") + to.iban;
        payment.name = to.name;
        // Example: k = 1 gives 100 + 104729 % 90000 = 14829 units.
        payment.wholeUnits = 100 + (static_cast<std::int64_t>(k) * 104729) % 90000;
        // The result is always a multiple of ten: k = 1 gives 370, and k = 3 gives 1110 % 1000 =
        // 110.
        payment.thousandths = (k * 370) % 1000 / 10 * 10;
        payment.purpose = {"RECHNUNG " + std::to_string(20240000 + k), "LIEFERUNG FEBRUAR", "", ""};
        // Payments with k = 2, 5, 8 and so on are each followed by a V-record and a W-record.
        if (k % 3 == 2)
            payment.followingRecordTypes = "VW";
        recipe.payments.push_back(std::move(payment));
    }
    return recipe;
}

DtazvFileRecipe MixedDtazvFile(int paymentCount, int seed)
{
    // Starts from the sample payments and rewrites some of them by k, so each seed gives a
    // repeatable mix of kinds.
    DtazvFileRecipe recipe = SampleDtazvFile(paymentCount, seed);
    for (std::size_t i = 0; i < recipe.payments.size(); ++i) {
        DtazvPaymentRecipe& payment = recipe.payments[i];
        const std::size_t k = i + static_cast<std::size_t>(seed);
        payment.creditorLines = {"", "HAUPTSTRASSE 1", "12345 MUSTERSTADT"};
        payment.paymentKind = "00";
        payment.chargesCode = "00";
        // The cheque case is tested first and skips the switch, so k = 9 becomes a cheque although
        // 9 % 8 = 1 would select the US payment.
        if (k % 10 == 9) {   // a cheque to the payee
            payment.paymentKind = "20";
            payment.bic = "";
            payment.iban = "";
            payment.currency = "USD";
            payment.bankCountry = "US";
            payment.creditorLines = {"", "5 ELM STREET", "SPRINGFIELD IL 62701"};
            continue;
        }
        // Only odd values of k % 8 change the payment; even values keep the sample payment with
        // the address lines set above.
        switch (k % 8) {
        case 1:   // dollars to the US
            payment.bic = "CHASUS33XXX";
            payment.bankCountry = "US";
            payment.iban = "/000123456789";
            payment.name = "ACME TOOLS INC";
            payment.currency = "USD";
            payment.creditorLines = {"", "100 MAIN STREET", "NEW YORK NY 10001"};
            break;
        case 3:   // Euro-equivalent in rupees to a bank known by name, all charges to the orderer
            payment.bic = "";
            payment.bankCountry = "IN";
            payment.bankLines = {"STATE BANK OF INDIA", "", "MADAME CAMA ROAD", "MUMBAI"};
            payment.iban = "/30012345678";
            payment.name = "SHARMA TEXTILES PVT LTD";
            payment.currency = "INR";
            payment.instructionKey4 = "91";
            payment.thousandths = 0;
            payment.chargesCode = "01";
            payment.creditorLines = {"", "12 MG ROAD", "560001 BENGALURU"};
            break;
        case 5:   // yen, hold for the payee and call him
            payment.bic = "BOTKJPJTXXX";
            payment.bankCountry = "JP";
            payment.iban = "/1234567";
            payment.name = "YAMADA SHOJI KK";
            payment.currency = "JPY";
            payment.thousandths = 0;
            payment.instructionKeys = "0409";
            payment.instructionText = "TEL 0081312345678";
            payment.creditorLines = {"", "1-2-3 MARUNOUCHI", "100-0005 TOKYO"};
            break;
        case 7:   // francs, payee pays, trade settlement, urgent
            payment.bic = "UBSWCHZH80A";
            payment.bankCountry = "CH";
            payment.iban = "/CH9300762011623852957";
            payment.name = "ALPENHANDEL AG";
            payment.currency = "CHF";
            payment.instructionKeys = "11";
            payment.chargesCode = "02";
            payment.paymentKind = "10";
            payment.creditorLines = {"", "BAHNHOFSTRASSE 10", "8001 ZUERICH"};
            break;
        default:   // SEPA
            break;
        }
    }
    return recipe;
}

// ---- Broken files ---------------------------------------------------------------------------

namespace {

DtausLogicalFileRecipe BaseDtaus()
{
    // Three credit orders (kind GK) with two extension parts each; the DTAUS variants are built
    // from this recipe.
    return SampleDtausLogicalFile("GK", 3, 2);
}

std::string ValidDtaus()
{
    return BuildDtausLogicalFile(BaseDtaus());
}

std::string ValidDtazv()
{
    return BuildDtazvFile(SampleDtazvFile(3));
}

// The file with one order's fields changed; the E-record sums the changed orders.
template <typename Change>
std::string DtausWithOrder(std::size_t index, Change change)
{
    // index must be below three, the order count of BaseDtaus.
    DtausLogicalFileRecipe recipe = BaseDtaus();
    change(recipe.orders[index]);
    // Building after the change keeps the E-record consistent with the changed order, so only the
    // changed field differs from a valid file.
    return BuildDtausLogicalFile(recipe);
}

// The valid file with positions [position, position + text length) of the E-record replaced.
std::string DtausWithERecord(std::size_t position, std::string_view text)
{
    std::string file = ValidDtaus();
    // The E-record is the last 128 bytes, and position is 1-based within it. Example: position 4
    // with "9" turns 0128E into 0129E.
    file.replace(file.size() - 128 + position - 1, text.size(), text);
    return file;
}

std::string DtazvWithZRecord(std::size_t position, std::string_view text)
{
    std::string file = ValidDtazv();
    // The same for the Z-record, which is the last 256 bytes.
    file.replace(file.size() - 256 + position - 1, text.size(), text);
    return file;
}

// Each entry holds a name, the format, a description and a function that builds the file bytes
// when called.
const std::vector<BrokenDtaVariant> kBrokenVariants = {
    {"dtaus-empty", DtaFormat::Dtaus, "empty file", [] { return std::string(); }},
    {"dtaus-no-e-record", DtaFormat::Dtaus, "the file ends after the C-records",
     [] { std::string file = ValidDtaus(); return file.substr(0, file.size() - 128); }},
    {"dtaus-short-block", DtaFormat::Dtaus, "the last block is 10 bytes short",
     [] { std::string file = ValidDtaus(); return file.substr(0, file.size() - 10); }},
    {"dtaus-missing-c-blocks", DtaFormat::Dtaus, "a C-record announces three blocks, the file ends after two",
     [] {
         DtausLogicalFileRecipe recipe = BaseDtaus();
         recipe.orders.resize(1);
         // The order has two parts, so its record is two blocks long, but 0274 = 187 + 29 * 3
         // announces three parts and thus three blocks; no E-record follows.
         recipe.orders[0].rawLengthField = "0274";
         return BuildDtausARecord(recipe) + BuildDtausCRecord(recipe, recipe.orders[0]);
     }},
    {"dtaus-crlf-after-e", DtaFormat::Dtaus, "CR/LF after the E-record",
     [] { return ValidDtaus() + "\r\n"; }},
    {"dtaus-zero-byte", DtaFormat::Dtaus, "a zero byte in a payee name",
     [] { std::string file = ValidDtaus(); file[128 + 100] = '\0'; return file; }},
    {"dtaus-bad-a-record", DtaFormat::Dtaus, "the first record begins 0127A",
     [] { std::string file = ValidDtaus(); file[3] = '7'; return file; }},
    {"dtaus-blanks-after-e", DtaFormat::Dtaus, "a block of blanks after the E-record",
     [] { return ValidDtaus() + Blank(128); }},
    {"dtaus-bad-e-record", DtaFormat::Dtaus, "the E-record begins 0129E",
     [] { return DtausWithERecord(4, "9"); }},
    {"dtaus-record-not-c", DtaFormat::Dtaus, "a second A-record between the C-records",
     [] {
         DtausLogicalFileRecipe recipe = BaseDtaus();
         // The second A-record takes the place of the other C-records, while the E-record still
         // counts all three orders.
         return BuildDtausARecord(recipe) + BuildDtausCRecord(recipe, recipe.orders[0]) +
                BuildDtausARecord(recipe) + BuildDtausERecord(recipe);
     }},
    {"dtaus-zero-account", DtaFormat::Dtaus, "the third order's account is all zeros",
     [] { return DtausWithOrder(2, [](DtausOrderRecipe& order) { order.account = "0"; }); }},
    {"dtaus-zero-bank-code", DtaFormat::Dtaus, "the first order's bank code is all zeros",
     [] { return DtausWithOrder(0, [](DtausOrderRecipe& order) { order.bankCode = "0"; }); }},
    {"dtaus-amount-comma", DtaFormat::Dtaus, "the second order's amount has a decimal comma",
     [] { return DtausWithOrder(1, [](DtausOrderRecipe& order) { order.rawAmountField = "0000012,345"; }); }},
    {"dtaus-amount-blanks", DtaFormat::Dtaus, "the second order's amount is filled with blanks",
     [] { return DtausWithOrder(1, [](DtausOrderRecipe& order) { order.rawAmountField = "      12345"; }); }},
    {"dtaus-15-purpose-lines", DtaFormat::Dtaus, "the first order has 15 remittance lines",
     [] {
         return DtausWithOrder(0, [](DtausOrderRecipe& order) {
             // Fourteen type-02 parts numbered 2 to 15 replace the sample parts; the C-record
             // grows to 5 blocks with length field 187 + 29 * 14 = 593.
             order.extensions.clear();
             for (int line = 2; line <= 15; ++line)
                 order.extensions.push_back({"02", "ZEILE " + std::to_string(line)});
         });
     }},
    {"dtaus-dm-total-not-zero", DtaFormat::Dtaus, "euro file whose E-record also carries a DM total",
     [] { return DtausWithERecord(18, "0000000000001"); }},
    {"dtaus-wrong-count", DtaFormat::Dtaus, "the E-record counts one order too many",
     [] { return DtausWithERecord(11, "0000004"); }},
    {"dtaus-wrong-amount-total", DtaFormat::Dtaus, "the E-record's euro total is off by one cent",
     [] {
         DtausLogicalFileRecipe recipe = BaseDtaus();
         std::string file = BuildDtausLogicalFile(recipe);
         std::int64_t total = 0;
         for (const auto& order : recipe.orders)
             total += order.amountCents;
         std::string field = std::to_string(total + 1);
         field.insert(0, 13 - field.size(), '0');
         // The euro total sits at position 65 of the E-record, offset 64 from its start; the field
         // is zero-padded to 13 digits.
         file.replace(file.size() - 128 + 64, 13, field);
         return file;
     }},
    {"dtaus-wrong-account-total", DtaFormat::Dtaus, "the E-record's account total is wrong",
     [] { return DtausWithERecord(31, "99999999999999999"); }},
    {"dtaus-wrong-bank-code-total", DtaFormat::Dtaus, "the E-record's bank code total is wrong",
     [] { return DtausWithERecord(48, "00000000000000001"); }},

    {"dtazv-empty", DtaFormat::Dtazv, "empty file", [] { return std::string(); }},
    {"dtazv-short-block", DtaFormat::Dtazv, "the last block is 5 bytes short",
     [] { std::string file = ValidDtazv(); return file.substr(0, file.size() - 5); }},
    {"dtazv-zero-byte", DtaFormat::Dtazv, "a zero byte in the first payee name",
     [] { std::string file = ValidDtazv(); file[256 + 215] = '\0'; return file; }},
    {"dtazv-bad-q-record", DtaFormat::Dtazv, "the Q-record is one block long (0128Q)",
     [] {
         std::string file = ValidDtazv();
         // Keeps the first 128 bytes of the Q-record under a 0128Q length field and drops the rest
         // of its block, so the first T-record starts at byte 128.
         return std::string("0128Q") + file.substr(5, 123) + file.substr(256);
     }},
    {"dtazv-bad-record-after-q", DtaFormat::Dtazv, "a V-record follows the Q-record",
     [] {
         DtazvFileRecipe recipe = SampleDtazvFile(1);
         // The V-record comes between the Q-record and the first T-record.
         return BuildDtazvQRecord(recipe) + BuildDtazvOtherRecord('V') + BuildDtazvTRecord(recipe.payments[0]) +
                BuildDtazvZRecord(recipe);
     }},
    {"dtazv-no-z-record", DtaFormat::Dtazv, "the file ends after the T-records",
     [] { std::string file = ValidDtazv(); return file.substr(0, file.size() - 256); }},
    {"dtazv-length-zero", DtaFormat::Dtazv, "a record with length field 0000 instead of the Z-record",
     [] { return DtazvWithZRecord(1, "0000"); }},
    {"dtazv-bad-t-record", DtaFormat::Dtazv, "a T-record of 640 characters (0640T)",
     [] {
         DtazvFileRecipe recipe = SampleDtazvFile(1);
         std::string t = BuildDtazvTRecord(recipe.payments[0]);
         // Keeps the first 640 bytes of the T-record under a 0640T header and drops the rest.
         return BuildDtazvQRecord(recipe) + "0640T" + t.substr(5, 635) + BuildDtazvZRecord(recipe);
     }},
    {"dtazv-bad-z-record", DtaFormat::Dtazv, "the Z-record is three blocks long (0384Z)",
     [] { return DtazvWithZRecord(1, "0384") + Blank(128); }},
    {"dtazv-wrong-count", DtaFormat::Dtazv, "the Z-record counts one payment too many",
     [] { return DtazvWithZRecord(21, "000000000000004"); }},
    {"dtazv-wrong-amount-total", DtaFormat::Dtazv, "the Z-record's total is off by one unit",
     [] {
         DtazvFileRecipe recipe = SampleDtazvFile(3);
         std::int64_t total = 0;
         for (const auto& payment : recipe.payments)
             total += payment.wholeUnits;
         std::string field = std::to_string(total + 1);
         field.insert(0, 15 - field.size(), '0');
         // The same three payments as ValidDtazv, so their recomputed total plus one replaces the
         // 15-digit total at position 6.
         return DtazvWithZRecord(6, field);
     }},
    {"dtazv-amount-letters", DtaFormat::Dtazv, "the second payment's amount has letters",
     [] {
         DtazvFileRecipe recipe = SampleDtazvFile(3);
         // Seventeen characters, the full width of the amount field, with letters inside.
         recipe.payments[1].rawAmountField = "0000000000012AB50";
         return BuildDtazvFile(recipe);
     }},
    {"dtazv-bytes-after-z", DtaFormat::Dtazv, "CR/LF after the Z-record",
     [] { return ValidDtazv() + "\r\n"; }},
};

}  // namespace

const std::vector<BrokenDtaVariant>& BrokenDtaVariants()
{
    // The list is a namespace-level constant, so the returned reference stays valid while the
    // program runs.
    return kBrokenVariants;
}

const BrokenDtaVariant* FindBrokenDtaVariant(std::string_view name)
{
    // Linear search by exact name: nullptr when no variant has the name, and the first match when
    // names repeat.
    for (const auto& variant : kBrokenVariants)
        if (name == variant.name)
            return &variant;
    return nullptr;
}
