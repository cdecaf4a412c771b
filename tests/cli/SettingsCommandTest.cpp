#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "support/TestSupport.h"

TEST(SettingsCommand, ReportsTheSettledPlacesAndOptions)
{
    TempDir dir;
    std::filesystem::create_directories(dir.Path() / "common/Ulmacor/Orbelin");
    dir.Write("common/Ulmacor/Orbelin/Orbelin.INI", "[CREDIT]\nX=Y\n");
    std::filesystem::create_directories(dir.Path() / "config/Halvoric/Orbelin");
    dir.Write("config/Halvoric/Orbelin/Orbelin.conf", "[SETTINGS]\nFORMAT=1\nXMLPATH=/out\n");
    const std::vector<std::string> environment = {
        "ORBELIN_COMMON_APPDATA=" + dir.File("common"), "XDG_CONFIG_HOME=" + dir.File("config"),
        "XDG_DATA_HOME=" + dir.File("data"), "ORBELIN_REGISTRY_FILE=" + dir.File("registry.ini"),
    };
    CliResult result = RunCli({"settings", "--json"}, "", environment);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    auto document = nlohmann::json::parse(result.out);
    EXPECT_EQ(document["settingsFolder"], dir.File("common") + "/Halvoric/Orbelin");
    EXPECT_EQ(document["settingsFile"], dir.File("common") + "/Halvoric/Orbelin/Orbelin.INI");
    EXPECT_EQ(document["userFallback"], false);
    EXPECT_EQ(document["settingsPlace"], "common");
    EXPECT_EQ(document["options"]["FORMAT"], 1);
    EXPECT_EQ(document["options"]["XMLPATH"], "/out");
    EXPECT_EQ(document["options"]["UPDATE"], 1);
    EXPECT_EQ(ReadFileText(dir.File("common") + "/Halvoric/Orbelin/Orbelin.INI"), "[CREDIT]\nX=Y\n");

    // An explicit settings folder is used as given; one that does not exist is an error.
    auto overridden = environment;
    overridden.push_back("ORBELIN_SETTINGS_DIR=" + dir.File("mine"));
    result = RunCli({"settings"}, "", overridden);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "Der Einstellungsordner " + dir.File("mine") +
                              " (ORBELIN_SETTINGS_DIR) existiert nicht oder ist kein Ordner. Bitte legen Sie ihn "
                              "an oder korrigieren Sie den Namen.\n");
    EXPECT_FALSE(std::filesystem::exists(dir.File("mine")));
    std::filesystem::create_directories(dir.File("mine"));
    result = RunCli({"settings"}, "", overridden);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("Einstellungsdatei:\t" + dir.File("mine") + "/Orbelin.INI\n"), std::string::npos);
    EXPECT_NE(result.out.find("Ablage:\tOrdner aus ORBELIN_SETTINGS_DIR\n"), std::string::npos);
}
