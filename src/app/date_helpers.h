#pragma once

#include <QDate>
#include <QDateTime>

namespace ombrel::app {

// A date-time value: days since 1899-12-30, the fraction being the time of
// day. Calendar days are whole numbers. The helpers take the whole day of
// their argument (truncated toward zero) and return whole days.
using DateValue = double;

inline constexpr double kMsPerDay = 86400000.0;
// The last year the agenda shows: the small calendar goes no further.
inline constexpr int kLastAgendaYear = 2030;
inline constexpr long long kMsPerMinute = 60000;

// The milliseconds of a time value (the fraction of a day it holds, or
// more days), rounded to the nearest.
long long Milliseconds(DateValue time);

DateValue EncodeDate(int year, int month, int day);
DateValue DateValueOf(const QDate& date);
DateValue DateTimeValueOf(const QDateTime& dateTime);  // local time of day
QDate QDateOf(DateValue value);
QDateTime QDateTimeOf(DateValue value);  // local time; ms rounded
DateValue WholeDay(DateValue value);

int YearOf(DateValue value);
int MonthOf(DateValue value);
int DayOf(DateValue value);
int IsoWeekday(DateValue value);  // 1 Monday .. 7 Sunday
int DayOfYear(DateValue value);   // 1 January gives 1
DateValue FirstDayOfYear(DateValue value);
DateValue LastDayOfYear(DateValue value);
DateValue FirstDayOfMonth(DateValue value);
int DaysInMonth(DateValue value);
DateValue LastDayOfMonth(DateValue value);
// The Monday of the date's ISO week (a Sunday belongs to the week before).
DateValue MondayOfWeek(DateValue value);
// ISO 8601: the week holding the Thursday of the date's week belongs to that
// Thursday's year; (Thursday - 1 January of its year) div 7 + 1.
int IsoWeekNumber(DateValue value);

}  // namespace ombrel::app
