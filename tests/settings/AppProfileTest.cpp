#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "settings/AppProfile.h"
#include "support/TestSupport.h"

TEST(AppProfile, DefaultsWhenNothingIsStored)
{
    TempDir dir;
    const CAppProfile profile(dir.File("none/Orbelin.conf"));
    EXPECT_EQ(profile.GetOutputFolder(), "");
    EXPECT_EQ(profile.GetMandateFile(), "");
    EXPECT_EQ(profile.GetDeliveryForm(), 2);
    EXPECT_FALSE(profile.GetUseFirstRemittanceLine());
    EXPECT_TRUE(profile.GetOnlineUpdate());
    EXPECT_TRUE(profile.GetHashWithoutCr());
    EXPECT_EQ(profile.GetProfileInt("SETTINGS", "UNKNOWN", -3), -3);
}

TEST(AppProfile, StoresEveryOptionAndCreatesItsFolder)
{
    TempDir dir;
    CAppProfile profile(dir.File("Halvoric/Orbelin/Orbelin.conf"));
    ASSERT_TRUE(profile.SetOutputFolder("/home/anna/SEPA Dateien"));
    ASSERT_TRUE(profile.SetMandateFile("/home/anna/mandate.csv"));
    ASSERT_TRUE(profile.SetDeliveryForm(DeliveryForm::FinTs));
    ASSERT_TRUE(profile.SetUseFirstRemittanceLine(true));
    ASSERT_TRUE(profile.SetOnlineUpdate(false));
    const CAppProfile reread(profile.Path());
    EXPECT_EQ(reread.GetOutputFolder(), "/home/anna/SEPA Dateien");
    EXPECT_EQ(reread.GetMandateFile(), "/home/anna/mandate.csv");
    EXPECT_EQ(reread.GetDeliveryForm(), 0);
    EXPECT_TRUE(reread.GetUseFirstRemittanceLine());
    EXPECT_FALSE(reread.GetOnlineUpdate());
    EXPECT_NE(ReadFileText(profile.Path()).find("[SETTINGS]"), std::string::npos);
}

TEST(AppProfile, IntegersMustBeWholeNumbers)
{
    TempDir dir;
    dir.Write("p.conf",
              "[settings]\nformat=abc\nusevwz=1x\nupdate=99999999999\nXmlPath=  /out  \n"
              "[SepaCont]\nNoCrLf = 0\n");
    const CAppProfile profile(dir.File("p.conf"));
    EXPECT_EQ(profile.GetDeliveryForm(), 2);
    EXPECT_FALSE(profile.GetUseFirstRemittanceLine());
    EXPECT_TRUE(profile.GetOnlineUpdate());
    EXPECT_FALSE(profile.GetHashWithoutCr());
    EXPECT_EQ(profile.GetOutputFolder(), "/out");
    EXPECT_EQ(profile.GetProfileInt("SEPACONT", "NOCRLF", 5), 0);
}

TEST(AppProfile, DeliveryFormShownAtDialogStart)
{
    struct Case { int stored; DeliveryForm shown; };
    const Case kCases[] = {
        {0, DeliveryForm::Standard}, {1, DeliveryForm::Container},
        {2, DeliveryForm::Standard}, {7, DeliveryForm::Standard}, {-1, DeliveryForm::Standard},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(DeliveryFormAtDialogStart(c.stored), c.shown);
    }
}

TEST(AppProfile, LivesInTheUsersConfigurationFolder)
{
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string savedValue = saved ? saved : "";
    setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(CAppProfile::DefaultPath(), "/tmp/cfg/Halvoric/Orbelin/Orbelin.conf");
    setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    setenv("HOME", std::getenv("HOME") ? std::getenv("HOME") : "/root", 1);
    EXPECT_EQ(CAppProfile::DefaultPath(), std::string(std::getenv("HOME")) + "/.config/Halvoric/Orbelin/Orbelin.conf");
    if (saved)
        setenv("XDG_CONFIG_HOME", savedValue.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");

    TempDir dir;
    BindApplicationProfile(dir.File("bound.conf"));
    CAppProfile& bound = ApplicationProfile();
    ASSERT_TRUE(bound.SetOnlineUpdate(false));
    BindApplicationProfile(dir.File("other.conf"));
    EXPECT_TRUE(bound.GetOnlineUpdate());   // same object, now reading the other file
    EXPECT_EQ(&bound, &ApplicationProfile());
}
