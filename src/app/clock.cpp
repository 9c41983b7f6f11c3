#include "app/clock.h"

#include <mutex>

namespace ombrel::app {
namespace {

struct ClockState {
  std::once_flag once;
  qint64 offsetMs = 0;  // added to the system time
};

ClockState* g_state = new ClockState;

qint64 OffsetMs() {
  std::call_once(g_state->once, [] {
    const QString start = qEnvironmentVariable("OMBREL_NOW");
    if (start.isEmpty()) return;
    const QDateTime wanted = QDateTime::fromString(start, Qt::ISODate);
    if (wanted.isValid()) g_state->offsetMs = QDateTime::currentDateTime().msecsTo(wanted);
  });
  return g_state->offsetMs;
}

}  // namespace

QDateTime Clock::Now() {
  return QDateTime::currentDateTime().addMSecs(OffsetMs());
}

QDate Clock::Today() {
  return Now().date();
}

DateValue Clock::NowValue() {
  return DateTimeValueOf(Now());
}

DateValue Clock::TodayValue() {
  return DateValueOf(Today());
}

void Clock::Reset() {
  delete g_state;
  g_state = new ClockState;
}

}  // namespace ombrel::app
