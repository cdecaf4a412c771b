/*
 * Adds DTAUS and DTAZV files to a CFileList through AddFiles and checks what is kept and what is
 * shown or asked. The list is locked to credit transfers or direct debits by its first accepted
 * entry and is freed again once empty. AddFiles refuses bank files, the wrong direction, foreign
 * payments outside the SEPA area, invalid files and inputs already listed. Totals for orders,
 * orderers, banks and accounts are kept alongside the entries. IsSepaCountry is checked on its own
 * for exact codes.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "conversion/CFileList.h"
#include "dta/CDtausPhy.h"
#include "dta/CDtazv.h"
#include "testdata/DtaTestFileWriter.h"
#include "support/TestSupport.h"

namespace {

// Builds a logical file of the given kind and order count for the given sender.
DtausLogicalFileRecipe Logical(const std::string& kind, int orders, const std::string& sender = "ORBELIN TESTFIRMA GMBH")
{
    DtausLogicalFileRecipe spec = SampleDtausLogicalFile(kind, orders, 1);
    spec.senderName = sender;
    return spec;
}

// Keeps a list together with the interaction that records its messages.
struct Added {
    CFileList list;
    ScriptedInteraction interaction;
};

}  // namespace

// From the mixed file only the three GK orders are kept. The bank file is refused, and the debit
// file is refused because the list already holds transfers. The other firm's transfers are added,
// giving 5 orders from 2 orderers at 1 bank over 2 accounts.
TEST(FileList, KeepsOneDirectionAndCounts)
{
    TempDir dir;
    dir.Write("mixed.dta", BuildDtausFile({Logical("GK", 3), Logical("LK", 2)}));
    dir.Write("bank.dta", BuildDtausFile({Logical("GB", 2)}));
    dir.Write("debit.dta", BuildDtausFile({Logical("LK", 4)}));
    DtausLogicalFileRecipe other = Logical("GK", 2, "ANDERE FIRMA");
    other.account = "1234567";
    dir.Write("credit.dta", BuildDtausFile({other}));

    Added added;
    added.list.AddFiles({dir.File("mixed.dta"), dir.File("bank.dta"), dir.File("debit.dta"), dir.File("credit.dta")},
                        added.interaction);
    ASSERT_EQ(added.list.entries.size(), 2u);
    EXPECT_EQ(added.list.listDirection, ListDirection::CreditTransfers);
    EXPECT_EQ(added.list.entries[0].typeText, "DTAUS (GK)");
    EXPECT_EQ(added.list.entries[0].count, 3);
    EXPECT_EQ(added.list.entries[0].Dtaus()->logicalFiles.GetSize(), 1u);
    EXPECT_EQ(added.list.entries[0].Dtaus()->logicalFileCount, 1);
    EXPECT_EQ(added.list.orderTotal, 5u);
    EXPECT_EQ(added.list.ordererCount, 2u);
    EXPECT_EQ(added.list.bankCount, 1u);
    EXPECT_EQ(added.list.accountCount, 2u);
    EXPECT_EQ(added.interaction.shown,
              (std::vector<std::string>{
                  "Nur die Kundenüberweisungen oder Kundenlastschriften der DTAUS-Datei können konvertiert werden!",
                  "Bankendateien können nicht konvertiert werden!",
                  "Lastschriften können nicht zusammen mit Überweisungen konvertiert werden!"}));

    // Removing every entry frees the direction for direct debits.
    added.list.Remove(1);
    // Removing the last entry resets the direction to Empty, so debits are accepted afterwards.
    added.list.Remove(0);
    EXPECT_EQ(added.list.listDirection, ListDirection::Empty);
    added.list.AddFiles({dir.File("debit.dta")}, added.interaction);
    EXPECT_EQ(added.list.listDirection, ListDirection::DirectDebits);
    EXPECT_EQ(added.list.entries[0].typeText, "DTAUS (LK)");
    EXPECT_EQ(added.list.orderTotal, 4u);
}

TEST(FileList, BankFileBeforeDebitsAndRefusedFiles)
{
    TempDir dir;
    dir.Write("bank-debit.dta", BuildDtausFile({Logical("LB", 1), Logical("LK", 2)}));
    // With no orders the file is refused as invalid, and Ok continues with the next path.
    dir.Write("short.dta", BuildDtausFile({Logical("GK", 0)}));   // A and E record only: 256 bytes
    dir.Write("text.txt", std::string(400, 'x'));
    dir.Write("zv.dta", BuildDtazvFile(SampleDtazvFile(2)));

    Added added;
    added.interaction.answers = {Answer::Ok, Answer::Ok};
    added.list.AddFiles({dir.File("short.dta"), dir.File("missing.dta"), dir.File("bank-debit.dta"), dir.File("zv.dta"),
                         dir.File("text.txt")},
                        added.interaction);
    ASSERT_EQ(added.list.entries.size(), 1u);
    EXPECT_EQ(added.list.listDirection, ListDirection::DirectDebits);
    // From the bank-and-debit file only the two LK orders are kept.
    EXPECT_EQ(added.list.entries[0].count, 2);
    ASSERT_EQ(added.interaction.asked.size(), 1u);
    EXPECT_EQ(added.interaction.asked[0], dir.File("short.dta") + "\nist keine gültige DTAUS- oder DTAZV-Datei!");
    // The foreign payment file stops the remaining paths while debits are listed.
    EXPECT_EQ(added.interaction.shown.back(),
              dir.File("zv.dta") + "\nenthält keine Lastschriften!\nBitte wählen Sie nur Lastschrift- oder "
                                   "Überweisungsdateien aus.");

    // Cancel at a file that is no DTA file skips all that follow.
    Added cancelled;
    cancelled.interaction.answers = {Answer::Cancel};
    // Cancel on the invalid first file skips the bank-and-debit file that follows, so nothing is
    // added.
    cancelled.list.AddFiles({dir.File("text.txt"), dir.File("bank-debit.dta")}, cancelled.interaction);
    EXPECT_TRUE(cancelled.list.entries.empty());
}

TEST(FileList, ForeignPaymentsIntoTheSepaArea)
{
    DtazvFileRecipe spec = SampleDtazvFile(4);
    spec.payments[0].bic = "BNPAMQMQXXX";               // Martinique bank, French IBAN: convertible
    spec.payments[1].currency = "USD";                  // not euro
    spec.payments[2].bic = "COBADEFFXXX";               // German BIC, Dutch IBAN
    spec.payments[3].instructionKey4 = "91";            // euro by instruction key
    spec.payments[3].currency = "USD";
    TempDir dir;
    dir.Write("zv.dta", BuildDtazvFile(spec));
    Added added;
    added.list.AddFiles({dir.File("zv.dta")}, added.interaction);
    ASSERT_EQ(added.list.entries.size(), 1u);
    EXPECT_EQ(added.list.entries[0].typeText, "DTAZV");
    // Two of the four payments are accepted, and one message names the reason for the others.
    EXPECT_EQ(added.list.entries[0].count, 2);
    EXPECT_EQ(added.list.entries[0].Dtazv()->orderCount, 2);
    EXPECT_EQ(added.list.listDirection, ListDirection::CreditTransfers);
    EXPECT_EQ(added.interaction.shown,
              std::vector<std::string>{"Nur EUR Überweisungen mit BIC und IBAN in den SEPA Raum können konvertiert werden!"});

    // A file with no convertible payment is not listed and leaves the direction Empty.
    DtazvFileRecipe none = SampleDtazvFile(1);
    none.payments[0].currency = "CHF";
    dir.Write("none.dta", BuildDtazvFile(none));
    Added refused;
    refused.list.AddFiles({dir.File("none.dta")}, refused.interaction);
    EXPECT_TRUE(refused.list.entries.empty());
    EXPECT_EQ(refused.list.listDirection, ListDirection::Empty);
    EXPECT_EQ(refused.interaction.shown,
              std::vector<std::string>{"DTAZV-Datei enthält keine konvertierbaren Überweisungen für den SEPA-Raum!"});
}

// IBAN and BIC pass the check in their cleaned form, and in that form they go on to the SEPA
// file: upper case, without blanks.
TEST(FileList, ForeignPaymentsKeepTheCleanedIbanAndBic)
{
    // Each case gives an IBAN and a BIC in another spelling; blanks, lower case and the "IBAN "
    // prefix must all be cleaned away.
    struct Case {
        const char* iban;
        const char* bic;   // the field holds eleven characters
        const char* cleanedBic;
    };
    const Case cases[] = {
        {"FR76 3000 6000 0112 3456 7890 189", "BNPAFRPPXXX", "BNPAFRPPXXX"},
        {"fr7630006000011234567890189", "bnpafrppxxx", "BNPAFRPPXXX"},
        {"IBAN FR7630006000011234567890189", "bnpa frpp", "BNPAFRPP"},
        {"  fr76 3000 6000 0112 3456 7890 189", "BNPAfrPP", "BNPAFRPP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.iban) + " / " + c.bic);
        DtazvFileRecipe spec = SampleDtazvFile(1);
        spec.payments[0].iban = c.iban;
        spec.payments[0].bic = c.bic;
        TempDir dir;
        dir.Write("zv.dta", BuildDtazvFile(spec));
        Added added;
        added.list.AddFiles({dir.File("zv.dta")}, added.interaction);
        ASSERT_EQ(added.list.entries.size(), 1u);
        const CTrecord& payment = *added.list.entries[0].Dtazv()->orders[0];
        EXPECT_EQ(payment.iban, "FR7630006000011234567890189");
        EXPECT_EQ(payment.bic, c.cleanedBic);
        EXPECT_TRUE(added.interaction.shown.empty());
    }
}

// Only exact two-letter upper-case codes count; "de" and "DEU" do not.
TEST(IsSepaCountry, ExactCodes)
{
    EXPECT_TRUE(IsSepaCountry("DE"));
    EXPECT_TRUE(IsSepaCountry("MF"));
    EXPECT_FALSE(IsSepaCountry("de"));
    EXPECT_FALSE(IsSepaCountry("US"));
    EXPECT_FALSE(IsSepaCountry("DEU"));
}

// The same input is recognized whether it is given by its path, by a path with "./", through a
// hard link or as a byte-for-byte copy. Only one of them is listed, and each later one is reported
// with kAlreadyListed.
TEST(FileList, TheSameInputIsAddedOnce)
{
    TempDir dir;
    const std::string content = BuildDtausFile({Logical("GK", 3)});
    dir.Write("good.dta", content);
    dir.Write("copy.dta", content);
    dir.Write("other.dta", BuildDtausFile({Logical("GK", 2, "ANDERE FIRMA")}));
    std::filesystem::create_hard_link(dir.File("good.dta"), dir.File("link.dta"));
    const std::string same[] = {dir.File("good.dta"), dir.Path().string() + "/./good.dta", dir.File("link.dta"),
                                dir.File("copy.dta")};

    Added added;
    added.list.AddFiles({same[0], same[1], dir.File("other.dta"), same[2], same[3]}, added.interaction);
    ASSERT_EQ(added.list.entries.size(), 2u);
    EXPECT_EQ(added.list.orderTotal, 5u);
    EXPECT_EQ(added.interaction.shown,
              (std::vector<std::string>{same[1] + kAlreadyListed, same[2] + kAlreadyListed, same[3] + kAlreadyListed}));

    // Adding later (the window's "Hinzufügen") is checked against the list as well.
    added.list.AddFiles({same[3]}, added.interaction);
    EXPECT_EQ(added.list.entries.size(), 2u);
    added.list.Remove(0);
    added.list.AddFiles({same[3]}, added.interaction);
    // Once the first entry is removed, the copy is no longer a duplicate. It is added again,
    // bringing back 2 entries and 5 orders.
    EXPECT_EQ(added.list.entries.size(), 2u);
    EXPECT_EQ(added.list.orderTotal, 5u);
}
