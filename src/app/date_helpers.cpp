/*
 * Converts between DateValue day counts and Qt dates through Julian day numbers, shifted so that
 * 1899-12-30 is day 0. Every calendar helper goes through QDateOf or EncodeDate, so a value's time
 * fraction is dropped before any field is read.
 */
#include "app/date_helpers.h"

#include <cmath>

namespace ombrel::app {
namespace {

// Example: 2010-01-01 is Julian day 2455198, which gives the DateValue 40179.
constexpr qint64 kJulianDayOfZero = 2415019;  // 1899-12-30

qint64 DayNumber(DateValue value) {
  // Truncation is toward zero, so -1.25 maps to day -1 (1899-12-29) rather than day -2.
  return static_cast<qint64>(std::trunc(value));
}

}  // namespace

DateValue EncodeDate(int year, int month, int day) {
  return DateValueOf(QDate(year, month, day));
}

DateValue DateValueOf(const QDate& date) {
  return static_cast<DateValue>(date.toJulianDay() - kJulianDayOfZero);
}

DateValue DateTimeValueOf(const QDateTime& dateTime) {
  const QDateTime local = dateTime.toLocalTime();
  // The time becomes a fraction of the day; for example, 12:00 adds 0.5.
  return DateValueOf(local.date()) + local.time().msecsSinceStartOfDay() / kMsPerDay;
}

QDate QDateOf(DateValue value) {
  return QDate::fromJulianDay(DayNumber(value) + kJulianDayOfZero);
}

long long Milliseconds(DateValue time) {
  return std::llround(time * kMsPerDay);
}

QDateTime QDateTimeOf(DateValue value) {
  const double fraction = std::fabs(value - std::trunc(value));
  const long long ms = Milliseconds(fraction);
  const QDate day = QDateOf(value);
  // A fraction that rounds to 86400000 ms becomes midnight of the next day, since QTime cannot
  // hold 24:00.
  if (ms >= static_cast<long long>(kMsPerDay)) return QDateTime(day.addDays(1), QTime(0, 0));
  // The time as the clock on the wall reads it: on a day the clocks change,
  // adding the milliseconds to midnight would land an hour off.
  return QDateTime(day, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

DateValue WholeDay(DateValue value) {
  return std::trunc(value);
}

int YearOf(DateValue value) {
  return QDateOf(value).year();
}
int MonthOf(DateValue value) {
  return QDateOf(value).month();
}
int DayOf(DateValue value) {
  return QDateOf(value).day();
}
int IsoWeekday(DateValue value) {
  return QDateOf(value).dayOfWeek();
}
int DayOfYear(DateValue value) {
  return QDateOf(value).dayOfYear();
}

DateValue FirstDayOfYear(DateValue value) {
  return EncodeDate(YearOf(value), 1, 1);
}
DateValue LastDayOfYear(DateValue value) {
  return EncodeDate(YearOf(value), 12, 31);
}
DateValue FirstDayOfMonth(DateValue value) {
  return EncodeDate(YearOf(value), MonthOf(value), 1);
}

int DaysInMonth(DateValue value) {
  const QDate first = QDateOf(FirstDayOfMonth(value));
  // The days to the same date one month later count the month's days; February 2024 gives 29.
  return static_cast<int>(first.daysTo(first.addMonths(1)));
}

DateValue LastDayOfMonth(DateValue value) {
  return EncodeDate(YearOf(value), MonthOf(value), DaysInMonth(value));
}

DateValue MondayOfWeek(DateValue value) {
  const DateValue day = WholeDay(value);
  // A Sunday (weekday 7) steps back 6 days.
  return day - (IsoWeekday(day) - 1);
}

int IsoWeekNumber(DateValue value) {
  const DateValue thursday = MondayOfWeek(value) + 3;
  // Example: Sunday 2021-01-03 has Monday 2020-12-28 and Thursday 2020-12-31, which is 365 days
  // after 1 January 2020; 365 / 7 + 1 gives week 53.
  return static_cast<int>(thursday - FirstDayOfYear(thursday)) / 7 + 1;
}

}  // namespace ombrel::app
