/*
 * Tests the date arithmetic behind collection dates and the run helpers. It covers the Easter
 * date, counting target days past weekends and holidays, joining remittance lines, mapping
 * two-digit keys to purpose codes, and message-id prefixes that stay unique within a run and,
 * through the application profile, across runs.
 */
#include <gtest/gtest.h>

#include <set>

#include "conversion/CollectionCalendar.h"
#include "conversion/RemittanceText.h"
#include "conversion/RunConversion.h"
#include "conversion/SepaGrouping.h"
#include "settings/AppProfile.h"
#include "support/TestSupport.h"

TEST(EasterSunday, IncludingBothExceptions)
{
    struct Case { int year, month, day; };
    // 1981 and 1954 are the two years where the plain formula gives a date one week too late and
    // has to be pulled back. The other years are ordinary dates spread over March and April.
    const Case kCases[] = {
        {2025, 4, 20}, {2024, 3, 31}, {2026, 4, 5}, {2019, 4, 21}, {2008, 3, 23},
        {1981, 4, 19},   // d = 29, e = 6
        {1954, 4, 18},   // d = 28, e = 6, a >= 11
        {2049, 4, 18}, {2285, 3, 22}, {2038, 4, 25},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(EasterSunday(c.year), DateTime(c.year, c.month, c.day)) << c.year;
}

// Counting five target days from Thursday 17 April skips the holidays and the weekend, giving 22,
// 23, 24, 25 and then 28 April, with the time of day kept.
TEST(AddTargetDays, SkipsWeekendsAndHolidays)
{
    // Good Friday and Easter Monday 2025 fall on 18 and 21 April.
    EXPECT_EQ(AddTargetDays(DateTime(2025, 4, 17, 9, 30), 5), DateTime(2025, 4, 28, 9, 30));
    // With these arguments the earliest collection lies two target days ahead, while the next case
    // lies only one ahead.
    EXPECT_EQ(EarliestCollectionDate(DateTime(2025, 4, 17, 9, 30), DebitClass::Recurring, false),
              DateTime(2025, 4, 23, 9, 30));
    EXPECT_EQ(EarliestCollectionDate(DateTime(2025, 4, 17, 9, 30), DebitClass::FirstOrOneOff, true),
              DateTime(2025, 4, 22, 9, 30));
    // Christmas Day, Boxing Day and the weekend are passed over, so one target day from Christmas
    // Eve 2026 lands on Monday 28.
    EXPECT_EQ(EarliestCollectionDate(DateTime(2026, 12, 24, 8), DebitClass::FirstOrOneOff, true),
              DateTime(2026, 12, 28, 8));
    EXPECT_EQ(AddTargetDays(DateTime(2025, 12, 31), 1), DateTime(2026, 1, 2));
    EXPECT_EQ(AddTargetDays(DateTime(2025, 4, 30), 1), DateTime(2025, 5, 2));
    // Zero days returns the start unchanged, even though it is a Saturday.
    EXPECT_EQ(AddTargetDays(DateTime(2025, 4, 19), 0), DateTime(2025, 4, 19));
}

TEST(RunHelpers, RemittancePurposeAndPrefixes)
{
    // Trailing spaces are cut, empty lines are dropped, lines are joined by one space, and the
    // result is capped at 140 characters (100 + 1 + 39).
    EXPECT_EQ(JoinRemittanceLines({"ABC   ", "DEF"}), "ABC DEF");
    EXPECT_EQ(JoinRemittanceLines({"", "X "}), "X");
    EXPECT_EQ(JoinRemittanceLines({std::string(100, 'a'), std::string(100, 'b')}),
              std::string(100, 'a') + " " + std::string(39, 'b'));
    EXPECT_EQ(PurposeCode("53"), "SALA");
    EXPECT_EQ(PurposeCode("56"), "GOVT");
    EXPECT_EQ(PurposeCode("69"), "CHAR");
    EXPECT_EQ(PurposeCode("54"), "CBFF");
    EXPECT_EQ(PurposeCode("51"), "");

    // used gathers every prefix made in this run. A taken prefix moves on by one second, so the
    // second call at 09:30:59 gives 09:31:00, which is then taken and pushes 09:31:00 on to
    // 09:31:01.
    std::set<std::string> used;
    DateTime time(2024, 1, 31, 9, 30, 59);
    EXPECT_EQ(MakeIdPrefix(time, used), "DTCV20240131093059");
    EXPECT_EQ(MakeIdPrefix(time, used), "DTCV20240131093100");
    EXPECT_EQ(MakeIdPrefix(DateTime(2024, 1, 31, 9, 31, 0), used), "DTCV20240131093101");
}

TEST(IdPrefix, RunsOfOneUserNeverShareAPrefix)
{
    TempDir dir;
    const std::string earlier = ApplicationProfile().Path();
    BindApplicationProfile(dir.File("Orbelin.conf"));
    const DateTime time(2024, 1, 31, 9, 30, 59);
    struct Case {
        DateTime clock;
        const char* prefix;
    };
    // Each run starts with its own set, as each run of the program does.
    const Case kCases[] = {
        {time, "DTCV20240131093059"},
        {time, "DTCV20240131093100"},                             // same second, pinned clock
        {DateTime(2024, 1, 30, 8, 0, 0), "DTCV20240131093101"},   // clock set back
        {DateTime(2024, 2, 1, 0, 0, 0), "DTCV20240201000000"},    // later: the clock's own
    };
    // The profile keeps the last reserved prefix, and a new one is never at or below it. A pinned
    // or set-back clock yields the stored value plus one second, while a later clock yields its
    // own time.
    for (const auto& c : kCases) {
        std::set<std::string> run;
        EXPECT_EQ(ReserveIdPrefix(c.clock, run), c.prefix);
        EXPECT_EQ(ApplicationProfile().GetProfileString("SETTINGS", "MSGIDPREFIX"), c.prefix);
    }
    // A hand-edited value that is no prefix is passed over.
    ASSERT_TRUE(ApplicationProfile().WriteProfileString("SETTINGS", "MSGIDPREFIX", "DTCV2024x"));
    std::set<std::string> run;
    EXPECT_EQ(ReserveIdPrefix(time, run), "DTCV20240131093059");
    BindApplicationProfile(earlier);
}

// A profile that cannot be written cannot carry the prefix to the next run: two runs at the
// same pinned moment must still differ.
TEST(IdPrefix, RunsWithoutAWritableProfileNeverShareAPrefix)
{
    TempDir dir;
    dir.Write("plain-file", "");
    const std::string earlier = ApplicationProfile().Path();
    const DateTime time(2024, 1, 31, 9, 30, 59);
    // The first path lies under a plain file, so its folder cannot be made, and the second binds
    // no profile.
    const std::string kProfiles[] = {dir.File("plain-file") + "/Orbelin.conf", ""};
    for (const std::string& profile : kProfiles) {
        SCOPED_TRACE("profile \"" + profile + "\"");
        BindApplicationProfile(profile);
        std::set<std::string> first, second;
        const std::string one = ReserveIdPrefix(time, first);
        const std::string other = ReserveIdPrefix(time, second);
        EXPECT_NE(one, other);
        for (const std::string& prefix : {one, other}) {
            // Eight characters drawn from digits and capital letters follow the clock's 18 to tell
            // the two runs apart.
            EXPECT_EQ(prefix.size(), 26u) << prefix;
            EXPECT_EQ(prefix.substr(0, 18), "DTCV20240131093059");
            EXPECT_EQ(prefix.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", 4), std::string::npos);
        }
        EXPECT_EQ(first.count(one), 1u);
    }
    BindApplicationProfile(earlier);
}
