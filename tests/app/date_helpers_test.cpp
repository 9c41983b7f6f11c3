/*
 * The helpers store a date as a day count from 1899-12-30, with the time of day as the fraction of
 * a day. These tests check the conversions to and from QDate and QDateTime, and the calendar parts
 * taken from such a value: year, month, day, day of the year, ISO weekday and ISO week number, and
 * the first and last days of a year or month.
 */
#include "app/date_helpers.h"

#include <gtest/gtest.h>

namespace ombrel::app {
namespace {

TEST(DateHelpersTest, DateValuesCountDaysFrom18991230) {
  // Day 0 is the epoch itself, so 2010-01-01 lies 40179 whole days later.
  EXPECT_EQ(QDateOf(0), QDate(1899, 12, 30));
  EXPECT_EQ(EncodeDate(2010, 1, 1), 40179.0);
  // Taking the date drops the fraction: 40179.75 is 18:00 on 2010-01-01 and still gives that day.
  EXPECT_EQ(QDateOf(40179.75), QDate(2010, 1, 1));
  EXPECT_EQ(QDateTimeOf(40179.75), QDateTime(QDate(2010, 1, 1), QTime(18, 0)));
  // 0.4375 of 24 hours is 10.5 hours, so the value must read as 10:30 on the clock, not as 10.5
  // hours elapsed since midnight.
  EXPECT_EQ(QDateTimeOf(EncodeDate(2024, 3, 31) + 0.4375), QDateTime(QDate(2024, 3, 31), QTime(10, 30)))
      << "the wall-clock time on the day the clocks go forward";
  EXPECT_DOUBLE_EQ(DateTimeValueOf(QDateTime(QDate(2010, 1, 1), QTime(6, 0))), 40179.25);
  // The whole day keeps only the integer part: 40179.99 rounds down, not to the nearest day.
  EXPECT_EQ(WholeDay(40179.99), 40179.0);
}

TEST(DateHelpersTest, PartsOfADateIgnoreTheTimeOfDay) {
  // The 0.999 fraction puts the value just before midnight, to show that no part rolls over into
  // 2009.
  const DateValue d = EncodeDate(2008, 12, 31) + 0.999;
  EXPECT_EQ(YearOf(d), 2008);
  EXPECT_EQ(MonthOf(d), 12);
  EXPECT_EQ(DayOf(d), 31);
  // 2008 is a leap year, so 31 December is day 366.
  EXPECT_EQ(DayOfYear(d), 366);
  EXPECT_EQ(DayOfYear(EncodeDate(2009, 1, 1)), 1);
  // ISO weekdays run from Monday as 1 to Sunday as 7, and 2010-01-10 is a Sunday.
  EXPECT_EQ(IsoWeekday(EncodeDate(2010, 1, 10)), 7);
  EXPECT_EQ(IsoWeekday(EncodeDate(2010, 1, 4) + 0.5), 1);
  EXPECT_EQ(FirstDayOfYear(d), EncodeDate(2008, 1, 1));
  EXPECT_EQ(LastDayOfYear(d), EncodeDate(2008, 12, 31));
  EXPECT_EQ(FirstDayOfMonth(d), EncodeDate(2008, 12, 1));
}

TEST(DateHelpersTest, MonthLengths) {
  struct Case {
    int year, month, days;
  };
  for (const Case& c : {Case{2000, 2, 29}, Case{1900, 2, 28}, Case{2024, 2, 29}, Case{2023, 2, 28},
                        Case{2010, 4, 30}, Case{2010, 12, 31}}) {
    // Day 15 keeps every case well inside its month.
    const DateValue d = EncodeDate(c.year, c.month, 15);
    // 2000 is divisible by 400 and so is a leap year; 1900 is divisible by 100 but not by 400 and
    // is not.
    EXPECT_EQ(DaysInMonth(d), c.days) << c.year << "-" << c.month;
    EXPECT_EQ(LastDayOfMonth(d), EncodeDate(c.year, c.month, c.days));
  }
}

TEST(DateHelpersTest, IsoWeeksAndMondays) {
  struct Case {
    QDate date;
    int week;
    QDate monday;
  };
  // These cases cross year ends: 2010-01-01 belongs to ISO week 53 of 2009, whose Monday is
  // 2009-12-28, and 2008-12-29 already starts week 1 of 2009.
  for (const Case& c : {Case{{2010, 1, 1}, 53, {2009, 12, 28}}, Case{{2010, 1, 4}, 1, {2010, 1, 4}},
                        Case{{2010, 1, 10}, 1, {2010, 1, 4}}, Case{{2008, 12, 29}, 1, {2008, 12, 29}},
                        Case{{2012, 12, 31}, 1, {2012, 12, 31}}, Case{{2015, 12, 31}, 53, {2015, 12, 28}},
                        Case{{2016, 1, 3}, 53, {2015, 12, 28}}, Case{{2021, 1, 3}, 53, {2020, 12, 28}},
                        Case{{2024, 12, 30}, 1, {2024, 12, 30}}, Case{{2009, 6, 15}, 25, {2009, 6, 15}}}) {
    EXPECT_EQ(IsoWeekNumber(DateValueOf(c.date) + 0.4), c.week) << c.date.toString(Qt::ISODate).toStdString();
    // For whole days the result must also agree with Qt's own ISO week number.
    EXPECT_EQ(IsoWeekNumber(DateValueOf(c.date)), c.date.weekNumber());
    EXPECT_EQ(MondayOfWeek(DateValueOf(c.date) + 0.4), DateValueOf(c.monday));
  }
}

}  // namespace
}  // namespace ombrel::app
