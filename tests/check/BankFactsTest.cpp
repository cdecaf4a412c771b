/*
 * Checks BankWarnings against a small bank directory built in memory. SmallFacts gives four
 * entries and the source name "blz.txt" to CBankFacts. The test then runs IBAN and BIC pairs
 * through BankWarnings and compares the whole list of German warnings it returns. The cases cover
 * an account failing its check method, matching and foreign BICs, an unknown bank code, deleted
 * codes with and without a successor, and an IBAN from outside Germany.
 */
#include <gtest/gtest.h>

#include "check/BankFacts.h"

namespace {

// A small directory: Postbank with two BICs, a bank merged into it, a bank deleted without
// successor, a successor missing from the data.
CBankFacts SmallFacts()
{
    std::vector<BankDataEntry> entries = {
        {"10010010", "24", "Postbank", {"PBNKDEFFXXX", "PBNKDEFF100"}, 0, ""},
        {"12030000", "09", "Alte Bank", {"BYLADEM1001"}, 0, "10010010"},
        {"13061078", "09", "Ohne Nachfolger", {"GENODEF1HWI"}, 0, "00000000"},
        {"14061308", "09", "Verschmolzen", {"GENODEF1GUE"}, 0, "99999999"},
    };
    // The expected messages quote this name as the source of the bank data, so renaming it changes
    // every text that cites it.
    return CBankFacts(std::move(entries), "blz.txt");
}

}  // namespace

TEST(BankFacts, GermanIbansAreComparedWithTheBankData)
{
    const CBankFacts facts = SmallFacts();
    struct Case {
        const char* what;
        const char* iban;
        const char* bic;
        std::vector<std::string> warnings;
    };
    // An empty warnings list means the pair must pass with no warning at all. The eight-character
    // BIC case and the empty BIC case show that the short form of the bank's BIC raises nothing,
    // and neither does a missing BIC.
    const Case kCases[] = {
        {"account failing its method, BIC of the bank", "DE07100100102599100003", "PBNKDEFFXXX",
         {"Das Konto 2599100003 in IBAN DE07100100102599100003 besteht die Prüfziffernprüfung (Methode 24) der "
          "Bankleitzahl 10010010 nicht."}},
        {"sound account, a branch BIC", "DE48100100100000138301", "PBNKDEFF100", {}},
        {"eight-character BIC of the bank", "DE48100100100000138301", "PBNKDEFF", {}},
        {"no BIC beside it", "DE48100100100000138301", "", {}},
        {"a BIC of another bank", "DE48100100100000138301", "COBADEFFXXX",
         {"Die BIC COBADEFFXXX gehört nicht zur Bankleitzahl 10010010 in IBAN DE48100100100000138301; laut den "
          "Bankdaten aus blz.txt lautet sie PBNKDEFFXXX."}},
        {"unknown code", "DE31100123450123456789", "",
         {"Unbekannte Bankleitzahl 10012345 in IBAN DE31100123450123456789: sie ist in den Bankdaten aus blz.txt "
          "nicht enthalten."}},
        {"deleted, successor known", "DE16120300000123456789", "BYLADEM1001",
         {"Die Bankleitzahl 12030000 in IBAN DE16120300000123456789 ist gelöscht; Nachfolge-Bankleitzahl ist "
          "10010010 (BIC PBNKDEFFXXX)."}},
        {"deleted without successor", "DE60130610780123456789", "",
         {"Die Bankleitzahl 13061078 in IBAN DE60130610780123456789 ist gelöscht (ohne Nachfolge-Bankleitzahl)."}},
        {"deleted, successor unknown", "DE34140613080123456789", "",
         {"Die Bankleitzahl 14061308 in IBAN DE34140613080123456789 ist gelöscht; Nachfolge-Bankleitzahl ist "
          "99999999."}},
        {"foreign IBAN", "AT611904300234573201", "BKAUATWW", {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // EXPECT_EQ compares the whole vector, so the case fails on an extra warning, a missing
        // warning or a change in their order.
        EXPECT_EQ(BankWarnings(facts, c.iban, c.bic), c.warnings);
    }
}
