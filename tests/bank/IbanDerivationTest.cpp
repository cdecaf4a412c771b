#include <gtest/gtest.h>

#include <string>

#include "bank/ComputeIbanBic.h"
#include "bank/GetBic.h"
#include "bank/GetIban.h"
#include "bank/IbanResult.h"
#include "support/TestSupport.h"
#include "settings/BankOverrides.h"

namespace {

// Accounts at real directory entries; IBANs and check-digit outcomes computed by hand.
struct DirectoryCase {
    const char* bank;
    const char* account;
    const char* iban;
    const char* bic;
    int result;
};

const DirectoryCase kDirectoryCases[] = {
    {"37040044", "532013000", "DE89370400440532013000", "COBADEFFXXX", IbanResult::kFormed},
    {"10020890", "3331234566", "DE82100208903331234566", "HYVEDEMM488", IbanResult::kFormed},   // lead 333 stays
    {"10020890", "3331234567", "DE55100208903331234567", "HYVEDEMM488", IbanResult::kAccountInvalid},
    {"10020890", "1001234567", "DE69760200701001234567", "HYVEDEMM460", IbanResult::kBankCodeReplaced},
    {"10020890", "1001234568", "DE42760200701001234568", "HYVEDEMM460", IbanResult::kAccountInvalid},
    {"10020890", "851234567", "", "HYVEDEMM488", IbanResult::kAccountExcluded},
    {"50070010", "9999", "DE80500700100092777202", "DEUTDEFFXXX", IbanResult::kAccountChanged},
    {"12070000", "1234509", "DE35120700000123450900", "DEUTDEBB160", IbanResult::kAccountChanged},   // method 63 appends "00"
    {"30150001", "1234567", "DE34301500010001234567", "", IbanResult::kNotPermitted},
    {"10010010", "0", "DE63100100100000000000", "PBNKDEFFXXX", IbanResult::kAccountInvalid},
    {"26760005", "1234560100", "DE78280699561234560100", "GENODEF1NEV", IbanResult::kSuccessorUsed},
    {"25050299", "12345674", "DE38250501800012345674", "SPKHDE2HXXX", IbanResult::kSuccessorUsed},
    {"10090300", "1234567", "DE88100903000001234567", "GENODEF1BSB", IbanResult::kNoSuccessor},
    {"10060198", "1234560", "DE53370601930001234560", "GENODED1PAX", IbanResult::kNotPermitted},
    {"10010010", "12345678901", "", "", IbanResult::kAccountMalformed},
    {"10010010", "12a45", "", "", IbanResult::kAccountMalformed},
    {"10010010", "", "", "", IbanResult::kAccountMalformed},
    {"90000000", "1234567", "", "", IbanResult::kBankCodeInvalid},
    {"01001001", "1234567", "", "", IbanResult::kBankCodeInvalid},
    {"1001001", "1234567", "", "", IbanResult::kBankCodeInvalid},
    {"12345679", "1234567", "", "", IbanResult::kBankCodeInvalid},
    // Donation accounts: 8888 (not 888) at the Cologne savings bank, and the tables of rules 0033
    // and 0035 that the directory carries in their version 01.
    {"37050198", "8888", "DE42370501981901335750", "COLSDE33XXX", IbanResult::kAccountChanged},
    {"37050198", "888", "DE33370501980000000888", "COLSDE33XXX", IbanResult::kAccountInvalid},
    {"70020270", "22222", "DE11700202705803435253", "HYVEDEMMXXX", IbanResult::kAccountChanged},
    {"70020270", "94", "DE83700202700002711931", "HYVEDEMMXXX", IbanResult::kAccountChanged},
    {"79020076", "9696", "DE29790200761490196966", "HYVEDEMM455", IbanResult::kAccountChanged},
    // DZ BANK: special accounts and accounts in the old form with the prefix in front.
    {"30060010", "1991182", "DE26300600109911820001", "GENODEDDXXX", IbanResult::kAccountChanged},
    {"40060000", "36", "DE39400600000002310113", "GENODEMSXXX", IbanResult::kAccountChanged},
    {"57060000", "936", "DE02570600000002310113", "GENODEDD570", IbanResult::kAccountChanged},
    {"57060000", "999", "DE52570600000001310113", "GENODEDD570", IbanResult::kAccountChanged},
    {"30060010", "6060", "DE08300600100000160602", "GENODEDDXXX", IbanResult::kAccountChanged},
};

}  // namespace

TEST(ComputeIbanBic, DirectoryAccounts)
{
    for (const auto& c : kDirectoryCases) {
        SCOPED_TRACE(std::string(c.bank) + " " + c.account);
        std::string bic = "old", iban = "old", status;
        EXPECT_EQ(ComputeIbanBic(c.bank, c.account, bic, iban, &status), c.result);
        EXPECT_EQ(iban, c.iban);
        EXPECT_EQ(bic, c.bic);
    }
}

TEST(ComputeIbanBic, StatusTexts)
{
    std::string bic, iban, status;
    ComputeIbanBic("37040044", "532013000", bic, iban, &status);
    EXPECT_EQ(status, IbanStatus::kValid);
    ComputeIbanBic("10010010", "0", bic, iban, &status);
    EXPECT_EQ(status, IbanStatus::kInvalid);
    ComputeIbanBic("10020890", "851234567", bic, iban, &status);
    EXPECT_EQ(status, IbanStatus::kExcluded);
    ComputeIbanBic("50070010", "9999", bic, iban, &status);
    EXPECT_EQ(status, IbanStatus::kDonationValid);
    ComputeIbanBic("1001001", "1", bic, iban, &status);
    EXPECT_EQ(status, "");
}

class StoredOverrides : public ::testing::Test {
protected:
    TempDir dir;
    std::string settings = dir.File("Orbelin.INI");
};

TEST_F(StoredOverrides, GetBicPrefersStoredThenDirectoryThenAsks)
{
    dir.Write("Orbelin.INI", "[37040044]\r\nbic=not checked\r\n");
    CBankOverrides overrides = CBankOverrides::Read(settings);
    CBankOverrides none;
    ScriptedInteraction interaction;
    RecordingProgress progress;
    IProgress* progressWindow = &progress;

    EXPECT_EQ(GetBic("37040044", "532013000", progressWindow, overrides, &interaction), "not checked");
    EXPECT_EQ(GetBic("37040044", "532013000", progressWindow, none, &interaction), "COBADEFFXXX");
    EXPECT_EQ(GetBic("10020890", "851234567", progressWindow, overrides, &interaction), "HYVEDEMM488");
    EXPECT_TRUE(interaction.bicRequests.empty());
    EXPECT_EQ(progressWindow, &progress);

    // No BIC in the directory: the dialog is asked, after the progress display went away.
    interaction.bicAnswers.push_back(std::string("HELADEFFXXX"));
    EXPECT_EQ(GetBic("30150001", "1234567", progressWindow, overrides, &interaction), "HELADEFFXXX");
    EXPECT_TRUE(progress.destroyed);
    EXPECT_EQ(progressWindow, nullptr);
    ASSERT_EQ(interaction.bicRequests.size(), 1u);

    interaction.bicAnswers.push_back(std::string());   // OK with an empty field
    EXPECT_EQ(GetBic("12345679", "1", progressWindow, overrides, &interaction), "");
    EXPECT_EQ(GetBic("12345679", "1", progressWindow, overrides, &interaction), "");   // cancelled
    EXPECT_EQ(interaction.bicRequests.size(), 3u);
    EXPECT_EQ(GetBic("12345679", "1", progressWindow, overrides, nullptr), "");
}

TEST_F(StoredOverrides, GetIbanStoredValueAndBicFlag)
{
    dir.Write("Orbelin.INI",
              "[37040044]\n0532013000 = DE82100208903331234566\n0532013000_BIC = 1\n"
              "0000001234=DE89370400440532013000\n0000001234_BIC=0\n");
    const CBankOverrides overrides = CBankOverrides::Read(settings);
    std::string bic = "CALLERBIC";
    EXPECT_EQ(GetIban("37040044", "532013000", bic, overrides), "DE82100208903331234566");
    EXPECT_EQ(bic, "HYVEDEMM488");   // from the bank code inside the stored IBAN

    bic = "CALLERBIC";
    EXPECT_EQ(GetIban("37040044", "1234", bic, overrides), "DE89370400440532013000");
    EXPECT_EQ(bic, "CALLERBIC");

    bic = "CALLERBIC";
    EXPECT_EQ(GetIban("37040044", "532013000", bic, CBankOverrides()), "DE89370400440532013000");
    EXPECT_EQ(bic, "COBADEFFXXX");
}

TEST_F(StoredOverrides, GetIbanFallsBackToTheStandardIban)
{
    struct Case { const char* bank; const char* account; const char* iban; const char* bic; };
    const Case kCases[] = {
        {"10020890", "851234567", "DE89100208900851234567", "HYVEDEMM488"},   // excluded
        {"10010010", "12345678901", "DE781001001012345678901", "CALLERBIC"},  // eleven digits
        {"30150001", "1234567", "DE34301500010001234567", "CALLERBIC"},       // no BIC known
        {"37040044", "12a4", "DE35370400440000000012", "CALLERBIC"},           // numeric prefix
    };
    const CBankOverrides overrides = CBankOverrides::Read(settings);
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.bank) + " " + c.account);
        std::string bic = "CALLERBIC";
        EXPECT_EQ(GetIban(c.bank, c.account, bic, overrides), c.iban);
        EXPECT_EQ(bic, c.bic);
    }
}

// One derivation gives what GetBic (nobody asked) followed by GetIban gives with two: stored BIC
// and IBAN, the "_BIC" flag, unknown bank codes, excluded and malformed accounts.
TEST_F(StoredOverrides, GetIbanAndBicAgreesWithTheTwoCalls)
{
    dir.Write("Orbelin.INI",
              "[37040044]\nBIC=STOREDBICXX\n0532013000=DE82100208903331234566\n0532013000_BIC=1\n"
              "0000001234=DE89370400440532013000\n[30150001]\nBIC=HELADEFFXXX\n[12345679]\nBIC=ODDBANKXXX\n");
    struct Case { const char* bank; const char* account; };
    const Case kCases[] = {
        {"37040044", "532013000"}, {"37040044", "1234"},        {"37040044", "99"},
        {"30150001", "1234567"},   {"10020890", "851234567"},   {"10020890", "1001234567"},
        {"12345679", "1"},         {"90000000", "1234567"},     {"10010010", "12345678901"},
        {"37040044", "12a4"},      {"50070010", "9999"},        {"1001001", "1"},
    };
    for (const std::string& settingsPath : {settings, std::string()}) {
        CBankOverrides overrides = CBankOverrides::Read(settingsPath);
        for (const auto& c : kCases) {
            SCOPED_TRACE(std::string(c.bank) + " " + c.account + " " + settingsPath);
            IProgress* noProgress = nullptr;
            std::string twoCallsBic = GetBic(c.bank, c.account, noProgress, overrides, nullptr);
            std::string twoCallsIban = GetIban(c.bank, c.account, twoCallsBic, overrides);
            std::string bic = "old";
            IbanDerivation derivation;
            EXPECT_EQ(GetIbanAndBic(c.bank, c.account, bic, overrides, &derivation), twoCallsIban);
            EXPECT_EQ(bic, twoCallsBic);
            std::string derivedBic, derivedIban, status;
            EXPECT_EQ(derivation.result, ComputeIbanBic(c.bank, c.account, derivedBic, derivedIban, &status));
            EXPECT_EQ(derivation.iban, derivedIban);
            EXPECT_EQ(derivation.bic, derivedBic);
            EXPECT_EQ(derivation.status, status);
        }
    }
}
