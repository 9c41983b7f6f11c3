#include "app/clock.h"

#include <gtest/gtest.h>

#include <QThread>

namespace ombrel::app {
namespace {

class ClockTest : public ::testing::Test {
 protected:
  void TearDown() override {
    qunsetenv("OMBREL_NOW");
    Clock::Reset();
  }
};

TEST_F(ClockTest, StartsAtOmbrelNowAndRunsOn) {
  qputenv("OMBREL_NOW", "2024-01-25T09:59:30");
  Clock::Reset();
  const QDateTime first = Clock::Now();
  EXPECT_LT(std::llabs(first.msecsTo(QDateTime(QDate(2024, 1, 25), QTime(9, 59, 30)))), 5000);
  EXPECT_EQ(Clock::Today(), QDate(2024, 1, 25));
  EXPECT_EQ(Clock::TodayValue(), EncodeDate(2024, 1, 25));
  QThread::msleep(30);
  EXPECT_GT(Clock::Now(), first);
}

TEST_F(ClockTest, TodayValueTurnsAtMidnight) {
  qputenv("OMBREL_NOW", "2024-01-25T23:59:59.700");
  Clock::Reset();
  EXPECT_EQ(Clock::TodayValue(), EncodeDate(2024, 1, 25));
  QThread::msleep(400);
  EXPECT_EQ(Clock::TodayValue(), EncodeDate(2024, 1, 26));
  qputenv("OMBREL_NOW", "2030-06-01T12:00:00");
  Clock::Reset();
  EXPECT_EQ(Clock::TodayValue(), EncodeDate(2030, 6, 1));
}

TEST_F(ClockTest, WithoutOrWithAnUnreadableOmbrelNowItIsTheSystemTime) {
  for (const char* value : {"", "demain"}) {
    qputenv("OMBREL_NOW", value);
    Clock::Reset();
    EXPECT_LT(std::llabs(Clock::Now().msecsTo(QDateTime::currentDateTime())), 5000) << value;
  }
}

}  // namespace
}  // namespace ombrel::app
