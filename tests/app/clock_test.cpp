/*
 * Tests the application clock. It starts at the time in OMBREL_NOW and then advances with the
 * system time source; when the variable is empty or unreadable, it follows that source directly.
 * The fixture installs a source that returns a member the tests move by hand.
 */
#include "app/clock.h"

#include <gtest/gtest.h>

namespace ombrel::app {
namespace {

// Every test runs the clock on a system time it moves itself.
class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::SetSystemTimeSource([this] { return system_; });
  }
  void TearDown() override {
    qunsetenv("OMBREL_NOW");
    // Clears the installed source, which captures this fixture.
    Clock::SetSystemTimeSource({});
  }
  void StartAt(const char* ombrelNow) {
    qputenv("OMBREL_NOW", ombrelNow);
    // Reset makes the clock read OMBREL_NOW again and start counting from the current source time.
    Clock::Reset();
  }
  static qint64 At(QDate date, QTime time) { return QDateTime(date, time).toMSecsSinceEpoch(); }

  qint64 system_ = At(QDate(2031, 5, 12), QTime(14, 3, 7, 250));
};

TEST_F(ClockTest, StartsAtOmbrelNowAndRunsOn) {
  StartAt("2024-01-25T09:59:30");
  EXPECT_EQ(Clock::Now(), QDateTime(QDate(2024, 1, 25), QTime(9, 59, 30)));
  EXPECT_EQ(Clock::Today(), QDate(2024, 1, 25));
  EXPECT_EQ(Clock::TodayValue(), EncodeDate(2024, 1, 25));
  system_ += 30;
  EXPECT_EQ(Clock::Now(), QDateTime(QDate(2024, 1, 25), QTime(9, 59, 30, 30)));
  system_ += 45 * 60 * 1000;
  EXPECT_EQ(Clock::Now(), QDateTime(QDate(2024, 1, 25), QTime(10, 44, 30, 30)));
}

TEST_F(ClockTest, TodayValueTurnsAtMidnight) {
  StartAt("2024-01-25T23:59:59.700");
  EXPECT_EQ(Clock::TodayValue(), EncodeDate(2024, 1, 25));
  // .700 + 299 ms = .999, still the 25th; one more millisecond reaches midnight.
  system_ += 299;
  EXPECT_EQ(Clock::TodayValue(), EncodeDate(2024, 1, 25)) << "23:59:59.999";
  system_ += 1;
  EXPECT_EQ(Clock::TodayValue(), EncodeDate(2024, 1, 26)) << "midnight";
  EXPECT_EQ(Clock::Today(), QDate(2024, 1, 26));
  system_ -= 24 * 3600 * 1000;
  // The clock follows the source backwards as well.
  EXPECT_EQ(Clock::TodayValue(), EncodeDate(2024, 1, 25)) << "the system time set back a day";
  StartAt("2030-06-01T12:00:00");
  EXPECT_EQ(Clock::TodayValue(), EncodeDate(2030, 6, 1));
}

TEST_F(ClockTest, WithoutOrWithAnUnreadableOmbrelNowItIsTheSystemTime) {
  // An empty value and one that is no date both leave the clock on the source's time.
  for (const char* value : {"", "demain"}) {
    StartAt(value);
    EXPECT_EQ(Clock::Now(), QDateTime(QDate(2031, 5, 12), QTime(14, 3, 7, 250))) << value;
    EXPECT_EQ(Clock::TodayValue(), EncodeDate(2031, 5, 12)) << value;
  }
}

}  // namespace
}  // namespace ombrel::app
