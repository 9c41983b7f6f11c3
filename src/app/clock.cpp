#include "app/clock.h"

#include <mutex>

namespace ombrel::app {
namespace {

struct Offset {
  std::mutex mutex;
  bool known = false;
  qint64 ms = 0;  // added to the system time
  std::function<QDateTime()> source;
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
  return DateValueOf(Today());
}

void Clock::SetSource(std::function<QDateTime()> source) {
  Offset& offset = ClockOffset();
  std::lock_guard<std::mutex> lock(offset.mutex);
  offset.source = std::move(source);
}

void Clock::Reset() {
  Offset& offset = ClockOffset();
  std::lock_guard<std::mutex> lock(offset.mutex);
  offset.known = false;
  offset.ms = 0;
}

}  // namespace ombrel::app
