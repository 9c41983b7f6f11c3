/*
 * Checks SeriesOccurrences, which lists the repetitions of an agenda entry after its first one, up
 * to an inclusive limit. Day steps run through a table of cases and are compared as ISO date
 * strings. Steps within a day use day-fraction times that are read back as hour text.
 */
#include "agenda/series.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "app/date_format.h"

namespace ombrel::agenda {
namespace {

// Turns each occurrence's date value into an ISO date string, so a whole list is compared in one
// expectation.
QStringList Days(const std::vector<Occurrence>& occurrences) {
  QStringList days;
  for (const Occurrence& o : occurrences) days << app::QDateOf(o.quand).toString(Qt::ISODate);
  return days;
}

struct DayCase {
  const char* name;
  QDate first;
  // The repetition code; the case names tie 0, 1, 7, 30 and 365 to none, daily, weekly, monthly
  // and yearly.
  int code;
  QDate limit;
  bool weekdaysOnly;
  QStringList expected;  // the occurrences after the first
};

TEST(SeriesTest, DayStepsFollowTheCalendarFromThePreviousOccurrence) {
  const DayCase cases[] = {
      {"daily without week-ends",
       {2010, 3, 5},
       1,
       {2010, 3, 10},
       true,
       {"2010-03-08", "2010-03-09", "2010-03-10"}},
      {"daily with week-ends",
       {2010, 3, 5},
       1,
       {2010, 3, 10},
       false,
       {"2010-03-06", "2010-03-07", "2010-03-08", "2010-03-09", "2010-03-10"}},
      {"weekly from a Saturday", {2010, 3, 6}, 7, {2010, 4, 30}, true, {}},
      {"monthly from the 31st",
       {2010, 1, 31},
       30,
       {2010, 5, 31},
       false,
       {"2010-02-28", "2010-03-28", "2010-04-28", "2010-05-28"}},
      {"monthly in a leap year",
       {2012, 1, 31},
       30,
       {2012, 5, 31},
       false,
       {"2012-02-29", "2012-03-29", "2012-04-29", "2012-05-29"}},
      {"yearly from 29 February",
       {2012, 2, 29},
       365,
       {2016, 12, 31},
       false,
       {"2013-02-28", "2014-02-28", "2015-02-28", "2016-02-28"}},
      {"every 3 days, inclusive limit", {2010, 3, 1}, 3, {2010, 3, 7}, false, {"2010-03-04", "2010-03-07"}},
      {"limit before the start", {2010, 3, 5}, 1, {2010, 3, 1}, false, {}},
      {"no repetition", {2010, 3, 5}, 0, {2010, 12, 1}, false, {}},
  };
  for (const DayCase& c : cases) {
    // Every case starts at 0.5, midday as a day fraction, and each occurrence must keep that time.
    const std::vector<Occurrence> occurrences =
        SeriesOccurrences(app::DateValueOf(c.first), 0.5, c.code, app::DateValueOf(c.limit), c.weekdaysOnly);
    EXPECT_EQ(Days(occurrences), c.expected) << c.name;
    for (const Occurrence& o : occurrences) EXPECT_EQ(o.heure, 0.5) << c.name;
  }
}

TEST(SeriesTest, TimeStepsStayOnTheDayAndIgnoreWeekEnds) {
  const app::DateValue saturday = app::EncodeDate(2010, 3, 6);
  // Minutes since midnight over 1440, so at(9, 0) is 540 / 1440 = 0.375.
  const auto at = [](int h, int m) { return (h * 60 + m) / 1440.0; };
  std::vector<Occurrence> occurrences = SeriesOccurrences(saturday, at(9, 0), 1030, at(10, 0), true);
  ASSERT_EQ(occurrences.size(), 2u);
  EXPECT_EQ(occurrences[0].quand, saturday);
  EXPECT_EQ(app::HourMinuteText(occurrences[0].heure), "09:30");
  EXPECT_EQ(app::HourMinuteText(occurrences[1].heure), "10:00") << "the limit is inclusive";
  EXPECT_TRUE(SeriesOccurrences(saturday, at(9, 0), 1030, at(8, 55), false).empty());
  // Stepping by five minutes from 00:00 to 23:55 gives 1435 / 5 = 287 later occurrences; a
  // drifting sum of day fractions would change that count.
  EXPECT_EQ(SeriesOccurrences(saturday, at(0, 0), 1005, at(23, 55), false).size(), 287u)
      << "no drift over a day";
}

}  // namespace
}  // namespace ombrel::agenda
