/*
 * Checks that ToUtc turns a local DateTime into UTC using the process time zone set through the TZ
 * variable. It covers central European winter and summer time, both changes of offset, invalid
 * values and zones elsewhere. The fixture sets Europe/Berlin before and after each test, so a test
 * that switches zones leaves none of them behind for the next.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "sepa/ToUtc.h"

namespace {

class ToUtcTest : public ::testing::Test {
protected:
    void SetUp() override { SetZone("Europe/Berlin"); }
    void TearDown() override { SetZone("Europe/Berlin"); }
    static void SetZone(const char* zone)
    {
        // Overwrite 1 replaces any existing TZ, and tzset makes the C library read it again, so
        // later local-time conversions see the new zone.
        setenv("TZ", zone, 1);
        tzset();
    }
};

}  // namespace

TEST_F(ToUtcTest, CentralEuropeanWinterSummerAndTransitions)
{
    struct Case { DateTime local, utc; const char* why; };
    // Berlin is one hour ahead in winter and two in summer. The skipped hour on 31 March is taken
    // as daylight time: 2:30 gives 0:30. In the repeated hour on 27 October the daylight
    // occurrence is chosen, so 2:30 gives 0:30, while 3:00 counts as standard time and gives 2:00.
    const Case kCases[] = {
        {DateTime(2024, 1, 31, 9, 30, 0), DateTime(2024, 1, 31, 8, 30, 0), "winter"},
        {DateTime(2024, 7, 15, 9, 30, 0), DateTime(2024, 7, 15, 7, 30, 0), "summer"},
        {DateTime(2024, 1, 1, 0, 30, 0), DateTime(2023, 12, 31, 23, 30, 0), "previous year"},
        {DateTime(2024, 3, 31, 1, 59, 59), DateTime(2024, 3, 31, 0, 59, 59), "before spring change"},
        {DateTime(2024, 3, 31, 2, 30, 0), DateTime(2024, 3, 31, 0, 30, 0), "skipped hour: daylight"},
        {DateTime(2024, 3, 31, 3, 0, 0), DateTime(2024, 3, 31, 1, 0, 0), "after spring change"},
        {DateTime(2024, 10, 27, 1, 59, 59), DateTime(2024, 10, 26, 23, 59, 59), "before autumn change"},
        {DateTime(2024, 10, 27, 2, 30, 0), DateTime(2024, 10, 27, 0, 30, 0), "repeated hour: daylight"},
        {DateTime(2024, 10, 27, 2, 59, 59), DateTime(2024, 10, 27, 0, 59, 59), "end of repeated hour"},
        {DateTime(2024, 10, 27, 3, 0, 0), DateTime(2024, 10, 27, 2, 0, 0), "standard time again"},
        {DateTime(2023, 3, 26, 2, 0, 0), DateTime(2023, 3, 26, 0, 0, 0), "other year's change"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ToUtc(c.local).Format("%Y-%m-%dT%H:%M:%SZ"), c.utc.Format("%Y-%m-%dT%H:%M:%SZ"));
    }
}

TEST_F(ToUtcTest, InvalidValuesAndOtherZones)
{
    DateTime unset;
    // Status passes straight through: a default-constructed value stays Invalid and a null one
    // stays Null.
    EXPECT_EQ(ToUtc(unset).GetStatus(), DateTime::Status::Invalid);
    EXPECT_EQ(ToUtc(DateTime::Null()).GetStatus(), DateTime::Status::Null);

    SetZone("UTC");
    EXPECT_EQ(ToUtc(DateTime(2024, 7, 15, 9, 30, 0)), DateTime(2024, 7, 15, 9, 30, 0));
    SetZone("America/New_York");
    // New York in January is five hours behind UTC: 9:30 becomes 14:30.
    EXPECT_EQ(ToUtc(DateTime(2024, 1, 31, 9, 30, 0)), DateTime(2024, 1, 31, 14, 30, 0));
    SetZone("Australia/Sydney");   // daylight time in January
    EXPECT_EQ(ToUtc(DateTime(2024, 1, 31, 9, 30, 0)), DateTime(2024, 1, 30, 22, 30, 0));
}
