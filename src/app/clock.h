#pragma once

#include <QDate>
#include <QDateTime>
#include <functional>

#include "app/date_helpers.h"

namespace ombrel::app {

// The one clock of the program. Normally the system's local time; when the
// environment variable OMBREL_NOW holds an ISO date-time
// ("2024-01-25T09:59:30", local time), the clock starts there when first
// read and runs on in real time, so demonstrations and end-to-end tests see
// a fixed calendar day.
class Clock {
 public:
  static QDateTime Now();
  static QDate Today();
  static DateValue NowValue();    // date-time value
  static DateValue TodayValue();  // whole day

  // The milliseconds the program has been running, on the system's
  // monotonic clock: a change of the time by the user does not move it, and
  // it stands still while the computer sleeps, so that Now() running ahead
  // of it tells a sleep. While a test moves the clock (SetSource or
  // SetSystemTimeSource), it follows the test's time, unless SetRunningSource
  // gives it a time of its own.
  static qint64 RunningMs();

  // Reads OMBREL_NOW again (tests that change it).
  static void Reset();
  // Tests: every reading of the clock calls source instead (an empty
  // function gives the real clock back).
  static void SetSource(std::function<QDateTime()> source);
  // Tests: the system time the clock runs on, in milliseconds since the
  // epoch, is read from msecsSinceEpoch instead (OMBREL_NOW still applies;
  // an empty function gives the real system time back).
  static void SetSystemTimeSource(std::function<qint64()> msecsSinceEpoch);
  // Tests: RunningMs() calls source instead (an empty function gives the
  // rule above back).
  static void SetRunningSource(std::function<qint64()> source);
};

}  // namespace ombrel::app
