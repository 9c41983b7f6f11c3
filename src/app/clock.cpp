#include "app/clock.h"

#include <mutex>

namespace ombrel::app {
namespace {

struct Offset {
  std::mutex mutex;
  bool known = false;
  qint64 ms = 0;  // added to the system time
  std::function<QDateTime()> source;
  // TodayValue for system times in [todayFrom, todayUntil): a filter asks for
  // it once per record, and the local-time conversion is costly.
  bool todayKnown = false;
  qint64 todayFrom = 0;
  qint64 todayUntil = 0;
  DateValue today = 0;
};

Offset& ClockOffset() {
  static Offset offset;
  return offset;
}

qint64 OffsetMs() {
  Offset& offset = ClockOffset();
  std::lock_guard<std::mutex> lock(offset.mutex);
  if (!offset.known) {
    offset.known = true;
    const QDateTime start = QDateTime::fromString(qEnvironmentVariable("OMBREL_NOW"), Qt::ISODate);
    if (start.isValid()) offset.ms = QDateTime::currentDateTime().msecsTo(start);
  }
  return offset.ms;
}

}  // namespace

QDateTime Clock::Now() {
  {
    Offset& offset = ClockOffset();
    std::lock_guard<std::mutex> lock(offset.mutex);
    if (offset.source) return offset.source();
  }
  return QDateTime::currentDateTime().addMSecs(OffsetMs());
}

QDate Clock::Today() {
  return Now().date();
}

DateValue Clock::NowValue() {
  return DateTimeValueOf(Now());
}

DateValue Clock::TodayValue() {
  Offset& offset = ClockOffset();
  const qint64 real = QDateTime::currentMSecsSinceEpoch();
  {
    std::lock_guard<std::mutex> lock(offset.mutex);
    if (offset.source) return DateValueOf(offset.source().date());
    if (offset.todayKnown && real >= offset.todayFrom && real < offset.todayUntil) return offset.today;
  }
  const QDateTime now = Now();
  const qint64 shift = now.toMSecsSinceEpoch() - real;
  const QDateTime midnight(now.date().addDays(1), QTime(0, 0));
  std::lock_guard<std::mutex> lock(offset.mutex);
  offset.todayKnown = true;
  offset.todayFrom = real;
  offset.todayUntil = midnight.toMSecsSinceEpoch() - shift;
  offset.today = DateValueOf(now.date());
  return offset.today;
}

void Clock::SetSource(std::function<QDateTime()> source) {
  Offset& offset = ClockOffset();
  std::lock_guard<std::mutex> lock(offset.mutex);
  offset.source = std::move(source);
  offset.todayKnown = false;
}

void Clock::Reset() {
  Offset& offset = ClockOffset();
  std::lock_guard<std::mutex> lock(offset.mutex);
  offset.known = false;
  offset.ms = 0;
  offset.todayKnown = false;
}

}  // namespace ombrel::app
