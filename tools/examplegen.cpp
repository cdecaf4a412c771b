// examplegen: writes the DTAUS examples and the mandate file that matches the direct debits.
// Every account in them passes its check-digit method, so the examples convert without a
// question. Run from the repository root: build/tools/examplegen examples
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bank/GetBic.h"
#include "bank/GetIban.h"
#include "testdata/DtaTestFileWriter.h"
#include "platform/TextEncoding.h"
#include "settings/BankOverrides.h"

namespace {

// A bank code with an account number at that bank.
struct Account {
    const char* bankCode;
    const char* account;
};

// One valid account at each of four banks.
const Account kAccounts[] = {
    {"10010010", "2599100005"}, {"50010517", "5410806"}, {"12030000", "1234567897"}, {"37040044", "532013000"}};

// Amounts are in cents, so 12050 is 120.50. The text key is passed to the recipe unchanged.
struct Order {
    const char* name;   // UTF-8
    std::int64_t cents;
    const char* textKey;
    const char* purpose;
};

// Accounts are handed out in turn with i % 4: orders 0 to 3 use the four accounts and a fifth
// order would reuse the first. Customer numbers count up from 1001. All names and purposes go from
// UTF-8 to CP1252 and then through the DTAUS character conversion.
DtausLogicalFileRecipe LogicalFile(const char* kind, const char* sender, const char* reference,
                                 const std::vector<Order>& orders)
{
    DtausLogicalFileRecipe spec;
    spec.kind = kind;
    spec.senderName = ToDtausCharacters(Utf8ToCp1252(sender));
    spec.reference = reference;
    for (std::size_t i = 0; i < orders.size(); ++i) {
        DtausOrderRecipe order;
        order.bankCode = kAccounts[i % 4].bankCode;
        order.account = kAccounts[i % 4].account;
        order.customerNumber = std::to_string(1001 + i);
        order.textKey = orders[i].textKey;
        order.amountCents = orders[i].cents;
        order.name = ToDtausCharacters(Utf8ToCp1252(orders[i].name));
        order.purpose = ToDtausCharacters(Utf8ToCp1252(orders[i].purpose));
        spec.orders.push_back(order);
    }
    return spec;
}

// The stream state is checked after writing, so a file that cannot be opened and a failed write
// both return false.
bool WriteFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary);
    out << content;
    if (!out) {
        std::cerr << "Datei konnte nicht geschrieben werden: " << path << std::endl;
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // Without an argument the files go to the folder examples below the working directory.
    std::string folder = argc > 1 ? argv[1] : "examples";
    DtausLogicalFileRecipe credits =
        LogicalFile("GK", "Müller & Söhne GmbH", "4711",
                    {{"Schäfer GmbH", 12050, "51", "Rechnung 2024-017"},
                     {"Meyer, Anna", 250000, "53", "Gehalt Februar"},
                     {"Bäckerei Köhler", 8960, "51", "Lieferung 12.02."},
                     {"Ökohof Lüders", 184500, "54", "Vermögenswirksame Leistung"}});
    std::vector<Order> debitOrders = {{"Müller, Hans", 4800, "05", "Mitgliedsbeitrag 2024"},
                                      {"Weiß, Jürgen", 4800, "05", "Mitgliedsbeitrag 2024"},
                                      {"Groß, Erika", 2400, "05", "Mitgliedsbeitrag 2024 ermäßigt"}};
    DtausLogicalFileRecipe debits = LogicalFile("LK", "Sportverein Grün-Weiß e.V.", "", debitOrders);

    // The mandates as the club's member system would export them (default import layout).
    std::string mandates;
    // Mandate i uses kAccounts[i], the same account LogicalFile gave debit order i, so each
    // mandate matches its direct debit. This holds only while there are at most four debit orders.
    for (std::size_t i = 0; i < debitOrders.size(); ++i) {
        IProgress* none = nullptr;
        CBankOverrides noOverrides;
        std::string bic = GetBic(kAccounts[i].bankCode, kAccounts[i].account, none, noOverrides, nullptr);
        std::string iban = GetIban(kAccounts[i].bankCode, kAccounts[i].account, bic, noOverrides);
        // One semicolon-separated line per mandate, ended by CRLF: name in CP1252, BIC, IBAN and
        // mandate reference SVGW-101 onward, followed by fixed date, creditor ID, number and
        // purpose fields.
        mandates += Utf8ToCp1252(debitOrders[i].name) + ";" + bic + ";" + iban + ";SVGW-" + std::to_string(101 + i) +
                    ";15.01.2021;DE98ZZZ09999999999;1;Mitgliedschaft\r\n";
    }
    // The && chain stops at the first failed write, so later files are not written and the exit
    // code is 1.
    bool ok = WriteFile(folder + "/ueberweisungen.dta", BuildDtausFile({credits})) &&
              WriteFile(folder + "/lastschriften.dta", BuildDtausFile({debits})) &&
              WriteFile(folder + "/lastschriften-mandate.csv", mandates);
    return ok ? 0 : 1;
}
