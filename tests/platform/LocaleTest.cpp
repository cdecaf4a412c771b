#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

#include "platform/Locale.h"
#include "support/TestSupport.h"

namespace {

// Sets locale variables for one test and restores the previous values afterwards.
class LocaleEnvironment : public ::testing::Test {
protected:
    void Set(const char* name, const char* value)
    {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    void ClearAll()
    {
        for (const char* name : {"LC_ALL", "LC_NUMERIC", "LC_MONETARY", "LC_TIME", "LANG"})
            Set(name, nullptr);
    }
    void TearDown() override
    {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

    // Compiles a locale from the system's locale sources into dir; false when the system
    // has no localedef or no sources.
    static bool CompileLocale(const TempDir& dir, const std::string& name, const std::string& source)
    {
        if (!std::filesystem::exists("/usr/share/i18n/locales/" + source))
            return false;
        const std::string command = "localedef -i " + source + " -f UTF-8 --no-archive " +
                                    dir.File(name) + " >/dev/null 2>&1";
        std::system(command.c_str());   // warnings give a non-zero code; the folder tells
        return std::filesystem::exists(dir.File(name) + "/LC_NUMERIC");
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace

TEST_F(LocaleEnvironment, NoUserLocaleGivesTheGermanFallbacks)
{
    const LocaleFormat fallback;
    for (const char* lang : {static_cast<const char*>(nullptr), "C", "POSIX", "C.UTF-8", "xx_XX.UTF-8"}) {
        SCOPED_TRACE(lang ? lang : "(unset)");
        ClearAll();
        Set("LANG", lang);
        const LocaleFormat format = LoadUserLocaleFormat();
        EXPECT_EQ(format.decimalSeparator, ",");
        EXPECT_EQ(format.thousandsSeparator, ".");
        EXPECT_EQ(format.grouping, 3);
        EXPECT_EQ(format.currency.symbol, fallback.currency.symbol);
        EXPECT_EQ(format.shortDatePattern, "dd.MM.yyyy");
        EXPECT_EQ(format.dateSeparator, ".");
    }
}

TEST_F(LocaleEnvironment, ReadsTheUsersLocale)
{
    TempDir dir;
    if (!CompileLocale(dir, "en_US.UTF-8", "en_US"))
        GTEST_SKIP() << "localedef or the locale sources are missing";
    ClearAll();
    Set("LOCPATH", dir.Path().c_str());

    Set("LANG", "en_US.UTF-8");
    LocaleFormat format = LoadUserLocaleFormat();
    EXPECT_EQ(format.decimalSeparator, ".");
    EXPECT_EQ(format.thousandsSeparator, ",");
    EXPECT_EQ(format.grouping, 3);
    EXPECT_EQ(format.currency.symbol, "$");
    EXPECT_TRUE(format.currency.symbolFirst);
    EXPECT_EQ(format.shortDatePattern, "MM/dd/yyyy");
    EXPECT_EQ(format.dateSeparator, "/");

    // LC_ALL outranks LANG: the C locale chosen there means the fallbacks.
    Set("LC_ALL", "C");
    format = LoadUserLocaleFormat();
    EXPECT_EQ(format.decimalSeparator, ",");
    EXPECT_EQ(format.shortDatePattern, "dd.MM.yyyy");

    // A category variable outranks LANG for its category only.
    Set("LC_ALL", nullptr);
    Set("LANG", "C");
    Set("LC_TIME", "en_US.UTF-8");
    format = LoadUserLocaleFormat();
    EXPECT_EQ(format.decimalSeparator, ",");
    EXPECT_EQ(format.currency.symbol, "€");
    EXPECT_EQ(format.shortDatePattern, "MM/dd/yyyy");
}

TEST(Locale, DatePatternFromCFormat)
{
    struct Case { const char* cFormat; bool ok; const char* pattern; const char* separator; };
    const Case kCases[] = {
        {"%d.%m.%Y", true, "dd.MM.yyyy", "."},
        {"%m/%d/%Y", true, "MM/dd/yyyy", "/"},
        {"%d/%m/%y", true, "dd/MM/yy", "/"},
        {"%Y-%m-%d", true, "yyyy-MM-dd", "-"},
        {"%F", true, "yyyy-MM-dd", "-"},
        {"%D", true, "MM/dd/yy", "/"},
        {"%e.%m.%Y", true, "d.MM.yyyy", "."},
        {"%Y\xE5\xB9\xB4%m", true, "yyyy\xE5\xB9\xB4MM", "\xE5"},   // odd but harmless
        {"%A %d %B", false, "", ""},
        {"%d%m%Y", false, "", ""},
        {"", false, "", ""},
        {"%d.%m.%", false, "", ""},
        {"d.%m", false, "", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.cFormat);
        std::string pattern = "unchanged", separator = "unchanged";
        EXPECT_EQ(DatePatternFromCFormat(c.cFormat, pattern, separator), c.ok);
        EXPECT_EQ(pattern, c.ok ? c.pattern : "unchanged");
        EXPECT_EQ(separator, c.ok ? c.separator : "unchanged");
    }
}
