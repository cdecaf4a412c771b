#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "bank/BicOverride.h"
#include "bank/GetBic.h"
#include "bank/GetIban.h"
#include "bank/IbanOverride.h"
#include "settings/BankOverrides.h"
#include "settings/PrivateProfile.h"
#include "support/TestSupport.h"

namespace {

class OverrideStore : public ::testing::Test {
protected:
    std::string Read(const std::string& section, const std::string& key)
    {
        return GetPrivateProfileString(section, key, "<none>", settings, 50);
    }

    TempDir dir;
    std::string settings = dir.File("Orbelin.INI");
    ScriptedInteraction interaction;
};

}  // namespace

TEST_F(OverrideStore, BicStoredOnlyWhenItDiffersFromTheDirectory)
{
    CBankOverrides overrides = CBankOverrides::Read(settings);
    OverrideResult stored = StoreBicOverride("37040044", "COBADEFF", overrides);
    EXPECT_TRUE(stored.accepted);
    EXPECT_TRUE(stored.stored);
    EXPECT_EQ(Read("37040044", "BIC"), "COBADEFFXXX");
    EXPECT_EQ(DetermineBicOverride("37040044", overrides).storedBic, "COBADEFFXXX");

    OverrideResult removed = StoreBicOverride("37040044", "COBADEFFXXX", overrides);
    EXPECT_TRUE(removed.accepted);
    EXPECT_FALSE(removed.stored);
    EXPECT_EQ(Read("37040044", "BIC"), "<none>");

    EXPECT_TRUE(StoreBicOverride("12345679", "TESTDEFF123", overrides).accepted);
    EXPECT_EQ(Read("12345679", "BIC"), "TESTDEFF123");
}

TEST_F(OverrideStore, BicRefusals)
{
    CBankOverrides overrides = CBankOverrides::Read(settings);
    struct Case { const char* bank; const char* bic; const char* message; };
    const Case kCases[] = {
        {"0123456", "COBADEFF", "Bitte geben Sie eine 8-stellige Bankleitzahl an!"},
        {"01234567", "COBADEFF", "Bitte geben Sie eine 8-stellige Bankleitzahl an!"},
        {"37040044", "BNPAFRPP", "Bitte erfassen Sie eine gültige BIC für ein deutsches Institut!"},
        {"37040044", "COBADEFFX", "Bitte erfassen Sie eine gültige BIC für ein deutsches Institut!"},
        {"12345679", "", "Zu dieser Bankleitzahl ist keine BIC hinterlegt. Bitte erfassen Sie eine BIC!"},
        {"30150001", "", "Zu dieser Bankleitzahl ist keine BIC hinterlegt. Bitte erfassen Sie eine BIC!"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.bank) + " " + c.bic);
        OverrideResult result = StoreBicOverride(c.bank, c.bic, overrides);
        EXPECT_FALSE(result.accepted);
        EXPECT_EQ(result.message, c.message);
    }
    EXPECT_FALSE(std::filesystem::exists(settings));
    // "Ermitteln" does not judge the BIC, and shows the head-office BIC of Commerzbank.
    EXPECT_TRUE(CheckBicEntry("37040044", "BNPAFRPP", true).accepted);
    EXPECT_EQ(DetermineBicOverride("30040000", overrides).directoryBic, "COBADEFFXXX");
    EXPECT_EQ(DetermineBicOverride("12345679", overrides).directoryBic, "<n.a.>");
}

TEST_F(OverrideStore, IbanStoredWithFlagOrRemoved)
{
    // Derived before the store, so the next derivation must see the stored IBAN.
    dir.Write("Orbelin.INI", "[37040044]\n");
    CBankOverrides overrides = CBankOverrides::Read(settings);
    std::string bic;
    EXPECT_EQ(GetIban("37040044", "532013000", bic, overrides), "DE89370400440532013000");

    OverrideResult stored =
        StoreIbanOverride("37040044", "532013000", "DE82100208903331234566", true, overrides, interaction);
    EXPECT_TRUE(stored.accepted);
    EXPECT_TRUE(stored.stored);
    EXPECT_EQ(Read("37040044", "0532013000"), "DE82100208903331234566");
    EXPECT_EQ(Read("37040044", "0532013000_BIC"), "1");
    bic.clear();
    EXPECT_EQ(GetIban("37040044", "532013000", bic, overrides), "DE82100208903331234566");
    EXPECT_EQ(bic, "HYVEDEMM488");

    IbanOverrideView view = DetermineIbanOverride("37040044", "0532013000", overrides);
    EXPECT_EQ(view.storedIban, "DE82100208903331234566");
    EXPECT_TRUE(view.bicFromIban);
    EXPECT_EQ(view.determinedIban, "DE89370400440532013000");

    // Without the check box the flag goes; the same IBAN as derived removes both keys.
    StoreIbanOverride("37040044", "532013000", "DE82100208903331234566", false, overrides, interaction);
    EXPECT_EQ(Read("37040044", "0532013000_BIC"), "<none>");
    OverrideResult removed =
        StoreIbanOverride("37040044", "532013000", "DE89370400440532013000", true, overrides, interaction);
    EXPECT_TRUE(removed.accepted);
    EXPECT_FALSE(removed.stored);
    EXPECT_EQ(Read("37040044", "0532013000"), "<none>");
    EXPECT_EQ(Read("37040044", "0532013000_BIC"), "<none>");
    EXPECT_TRUE(interaction.asked.empty());
}

TEST_F(OverrideStore, IbanQuestionsAndRefusals)
{
    CBankOverrides overrides = CBankOverrides::Read(settings);
    // The donation account that the IBAN rule replaces passes without a question.
    EXPECT_TRUE(CheckIbanEntry("50070010", "9999", "", false, interaction).accepted);
    EXPECT_TRUE(interaction.asked.empty());

    // Failed check at a bank code with fourth digit 4: asked, "Nein" refuses, "Ja" accepts.
    OverrideResult refused = CheckIbanEntry("37040044", "531013000", "", false, interaction);
    EXPECT_FALSE(refused.accepted);
    EXPECT_EQ(refused.message, "");
    EXPECT_EQ(refused.focusControl, kControlBicOrAccount);
    ASSERT_EQ(interaction.asked.size(), 1u);
    EXPECT_EQ(interaction.asked[0], "Kontonummernprüfung für dieses Konto ist fehlgeschlagen! Dennoch verwenden?");
    interaction.answers.push_back(Answer::Yes);
    EXPECT_TRUE(CheckIbanEntry("37040044", "531013000", "", false, interaction).accepted);

    interaction.asked.clear();
    EXPECT_FALSE(CheckIbanEntry("12345679", "1234", "", false, interaction).accepted);
    ASSERT_EQ(interaction.asked.size(), 1u);
    EXPECT_EQ(interaction.asked[0], "Bankleitzahl ist unbekannt. Dennoch verwenden?");

    struct Case { const char* bank; const char* account; const char* iban; const char* message; };
    const Case kCases[] = {
        {"3704004", "1", "", "Bitte geben Sie eine 8-stellige Bankleitzahl an!"},
        {"37040044", "000", "", "Bitte geben Sie eine gültige Kontonummer an!"},
        {"37040044", "532013000", "DE89370400440532013001", "IBAN ist ungültig!"},
        {"37040044", "532013000", "AT611904300234573201", "2-stelliger Ländercode der IBAN lautet DE!"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.bank) + " " + c.account + " " + c.iban);
        OverrideResult result = StoreIbanOverride(c.bank, c.account, c.iban, false, overrides, interaction);
        EXPECT_FALSE(result.accepted);
        EXPECT_EQ(result.message, c.message);
    }
    EXPECT_FALSE(std::filesystem::exists(settings));
    // "Ermitteln" leaves the IBAN unjudged.
    EXPECT_TRUE(CheckIbanEntry("37040044", "532013000", "DE00", true, interaction).accepted);
}

TEST_F(OverrideStore, UnwritableSettingsFileIsReported)
{
    // A folder where the file should be: no write can succeed.
    std::string blocked = dir.File("Blocked.INI");
    std::filesystem::create_directory(blocked);
    CBankOverrides blockedOverrides = CBankOverrides::Read(blocked);
    OverrideResult result = StoreBicOverride("37040044", "COBADEFF", blockedOverrides);
    EXPECT_TRUE(result.accepted);
    EXPECT_FALSE(result.written);
}

TEST_F(OverrideStore, BicAndIbanInOneCallAsInTwo)
{
    dir.Write("Orbelin.INI", "[10010010]\nBIC=TESTDEFF123\n[37040044]\n0532013000=DE82100208903331234566\n"
                             "0532013000_BIC=1\n[50010517]\n0005410806=DE40500105170005410806\n");
    CBankOverrides overrides = CBankOverrides::Read(settings);
    struct Case {
        const char* bankCode;
        const char* account;
    };
    const Case kCases[] = {
        {"10010010", "2599100005"},   // stored BIC, derived IBAN
        {"37040044", "532013000"},    // stored IBAN whose bank gives the BIC
        {"50010517", "5410806"},      // stored IBAN without the flag
        {"12030000", "1234567897"},   // derived only
        {"99999999", "1234567"},      // unknown bank: the BIC dialog answers
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.bankCode);
        interaction.bicAnswers = {std::string("DIALDEFFXXX"), std::string("DIALDEFFXXX")};
        IProgress* none = nullptr;
        std::string bic = GetBic(c.bankCode, c.account, none, overrides, &interaction);
        std::string iban = GetIban(c.bankCode, c.account, bic, overrides);
        std::string oneBic, oneIban;
        GetBicAndIban(c.bankCode, c.account, none, overrides, &interaction, oneBic, oneIban);
        EXPECT_FALSE(bic.empty());
        EXPECT_EQ(oneBic, bic);
        EXPECT_EQ(oneIban, iban);
    }
    EXPECT_EQ(interaction.bicRequests, (std::vector<std::string>{"99999999", "99999999"}));
}

// The BIC dialog of a run stores what it is given; the next account of the bank takes it from
// the run's overrides without asking again. What another program writes after the run read the
// file is not seen by the run.
TEST_F(OverrideStore, BicStoredByTheDialogServesTheRestOfTheRun)
{
    struct StoringDialog : ScriptedInteraction {
        std::string path;
        int asked = 0;
        std::optional<std::string> AskBic(const std::string& bankCode, const std::string&) override
        {
            ++asked;
            CBankOverrides file = CBankOverrides::Read(path);
            EXPECT_TRUE(StoreBicOverride(bankCode, "DIALDEFF", file).written);
            return std::string("DIALDEFF");
        }
    };
    CBankOverrides overrides = CBankOverrides::Read(settings);
    StoringDialog dialog;
    dialog.path = settings;
    IProgress* none = nullptr;
    EXPECT_EQ(GetBic("99999999", "1234567", none, overrides, &dialog), "DIALDEFF");
    EXPECT_EQ(GetBic("99999999", "7654321", none, overrides, &dialog), "DIALDEFFXXX");
    EXPECT_EQ(dialog.asked, 1);

    ASSERT_TRUE(WritePrivateProfileString("37040044", "BIC", "OTHRDEFFXXX", settings));
    EXPECT_EQ(GetBic("37040044", "532013000", none, overrides, nullptr), "COBADEFFXXX");
    CBankOverrides nextRun = CBankOverrides::Read(settings);
    EXPECT_EQ(GetBic("37040044", "532013000", none, nextRun, nullptr), "OTHRDEFFXXX");
}
