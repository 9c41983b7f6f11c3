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

  // Reads OMBREL_NOW again (tests that change it).
  static void Reset();
  // Tests: every reading of the clock calls source instead (an empty
  // function gives the real clock back).
  static void SetSource(std::function<QDateTime()> source);
  // Tests: the system time the clock runs on, in milliseconds since the
  // epoch, is read from msecsSinceEpoch instead (OMBREL_NOW still applies;
  // an empty function gives the real system time back).
  static void SetSystemTimeSource(std::function<qint64()> msecsSinceEpoch);
};

}  // namespace ombrel::app
