#include <gtest/gtest.h>

#include "platform/Registry.h"
#include "support/TestSupport.h"

namespace {

constexpr RegistryRoot kUser = RegistryRoot::CurrentUser;

}  // namespace

TEST(Registry, ValuesSurviveTheStoreFile)
{
    TempDir dir;
    const std::string store = dir.File("registry.ini");
    CRegistry registry(store);
    ASSERT_EQ(registry.CreateKey(kUser, "Software\\Halvoric\\Orbelin\\SETTINGS"), RegistryResult::kSuccess);
    const RegistryValue kValues[] = {
        RegistryValue::String("XMLPATH", "  /home/M\xFCller/SEPA = out;#[x]%41 "),
        RegistryValue::String("", "default value"),
        RegistryValue::String("@", "at sign"),
        RegistryValue::String("MULTI", "line one\r\nline two"),
        RegistryValue::Dword("FORMAT", 0xFFFFFFFEu),
        RegistryValue{"BLOB", RegistryType::kBinary, std::string("\0\x01\xFF", 3)},
        RegistryValue{"EMPTY", RegistryType::kBinary, ""},
    };
    for (const auto& value : kValues)
        ASSERT_EQ(registry.SetValue(kUser, "Software\\Halvoric\\Orbelin\\SETTINGS", value),
                  RegistryResult::kSuccess) << value.name;

    CRegistry reopened(store);
    std::vector<RegistryValue> values;
    ASSERT_EQ(reopened.EnumValues(kUser, "software\\HALVORIC\\orbelin\\settings", values), RegistryResult::kSuccess);
    EXPECT_EQ(values, std::vector<RegistryValue>(std::begin(kValues), std::end(kValues)));

    RegistryValue found;
    ASSERT_EQ(reopened.GetValue(kUser, "Software\\Halvoric\\Orbelin\\SETTINGS", "format", found), RegistryResult::kSuccess);
    EXPECT_EQ(found, RegistryValue::Dword("FORMAT", 0xFFFFFFFEu));
    // Replacing through another spelling keeps one value.
    ASSERT_EQ(reopened.SetValue(kUser, "Software\\Halvoric\\Orbelin\\SETTINGS", RegistryValue::Dword("format", 1)),
              RegistryResult::kSuccess);
    reopened.EnumValues(kUser, "Software\\Halvoric\\Orbelin\\SETTINGS", values);
    EXPECT_EQ(values.size(), std::size(kValues));
    EXPECT_EQ(reopened.GetValue(kUser, "Software\\Halvoric\\Orbelin\\SETTINGS", "nothing", found),
              RegistryResult::kFileNotFound);
    EXPECT_EQ(reopened.SetValue(kUser, "Software\\Missing", RegistryValue::Dword("x", 1)), RegistryResult::kFileNotFound);
}

TEST(Registry, KeysFormATree)
{
    TempDir dir;
    CRegistry registry(dir.File("registry.ini"));
    ASSERT_EQ(registry.CreateKey(kUser, "Software\\A\\B\\C"), RegistryResult::kSuccess);
    ASSERT_EQ(registry.CreateKey(kUser, "Software\\A\\B2"), RegistryResult::kSuccess);
    ASSERT_EQ(registry.CreateKey(kUser, "Software\\A B"), RegistryResult::kSuccess);   // sorts between
    EXPECT_TRUE(registry.KeyExists(kUser, "software\\a\\b"));
    EXPECT_FALSE(registry.KeyExists(RegistryRoot::LocalMachine, "Software\\A"));

    std::vector<std::string> names;
    ASSERT_EQ(registry.EnumSubKeys(kUser, "Software\\A", names), RegistryResult::kSuccess);
    EXPECT_EQ(names, (std::vector<std::string>{"B", "B2"}));
    ASSERT_EQ(registry.EnumSubKeys(kUser, "", names), RegistryResult::kSuccess);
    EXPECT_EQ(names, std::vector<std::string>{"Software"});
    EXPECT_EQ(registry.EnumSubKeys(kUser, "Software\\Nothing", names), RegistryResult::kFileNotFound);

    EXPECT_EQ(registry.DeleteKey(kUser, "Software\\A\\B"), RegistryResult::kAccessDenied);
    EXPECT_EQ(registry.DeleteKey(kUser, "Software\\A\\B\\C"), RegistryResult::kSuccess);
    EXPECT_EQ(registry.DeleteKey(kUser, "Software\\A\\B"), RegistryResult::kSuccess);
    EXPECT_EQ(registry.DeleteKey(kUser, "Software\\A\\B"), RegistryResult::kFileNotFound);
    EXPECT_TRUE(registry.KeyExists(kUser, "Software\\A\\B2"));
    EXPECT_TRUE(registry.KeyExists(kUser, "Software\\A B"));
}

TEST(Registry, UnwritableStoreReportsTheFault)
{
    TempDir dir;
    dir.Write("file", "x");
    CRegistry registry(dir.File("file") + "/sub/registry.ini");
    EXPECT_EQ(registry.CreateKey(kUser, "Software\\A"), RegistryResult::kWriteFault);
    EXPECT_FALSE(registry.KeyExists(kUser, "Software\\A"));
}
