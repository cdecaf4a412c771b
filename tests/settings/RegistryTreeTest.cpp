#include <gtest/gtest.h>

#include "settings/RegistryTree.h"
#include "support/TestSupport.h"

namespace {

constexpr RegistryRoot kUser = RegistryRoot::CurrentUser;
const std::string kTovanek = "Software\\Tovanek Brask\\Orbelin";
const std::string kUlmacor = "Software\\Ulmacor Brask\\Orbelin";

// An old edition's profile: two sections with a few values.
void FillOldProfile(CRegistry& registry, const std::string& key, const std::string& folder)
{
    ASSERT_EQ(registry.CreateKey(kUser, key + "\\SETTINGS"), RegistryResult::kSuccess);
    ASSERT_EQ(registry.CreateKey(kUser, key + "\\SEPACONT"), RegistryResult::kSuccess);
    registry.SetValue(kUser, key + "\\SETTINGS", RegistryValue::String("XMLPATH", folder));
    registry.SetValue(kUser, key + "\\SETTINGS", RegistryValue::Dword("FORMAT", 1));
    registry.SetValue(kUser, key + "\\SEPACONT", RegistryValue::Dword("NOCRLF", 0));
}

std::string StringValue(const CRegistry& registry, const std::string& key, const std::string& name)
{
    RegistryValue value;
    if (registry.GetValue(kUser, key, name, value) != RegistryResult::kSuccess)
        return "<missing>";
    return value.data;
}

}  // namespace

TEST(ParseRegistryPath, RootNamesAndSubKeys)
{
    struct Case { std::string path; std::optional<RegistryRoot> root; const char* subKey; };
    const Case kCases[] = {
        {"HKCU\\Software\\Halvoric\\Orbelin", kUser, "Software\\Halvoric\\Orbelin"},
        {"HKEY_CURRENT_USER\\Software\\X\\\\", kUser, "Software\\X"},
        {"hkey_local_machine\\Software", RegistryRoot::LocalMachine, "Software"},
        {"HkLm\\A", RegistryRoot::LocalMachine, "A"},
        {"HKCR\\.dta", RegistryRoot::ClassesRoot, ".dta"},
        {"HKEY_CLASSES_ROOT", RegistryRoot::ClassesRoot, ""},
        {"HKU\\S-1-5", RegistryRoot::Users, "S-1-5"},
        {"HKEY_USERS\\", RegistryRoot::Users, ""},
        {"HKPD\\x", RegistryRoot::PerformanceData, "x"},
        {"HKEY_PERFORMANCE_DATA\\x", RegistryRoot::PerformanceData, "x"},
        {"HKCC\\System", RegistryRoot::CurrentConfig, "System"},
        {"HKEY_CURRENT_CONFIG\\System", RegistryRoot::CurrentConfig, "System"},
        {"HKDD\\a\\b", RegistryRoot::DynData, "a\\b"},
        {"HKEY_DYN_DATA\\a", RegistryRoot::DynData, "a"},
        {"HKEY_CURRENT\\Software", std::nullopt, "Software"},
        {"Software\\Halvoric", std::nullopt, "Halvoric"},
        {"", std::nullopt, ""},
        {std::string(300, 'H') + "\\x", std::nullopt, "x"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.path.substr(0, 40));
        RegistryPath parsed = ParseRegistryPath(c.path);
        EXPECT_EQ(parsed.root, c.root);
        EXPECT_EQ(parsed.subKey, c.subKey);
    }
}

TEST(RegistryTakeOver, MovesTheOnlyOldKey)
{
    TempDir dir;
    CRegistry registry(dir.File("registry.ini"));
    FillOldProfile(registry, kUlmacor, "/home/u/sepa");
    EXPECT_EQ(TakeOverRegistrySettings(registry), "HKCU\\" + kUlmacor);
    const std::string settings = std::string(kProfileRegistryKey) + "\\SETTINGS";
    EXPECT_EQ(StringValue(registry, settings, "XMLPATH"), "/home/u/sepa");
    EXPECT_EQ(StringValue(registry, settings, "FORMAT"), RegistryValue::Dword("", 1).data);
    EXPECT_EQ(StringValue(registry, std::string(kProfileRegistryKey) + "\\SEPACONT", "NOCRLF"),
              RegistryValue::Dword("", 0).data);
    EXPECT_FALSE(registry.KeyExists(kUser, kUlmacor));
    EXPECT_TRUE(registry.KeyExists(kUser, "Software\\Ulmacor Brask"));   // only the Orbelin key moves
    // A second start finds the new key and takes nothing.
    EXPECT_EQ(TakeOverRegistrySettings(registry), std::nullopt);
}

TEST(RegistryTakeOver, PrefersTheOlderEditionAndRespectsAnExistingKey)
{
    TempDir dir;
    CRegistry registry(dir.File("registry.ini"));
    FillOldProfile(registry, kTovanek, "tovanek");
    FillOldProfile(registry, kUlmacor, "ulmacor");
    EXPECT_EQ(TakeOverRegistrySettings(registry), "HKCU\\" + kTovanek);
    EXPECT_EQ(StringValue(registry, std::string(kProfileRegistryKey) + "\\SETTINGS", "XMLPATH"), "tovanek");
    EXPECT_FALSE(registry.KeyExists(kUser, kTovanek));
    EXPECT_EQ(StringValue(registry, kUlmacor + "\\SETTINGS", "XMLPATH"), "ulmacor");

    TempDir other;
    CRegistry present(other.File("registry.ini"));
    ASSERT_EQ(present.CreateKey(kUser, kProfileRegistryKey), RegistryResult::kSuccess);
    FillOldProfile(present, kUlmacor, "ulmacor");
    EXPECT_EQ(TakeOverRegistrySettings(present), std::nullopt);
    EXPECT_EQ(StringValue(present, kUlmacor + "\\SETTINGS", "XMLPATH"), "ulmacor");
    EXPECT_FALSE(present.KeyExists(kUser, std::string(kProfileRegistryKey) + "\\SETTINGS"));
}

TEST(CopyRegistryTree, KeepsTheSourceUnlessEverythingArrived)
{
    TempDir dir;
    CRegistry registry(dir.File("registry.ini"));
    ASSERT_EQ(registry.CreateKey(kUser, "Software\\Old\\Deep\\Deeper"), RegistryResult::kSuccess);
    registry.SetValue(kUser, "Software\\Old", RegistryValue::String(std::string(kMaxRegistryNameLength, 'n'), "long name"));
    registry.SetValue(kUser, "Software\\Old\\Deep", RegistryValue{"fits", RegistryType::kBinary,
                                                                  std::string(kMaxRegistryDataLength, 'x')});
    registry.SetValue(kUser, "Software\\Old\\Deep\\Deeper", RegistryValue::Dword("d", 7));

    // Limits met exactly: everything moves, the whole tree of the source goes.
    EXPECT_EQ(CopyRegistryTree(registry, "HKCU\\Software\\Old", "HKEY_CURRENT_USER\\Software\\New\\"),
              RegistryResult::kSuccess);
    EXPECT_FALSE(registry.KeyExists(kUser, "Software\\Old"));
    EXPECT_TRUE(registry.KeyExists(kUser, "Software"));
    EXPECT_EQ(StringValue(registry, "Software\\New", std::string(kMaxRegistryNameLength, 'n')), "long name");
    EXPECT_EQ(StringValue(registry, "Software\\New\\Deep", "fits").size(), kMaxRegistryDataLength);
    EXPECT_EQ(StringValue(registry, "Software\\New\\Deep\\Deeper", "d"), RegistryValue::Dword("", 7).data);

    // One value too large and one name too long: the rest is copied, the source stays.
    registry.SetValue(kUser, "Software\\New\\Deep", RegistryValue{"big", RegistryType::kBinary,
                                                                  std::string(kMaxRegistryDataLength + 1, 'x')});
    ASSERT_EQ(registry.CreateKey(kUser, "Software\\New\\" + std::string(kMaxRegistryNameLength + 1, 'k')),
              RegistryResult::kSuccess);
    EXPECT_EQ(CopyRegistryTree(registry, "HKCU\\Software\\New", "HKCU\\Software\\Third"), RegistryResult::kMoreData);
    EXPECT_TRUE(registry.KeyExists(kUser, "Software\\New\\Deep"));
    EXPECT_EQ(StringValue(registry, "Software\\Third\\Deep", "big"), "<missing>");
    EXPECT_EQ(StringValue(registry, "Software\\Third\\Deep", "fits").size(), kMaxRegistryDataLength);
    EXPECT_TRUE(registry.KeyExists(kUser, "Software\\Third\\Deep\\Deeper"));
}

TEST(CopyRegistryTree, RefusesImpossibleCopies)
{
    TempDir dir;
    CRegistry registry(dir.File("registry.ini"));
    ASSERT_EQ(registry.CreateKey(kUser, "Software\\Old\\Sub"), RegistryResult::kSuccess);
    EXPECT_EQ(CopyRegistryTree(registry, "HKCU\\Software\\Old", "HKCU\\software\\old\\Sub\\Copy"),
              RegistryResult::kInvalidParameter);
    EXPECT_EQ(CopyRegistryTree(registry, "HKCU\\Software\\Old", "HKCU\\Software\\Old"),
              RegistryResult::kInvalidParameter);
    EXPECT_EQ(CopyRegistryTree(registry, "HKXX\\Software\\Old", "HKCU\\Software\\New"), RegistryResult::kInvalidHandle);
    EXPECT_EQ(CopyRegistryTree(registry, "HKCU\\Software\\Old", "Software\\New"), RegistryResult::kInvalidHandle);
    EXPECT_EQ(CopyRegistryTree(registry, "HKCU\\Software\\Gone", "HKCU\\Software\\New"), RegistryResult::kFileNotFound);
    EXPECT_TRUE(registry.KeyExists(kUser, "Software\\Old\\Sub"));
    EXPECT_FALSE(registry.KeyExists(kUser, "Software\\New"));
    EXPECT_FALSE(registry.KeyExists(kUser, "Software\\Old\\Sub\\Copy"));
}

TEST(DeleteRegistryTree, RemovesEverythingBelowAndNothingBeside)
{
    TempDir dir;
    CRegistry registry(dir.File("registry.ini"));
    for (const char* key : {"Software\\T\\A\\B\\C", "Software\\T\\A\\D", "Software\\T\\E", "Software\\TX"})
        ASSERT_EQ(registry.CreateKey(kUser, key), RegistryResult::kSuccess);
    EXPECT_EQ(DeleteRegistryTree(registry, kUser, "Software\\T"), RegistryResult::kSuccess);
    EXPECT_FALSE(registry.KeyExists(kUser, "Software\\T"));
    EXPECT_FALSE(registry.KeyExists(kUser, "Software\\T\\A\\B\\C"));
    EXPECT_TRUE(registry.KeyExists(kUser, "Software\\TX"));
    EXPECT_EQ(DeleteRegistryTree(registry, kUser, "Software\\Missing\\Key"), RegistryResult::kFileNotFound);
}
