#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "settings/BankOverrides.h"
#include "settings/PrivateProfile.h"
#include "support/TestSupport.h"

namespace {

// A file as users edit it by hand: blanks around names, names in any case, a repeated key (the
// first counts), a value too long for the old buffers and flags spelled as numbers.
const std::string kSettings =
    "[ 50010517 ]\r\n"
    "  bic   =   INGDDEFFXXX  \r\n"
    "0012345678=DE02500105170137075030\r\n"
    "0012345678_bic= +7 \r\n"
    "0000000001=DE89370400440532013000\r\n"
    "0000000001_BIC=0\r\n"
    "0000000002=\r\n"
    "0000000002_BIC=1\r\n"
    "[37040044]\r\n"
    "BIC=FIRSTDEFXXX\r\n"
    "BIC=SECONDDEXXX\r\n"
    "0000000003=" + std::string(60, 'D') + "\r\n";

// The lookups of a value read once agree with the reads of the file, key by key.
TEST(BankOverrides, LookupsAgreeWithTheFileReads)
{
    TempDir dir;
    const std::string path = dir.File("Orbelin.INI");
    dir.Write("Orbelin.INI", kSettings);
    const CBankOverrides overrides = CBankOverrides::Read(path);
    EXPECT_EQ(overrides.SettingsPath(), path);

    struct BicCase { const char* bankCode; const char* bic; };
    const BicCase kBics[] = {{"50010517", "INGDDEFFXXX"}, {" 50010517", "INGDDEFFXXX"},
                             {"37040044", "FIRSTDEFXXX"}, {"10010010", ""}};
    for (const BicCase& c : kBics) {
        SCOPED_TRACE(c.bankCode);
        EXPECT_EQ(overrides.Bic(c.bankCode), c.bic);
        EXPECT_EQ(overrides.Bic(c.bankCode), GetPrivateProfileString(c.bankCode, "BIC", "", path, 50));
    }

    struct IbanCase { const char* bankCode; const char* key; const char* iban; bool flag; };
    const IbanCase kIbans[] = {
        {"50010517", "0012345678", "DE02500105170137075030", true},   // "+7" counts as set
        {"50010517", "0000000001", "DE89370400440532013000", false},
        {"50010517", "0000000002", nullptr, false},                    // empty: none stored
        {"37040044", "0012345678", nullptr, false},                    // another bank's account
    };
    for (const IbanCase& c : kIbans) {
        SCOPED_TRACE(std::string(c.bankCode) + " " + c.key);
        std::optional<StoredIban> stored = overrides.Iban(c.bankCode, c.key);
        ASSERT_EQ(stored.has_value(), c.iban != nullptr);
        if (!stored)
            continue;
        EXPECT_EQ(stored->iban, c.iban);
        EXPECT_EQ(stored->bicFromIban, c.flag);
        EXPECT_EQ(stored->bicFromIban,
                  GetPrivateProfileInt(c.bankCode, CBankOverrides::FlagKey(c.key), 0, path) != 0);
    }
    // Cut to what the old 50-character buffer held.
    EXPECT_EQ(overrides.Iban("37040044", "0000000003")->iban, std::string(49, 'D'));

    EXPECT_EQ(CBankOverrides().Bic("50010517"), "");
    EXPECT_EQ(CBankOverrides::Read(dir.File("Missing.INI")).Bic("50010517"), "");
}

// A store reaches file and value; a later change of the file by someone else reaches the value
// only when asked to look again.
TEST(BankOverrides, StoresReachFileAndValue)
{
    TempDir dir;
    const std::string path = dir.File("Orbelin.INI");
    dir.Write("Orbelin.INI", kSettings);
    CBankOverrides overrides = CBankOverrides::Read(path);

    EXPECT_TRUE(overrides.StoreBic("37040044", std::string("NEWBDEFFXXX")));
    EXPECT_EQ(overrides.Bic("37040044"), "NEWBDEFFXXX");
    EXPECT_EQ(GetPrivateProfileString("37040044", "BIC", "", path), "NEWBDEFFXXX");
    EXPECT_TRUE(overrides.StoreBic("50010517", std::nullopt));
    EXPECT_EQ(overrides.Bic("50010517"), "");
    EXPECT_EQ(GetPrivateProfileString("50010517", "BIC", "<none>", path), "<none>");

    EXPECT_TRUE(overrides.StoreIban("10010010", "0000000009", StoredIban{"DE40500105170005410806", true}));
    ASSERT_TRUE(overrides.Iban("10010010", "0000000009"));
    EXPECT_TRUE(overrides.Iban("10010010", "0000000009")->bicFromIban);
    EXPECT_EQ(GetPrivateProfileString("10010010", "0000000009_BIC", "", path), "1");
    EXPECT_TRUE(overrides.StoreIban("10010010", "0000000009", StoredIban{"DE40500105170005410806", false}));
    EXPECT_FALSE(overrides.Iban("10010010", "0000000009")->bicFromIban);
    EXPECT_TRUE(overrides.StoreIban("10010010", "0000000009", std::nullopt));
    EXPECT_FALSE(overrides.Iban("10010010", "0000000009"));
    EXPECT_EQ(GetPrivateProfileString("10010010", "0000000009", "<none>", path), "<none>");

    ASSERT_TRUE(WritePrivateProfileString("12030000", "BIC", "BYLADEM1001", path));
    EXPECT_EQ(overrides.Bic("12030000"), "");
    overrides.RereadBic("12030000");
    EXPECT_EQ(overrides.Bic("12030000"), "BYLADEM1001");
}

TEST(BankOverrides, FailedOrImpossibleStoresChangeNothing)
{
    TempDir dir;
    // A folder where the file should be: no write can succeed.
    const std::string blocked = dir.File("Blocked.INI");
    std::filesystem::create_directory(blocked);
    CBankOverrides unwritable = CBankOverrides::Read(blocked);
    EXPECT_FALSE(unwritable.StoreBic("37040044", std::string("NEWBDEFFXXX")));
    EXPECT_EQ(unwritable.Bic("37040044"), "");
    EXPECT_FALSE(unwritable.StoreIban("37040044", "0000000001", StoredIban{"DE89370400440532013000", true}));
    EXPECT_FALSE(unwritable.Iban("37040044", "0000000001"));

    CBankOverrides none;
    EXPECT_FALSE(none.StoreBic("37040044", std::string("NEWBDEFFXXX")));
    EXPECT_EQ(none.Bic("37040044"), "");
}

}  // namespace
