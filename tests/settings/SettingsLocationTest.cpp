#include <gtest/gtest.h>

#include <filesystem>

#include "settings/PrivateProfile.h"
#include "settings/SettingsLocation.h"
#include "support/TestSupport.h"
#include "ui/CHvException.h"

namespace fs = std::filesystem;

namespace {

const std::string kOldContent = "[50010517]\r\nBIC=INGDDEFFXXX\r\n";

// A common application-data folder with the old editions' folders as given.
struct CommonFolder {
    TempDir dir;
    std::string Path() const { return dir.Path().string(); }
    std::string At(const std::string& relative) const { return (dir.Path() / relative).string(); }
    void Put(const std::string& relative, const std::string& content) const
    {
        fs::create_directories(fs::path(At(relative)).parent_path());
        dir.Write(relative, content);
    }
};

}  // namespace

TEST(SettleSettingsFolder, MovesTheOldEditionsFile)
{
    CommonFolder common;
    common.Put("Tovanek Brask/Orbelin/Orbelin.INI", kOldContent);
    EXPECT_EQ(SettleSettingsFolder(common.Path()), common.At("Halvoric/Orbelin"));
    EXPECT_EQ(ReadFileText(common.At("Halvoric/Orbelin/Orbelin.INI")), kOldContent);
    EXPECT_FALSE(fs::exists(common.At("Tovanek Brask")));   // emptied folder and parent removed
    EXPECT_EQ(std::distance(fs::directory_iterator(common.At("Halvoric/Orbelin")), fs::directory_iterator()), 1);
}

TEST(SettleSettingsFolder, TakesOnlyTheTovanekFileWhenBothExist)
{
    CommonFolder common;
    common.Put("Tovanek Brask/Orbelin/Orbelin.INI", kOldContent);
    common.Put("Tovanek Brask/Other/readme.txt", "x");   // keeps the parent
    common.Put("Ulmacor/Orbelin/Orbelin.INI", "[ulmacor]\n");
    ASSERT_EQ(SettleSettingsFolder(common.Path()), common.At("Halvoric/Orbelin"));
    EXPECT_EQ(ReadFileText(common.At("Halvoric/Orbelin/Orbelin.INI")), kOldContent);
    EXPECT_FALSE(fs::exists(common.At("Tovanek Brask/Orbelin")));
    EXPECT_TRUE(fs::exists(common.At("Tovanek Brask/Other/readme.txt")));
    EXPECT_EQ(ReadFileText(common.At("Ulmacor/Orbelin/Orbelin.INI")), "[ulmacor]\n");
}

TEST(SettleSettingsFolder, UlmacorFileWhenItIsTheOnlyOne)
{
    CommonFolder common;
    common.Put("Ulmacor/Orbelin/Orbelin.INI", kOldContent);
    common.Put("Ulmacor/Orbelin/FORMAT.INI", "[PARSER]\n");   // folder not empty: stays
    ASSERT_EQ(SettleSettingsFolder(common.Path()), common.At("Halvoric/Orbelin"));
    EXPECT_EQ(ReadFileText(common.At("Halvoric/Orbelin/Orbelin.INI")), kOldContent);
    EXPECT_FALSE(fs::exists(common.At("Ulmacor/Orbelin/Orbelin.INI")));
    EXPECT_TRUE(fs::exists(common.At("Ulmacor/Orbelin/FORMAT.INI")));
}

TEST(SettleSettingsFolder, ExistingFolderTakesNothingOver)
{
    CommonFolder common;
    common.Put("Tovanek Brask/Orbelin/Orbelin.INI", kOldContent);
    fs::create_directories(common.At("Halvoric/Orbelin"));
    EXPECT_EQ(SettleSettingsFolder(common.Path()), common.At("Halvoric/Orbelin"));
    EXPECT_FALSE(fs::exists(common.At("Halvoric/Orbelin/Orbelin.INI")));
    EXPECT_EQ(ReadFileText(common.At("Tovanek Brask/Orbelin/Orbelin.INI")), kOldContent);
}

TEST(SettleSettingsFolder, FailedCopyLeavesTheOldFile)
{
    CommonFolder common;
    // Something named like the old file that cannot be read as one.
    fs::create_directories(common.At("Tovanek Brask/Orbelin/Orbelin.INI"));
    EXPECT_EQ(SettleSettingsFolder(common.Path()), common.At("Halvoric/Orbelin"));
    EXPECT_TRUE(fs::is_directory(common.At("Tovanek Brask/Orbelin/Orbelin.INI")));
    EXPECT_TRUE(fs::is_empty(common.At("Halvoric/Orbelin")));
}

TEST(SettleSettingsFolder, NoFolderWhenItCannotBeMade)
{
    CommonFolder common;
    common.Put("blocked", "a file");
    common.Put("blocked2/Halvoric", "a file where the folder belongs");
    EXPECT_EQ(SettleSettingsFolder(""), "");
    EXPECT_EQ(SettleSettingsFolder(common.At("missing/deeper")), "");
    EXPECT_EQ(SettleSettingsFolder(common.At("blocked")), "");
    EXPECT_EQ(SettleSettingsFolder(common.At("blocked2")), "");
}

TEST(LocateSettingsFile, SettingsFolderProgramFolderOrUserFolder)
{
    TempDir dir;
    dir.Write("file", "x");
    fs::create_directories(dir.Path() / "shared");
    fs::create_directories(dir.Path() / "program");
    SettingsPlaces places;
    places.programFolder = dir.File("program") + "/";
    places.userDataFolder = dir.File("user");

    SettingsLocation shared = LocateSettingsFile(dir.File("shared"), places);
    EXPECT_EQ(shared.settingsFilePath, dir.File("shared") + "/Orbelin.INI");
    EXPECT_EQ(shared.formatIniPath, dir.File("shared") + "/FORMAT.INI");
    EXPECT_FALSE(shared.userFallback);

    SettingsLocation program = LocateSettingsFile("", places);
    EXPECT_EQ(program.settingsFilePath, dir.File("program") + "/Orbelin.INI");
    EXPECT_EQ(program.settingsFolder, "");

    // A program folder nobody can write to (here: one that cannot exist).
    places.programFolder = dir.File("file") + "/bin/";
    SettingsLocation user = LocateSettingsFile("", places);
    EXPECT_TRUE(user.userFallback);
    EXPECT_EQ(user.settingsFilePath, dir.File("user") + "/Halvoric/Orbelin/Orbelin.INI");
    EXPECT_EQ(user.formatIniPath, dir.File("user") + "/Halvoric/Orbelin/FORMAT.INI");
    EXPECT_TRUE(WritePrivateProfileString("CREDIT", "Party", "DE98ZZZ09999999999", user.settingsFilePath));

    // Program folder unknown: never a file relative to the working folder.
    places.programFolder.clear();
    EXPECT_EQ(LocateSettingsFile("", places).settingsFilePath, user.settingsFilePath);

    EXPECT_EQ(shared.place, SettingsPlace::Common);
    EXPECT_EQ(program.place, SettingsPlace::Program);
    EXPECT_EQ(user.place, SettingsPlace::User);
}

TEST(LocateSettingsFile, InstalledProgramNeverWritesBesideItself)
{
    TempDir dir;
    fs::create_directories(dir.Path() / "usr/bin");
    fs::create_directories(dir.Path() / "usr/share/orbelin");
    fs::create_directories(dir.Path() / "build/src");
    EXPECT_TRUE(IsInstalledProgramFolder(dir.File("usr/bin") + "/"));
    EXPECT_FALSE(IsInstalledProgramFolder(dir.File("build/src") + "/"));
    EXPECT_FALSE(IsInstalledProgramFolder(""));

    SettingsPlaces places;
    places.programFolder = dir.File("usr/bin") + "/";   // writable, as under ~/.local/bin
    places.userDataFolder = dir.File("data");
    places.installed = true;
    SettingsLocation location = LocateSettingsFile("", places);
    EXPECT_EQ(location.place, SettingsPlace::User);
    EXPECT_EQ(location.settingsFilePath, dir.File("data") + "/Halvoric/Orbelin/Orbelin.INI");

    // A shared folder that exists is still taken, installed or not.
    fs::create_directories(dir.Path() / "common");
    EXPECT_EQ(LocateSettingsFile(dir.File("common"), places).place, SettingsPlace::Common);

    // No user folder either: no settings file at all rather than one in the program's folder.
    places.userDataFolder.clear();
    location = LocateSettingsFile("", places);
    EXPECT_EQ(location.settingsFilePath, "");
    EXPECT_EQ(location.formatIniPath, "");
    EXPECT_TRUE(fs::is_empty(dir.Path() / "usr/bin"));
}

TEST(SettleSettingsAtStartUp, SettlesPathsAndTakesOverTheProfile)
{
    TempDir dir;
    SettingsPlaces places;
    places.commonFolder = dir.File("common");
    fs::create_directories(places.commonFolder + "/Tovanek Brask/Orbelin");
    dir.Write("common/Tovanek Brask/Orbelin/Orbelin.INI", kOldContent);
    places.programFolder = dir.File("program") + "/";
    CRegistry registry(dir.File("registry.ini"));
    ASSERT_EQ(registry.CreateKey(RegistryRoot::CurrentUser, "Software\\Ulmacor Brask\\Orbelin\\SETTINGS"), 0);
    registry.SetValue(RegistryRoot::CurrentUser, "Software\\Ulmacor Brask\\Orbelin\\SETTINGS",
                      RegistryValue::Dword("FORMAT", 1));
    registry.SetValue(RegistryRoot::CurrentUser, "Software\\Ulmacor Brask\\Orbelin\\SETTINGS",
                      RegistryValue::String("XMLPATH", std::string("/data/sepa\0", 11)));
    CAppProfile profile(dir.File("config/Orbelin.conf"));

    SettingsLocation location = SettleSettingsAtStartUp(places, &registry, profile);
    EXPECT_EQ(location.settingsFilePath, dir.File("common") + "/Halvoric/Orbelin/Orbelin.INI");
    EXPECT_EQ(SettingsFilePath(), location.settingsFilePath);
    EXPECT_EQ(FormatIniPath(), dir.File("common") + "/Halvoric/Orbelin/FORMAT.INI");
    EXPECT_EQ(GetPrivateProfileString("50010517", "BIC", "", SettingsFilePath()), "INGDDEFFXXX");
    EXPECT_FALSE(registry.KeyExists(RegistryRoot::CurrentUser, "Software\\Ulmacor Brask\\Orbelin"));
    EXPECT_EQ(profile.GetDeliveryForm(), 1);
    EXPECT_EQ(profile.GetOutputFolder(), "/data/sepa");

    // The profile file exists now: a later start leaves it alone.
    profile.SetDeliveryForm(DeliveryForm::Standard);
    EXPECT_EQ(ImportRegistryProfile(registry, profile), 0);
    EXPECT_EQ(profile.GetDeliveryForm(), 2);

    // An explicit folder wins and nothing is decided; it must exist (a share not mounted, a typo),
    // and is never made.
    places.overrideFolder = dir.File("override");
    const SettingsLocation before = location;
    EXPECT_THROW(SettleSettingsAtStartUp(places, &registry, profile), CHvException);
    EXPECT_FALSE(fs::exists(dir.File("override")));
    EXPECT_EQ(SettingsFilePath(), before.settingsFilePath);
    fs::create_directory(dir.File("override"));
    location = SettleSettingsAtStartUp(places, &registry, profile);
    EXPECT_EQ(location.settingsFilePath, dir.File("override") + "/Orbelin.INI");
    EXPECT_EQ(SettingsFilePath(), dir.File("override") + "/Orbelin.INI");
    SetSettingsLocation({});
    EXPECT_EQ(SettingsFilePath(), "");
}
