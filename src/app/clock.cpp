/*
 * Keeps one process-wide clock state behind a mutex, and every Clock reading locks it first. A
 * reading prefers a test source; otherwise it uses the system time (real or test-supplied) plus an
 * offset computed once from OMBREL_NOW. TodayValue caches the last day it computed together with
 * the span of system times that still fall in that day. The Set functions and Reset swap the test
 * hooks and drop the cached offset or day, so the next reading recomputes them.
 */
#include "app/clock.h"

#include <QElapsedTimer>
#include <mutex>

namespace ombrel::app {
namespace {

struct Offset {
  std::mutex mutex;
  // known says whether OMBREL_NOW has been read yet; ms stays 0 when the variable is absent or not
  // a valid ISO date-time.
  bool known = false;
  qint64 ms = 0;  // added to the system time
  std::function<QDateTime()> source;
  std::function<qint64()> systemTime;  // tests: stands in for the system time
  std::function<qint64()> running;     // tests: stands in for the monotonic clock
  // TodayValue for system times in [todayFrom, todayUntil): a filter asks for
  // it once per record, and the local-time conversion is costly.
  bool todayKnown = false;
  qint64 todayFrom = 0;
  qint64 todayUntil = 0;
  DateValue today = 0;
};

Offset& ClockOffset() {
  // A function-local static, built on first use; C++ makes its initialisation thread-safe.
  static Offset offset;
  return offset;
}

// REQUIRES: offset.mutex held (also for the two functions below).
qint64 SystemMs(const Offset& offset) {
  return offset.systemTime ? offset.systemTime() : QDateTime::currentMSecsSinceEpoch();
}

qint64 OffsetMs(Offset& offset) {
  if (!offset.known) {
    offset.known = true;
    // This is read only on the first use after construction or Forget. Example: OMBREL_NOW at
    // 09:59:30, read when the system says 14:00:00, gives an offset of minus 4 h 0 min 30 s, which
    // every later reading adds.
    const QDateTime start = QDateTime::fromString(qEnvironmentVariable("OMBREL_NOW"), Qt::ISODate);
    if (start.isValid()) offset.ms = start.toMSecsSinceEpoch() - SystemMs(offset);
  }
  return offset.ms;
}

void Forget(Offset& offset) {
  offset.known = false;
  offset.ms = 0;
  offset.todayKnown = false;
}

}  // namespace

QDateTime Clock::Now() {
  Offset& offset = ClockOffset();
  std::lock_guard<std::mutex> lock(offset.mutex);
  // A test source bypasses both the system time and the offset.
  if (offset.source) return offset.source();
  return QDateTime::fromMSecsSinceEpoch(SystemMs(offset) + OffsetMs(offset));
}

QDate Clock::Today() {
  return Now().date();
}

DateValue Clock::NowValue() {
  return DateTimeValueOf(Now());
}

DateValue Clock::TodayValue() {
  Offset& offset = ClockOffset();
  std::lock_guard<std::mutex> lock(offset.mutex);
  if (offset.source) return DateValueOf(offset.source().date());
  const qint64 real = SystemMs(offset);
  // Cache hit: the system time lies between the moment the day was computed and the next shifted
  // midnight. A clock moved backwards falls outside that span and recomputes.
  if (offset.todayKnown && real >= offset.todayFrom && real < offset.todayUntil) return offset.today;
  const qint64 shift = OffsetMs(offset);
  const QDate today = QDateTime::fromMSecsSinceEpoch(real + shift).date();
  offset.todayKnown = true;
  offset.todayFrom = real;
  // The next local midnight in shifted time is turned back into system time by subtracting the
  // shift. That is the first system time that no longer belongs to today.
  offset.todayUntil = QDateTime(today.addDays(1), QTime(0, 0)).toMSecsSinceEpoch() - shift;
  offset.today = DateValueOf(today);
  return offset.today;
}

qint64 Clock::RunningMs() {
  // The timer starts on the first call, so elapsed() counts from then.
  static const QElapsedTimer started = [] {
    QElapsedTimer timer;
    timer.start();
    return timer;
  }();
  Offset& offset = ClockOffset();
  std::lock_guard<std::mutex> lock(offset.mutex);
  // Precedence: the running source, then the test date-time as milliseconds since the epoch, then
  // the test system time, then the monotonic timer.
  if (offset.running) return offset.running();
  if (offset.source) return offset.source().toMSecsSinceEpoch();
  if (offset.systemTime) return offset.systemTime();
  return started.elapsed();
}

void Clock::SetRunningSource(std::function<qint64()> source) {
  Offset& offset = ClockOffset();
  std::lock_guard<std::mutex> lock(offset.mutex);
  offset.running = std::move(source);
}

void Clock::SetSource(std::function<QDateTime()> source) {
  Offset& offset = ClockOffset();
  std::lock_guard<std::mutex> lock(offset.mutex);
  offset.source = std::move(source);
  // Only the cached day is dropped; the offset from OMBREL_NOW stays, since the source replaces it
  // anyway.
  offset.todayKnown = false;
}

void Clock::SetSystemTimeSource(std::function<qint64()> msecsSinceEpoch) {
  Offset& offset = ClockOffset();
  std::lock_guard<std::mutex> lock(offset.mutex);
  offset.systemTime = std::move(msecsSinceEpoch);
  // The offset was measured against the old system time, so it is read again against the new one.
  Forget(offset);
}

void Clock::Reset() {
  Offset& offset = ClockOffset();
  std::lock_guard<std::mutex> lock(offset.mutex);
  // The test hooks stay installed; only the offset and the cached day are cleared.
  Forget(offset);
}

}  // namespace ombrel::app
