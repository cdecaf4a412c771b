#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dta/Amount.h"
#include "dta/DateTime.h"
#include "dta/OwningArray.h"
#include "ui/IProgress.h"

TEST(Amount, XmlTextRoundsToCentsWithFullStop)
{
    struct Case { long long units; const char* text; };
    const Case kCases[] = {
        {12345000, "1234.50"}, {0, "0.00"}, {1, "0.00"}, {50, "0.01"},
        {-12345000, "-1234.50"}, {99999999999990000LL, "9999999999999.00"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.units);
        EXPECT_EQ(Amount::FromUnits(c.units).ToXmlText(), c.text);
    }
    EXPECT_EQ(Amount::FromCents(123456).WholeUnits(), 1234);
    EXPECT_FALSE((Amount::FromCents(1) + Amount::Invalid()).IsValid());
}

TEST(DateTime, CalendarArithmetic)
{
    EXPECT_FALSE(DateTime(2023, 2, 29).IsValid());
    EXPECT_TRUE(DateTime(2024, 2, 29).IsValid());
    EXPECT_EQ(DateTime(2024, 2, 28).AddDays(1), DateTime(2024, 2, 29));
    EXPECT_EQ(DateTime(2023, 12, 31, 23, 59, 59).AddSeconds(1), DateTime(2024, 1, 1));
    EXPECT_EQ(DateTime(2024, 1, 31).DayOfWeek(), 4);   // a Wednesday
    EXPECT_EQ(DateTime(2024, 1, 31, 9, 30, 0).Format("%Y%m%d%H%M%S"), "20240131093000");
    EXPECT_EQ(DateTime(2024, 1, 31, 9, 30, 0).DatePart(), DateTime(2024, 1, 31));
}

TEST(DateTime, InvalidValuesNeverCompareByTime)
{
    DateTime invalid;
    DateTime date(2002, 1, 1);
    EXPECT_FALSE(invalid > DateTime(2001, 12, 31, 23, 59, 59));
    EXPECT_FALSE(invalid < date);
    EXPECT_TRUE(date > DateTime(2001, 12, 31, 23, 59, 59));
    EXPECT_NE(invalid, DateTime::Null());
}

// The fields are stored narrow: the widest valid values come back whole, and a field too wide to
// store never turns an invalid value into a valid one.
TEST(DateTime, FieldsStoredNarrow)
{
    const DateTime last(9999, 12, 31, 23, 59, 59);
    EXPECT_EQ(last.Format("%Y-%m-%d %H:%M:%S"), "9999-12-31 23:59:59");
    for (const DateTime& wide : {DateTime(2024, 257, 1), DateTime(67536, 1, 1), DateTime(2024, 1, 1, 280)}) {
        EXPECT_FALSE(wide.IsValid());
        EXPECT_FALSE(wide.AddDays(1).IsValid());
    }
    EXPECT_EQ(DateTime(2024, 300, 1).Month(), 127);
}

TEST(ProgressPercent, WrapsPastTheEnd)
{
    EXPECT_EQ(ProgressPercent(150, 200), 75);
    EXPECT_EQ(ProgressPercent(200, 200), 100);
    EXPECT_EQ(ProgressPercent(250, 200), 25);
}

TEST(OwningArray, RemoveIfKeepsOrderAndDeletesTheRemoved)
{
    struct Counted {
        Counted(int v, std::vector<int>* d) : value(v), deleted(d) {}
        Counted(const Counted&) = delete;
        Counted& operator=(const Counted&) = delete;
        ~Counted() { deleted->push_back(value); }
        int value;
        std::vector<int>* deleted;
    };
    // Every pattern of removal over five elements: none, all, runs at either end and gaps.
    for (unsigned pattern = 0; pattern < 32; ++pattern) {
        SCOPED_TRACE(pattern);
        std::vector<int> deleted;
        std::vector<int> asked;
        std::vector<int> expectKept, expectDeleted;
        {
            OwningArray<Counted> array;
            for (int i = 0; i < 5; ++i) {
                array.Add(std::make_unique<Counted>(i, &deleted));
                ((pattern >> i) & 1u ? expectDeleted : expectKept).push_back(i);
            }
            const std::size_t removed = array.RemoveIf([&](Counted* element) {
                asked.push_back(element->value);
                return ((pattern >> element->value) & 1u) != 0;
            });
            EXPECT_EQ(asked, (std::vector<int>{0, 1, 2, 3, 4}));
            EXPECT_EQ(removed, expectDeleted.size());
            EXPECT_EQ(deleted, expectDeleted);
            std::vector<int> kept;
            for (std::size_t i = 0; i < array.GetSize(); ++i)
                kept.push_back(array[i]->value);
            EXPECT_EQ(kept, expectKept);
            deleted.clear();
        }
        EXPECT_EQ(deleted, expectKept);   // the kept ones belong to the array to the end
    }
}
