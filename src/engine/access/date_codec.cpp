/*
 * Converts between the double of days since 1899-12-30 and the engine's stored forms, and between
 * that double and Gregorian dates and times. ToTimeStamp is the hub: it range-checks and rounds to
 * the millisecond, and the field converters and DecodeDate/DecodeTime all split values through it.
 * FromTimeStamp rebuilds the double, applying the fraction away from zero. Calendar arithmetic
 * runs on days since 1970 and shifts by the 25,569-day offset and kDateDelta.
 */
#include "engine/access/date_codec.h"

#include <cmath>

#include "engine/container/engine_error.h"

namespace ombrel::engine {
namespace {

// Beyond any date of years 1..9999 (3,000,000 days is year 10113): values
// past it come from damaged records or wrong arithmetic.
constexpr double kMaxDays = 3000000.0;

// Days from 30 December 1899 to 1 January 1970.
constexpr std::int64_t kUnixEpochOffset = 25569;

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days since 1 January 1970 of a civil date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  // Counts years from 1 March, so a leap day falls last in its year and January and February
  // belong to the previous year.
  year -= month <= 2;
  // Floors the division so negative years still land in the era before year 0.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
  // Day of the year counted from 1 March; (153 * m + 2) / 5 gives the month starts 0, 31, 61, ...
  // of the five-month pattern.
  const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // 719,468 is 1 January 1970 in this count; for 1970-01-01, era 4, yearOfEra 369 and dayOfYear
  // 306 give 584,388 + 135,080 - 719,468 = 0.
  return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

void CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
  // The subtracted quotients drop the era's leap days so each year divides as 365 days.
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  // January and February belong to the next civil year in the March-based count.
  year = static_cast<int>(static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2));
}

}  // namespace

DateCodec::TimeStamp DateCodec::ToTimeStamp(double dateTime) {
  // The negated test also rejects NaN and infinities, which fail every comparison.
  if (!(std::fabs(dateTime) < kMaxDays)) throw EngineError("Invalid date-time value");
  const auto total = static_cast<std::int64_t>(std::llround(dateTime * kMSecsPerDay));
  const std::int64_t days = total / kMSecsPerDay;  // truncates toward zero
  // The day keeps the sign while the time of day stays positive: -1.25 gives total -108,000,000,
  // days -1 and time 21,600,000.
  const std::int64_t time = (total < 0 ? -total : total) % kMSecsPerDay;
  // For example 40179.25 gives day number 733,773 and time 21,600,000 (06:00).
  return {static_cast<std::int32_t>(kDateDelta + days), static_cast<std::int32_t>(time)};
}

double DateCodec::FromTimeStamp(TimeStamp stamp) {
  const double days = static_cast<double>(stamp.date) - kDateDelta;
  const double fraction = static_cast<double>(stamp.time) / kMSecsPerDay;
  // Subtracts the fraction for days before 1899-12-30, so day -1 with 21,600,000 ms gives back
  // -1.25.
  return days < 0 ? days - fraction : days + fraction;
}

double DateCodec::FromDateField(std::int32_t dayNumber) {
  return static_cast<double>(dayNumber) - kDateDelta;
}

double DateCodec::FromTimeField(std::int32_t milliseconds) {
  return static_cast<double>(milliseconds) / kMSecsPerDay;
}

double DateCodec::ToDateTimeField(double dateTime) {
  const TimeStamp stamp = ToTimeStamp(dateTime);
  return static_cast<double>(stamp.date) * kMSecsPerDay + stamp.time;
}

double DateCodec::FromDateTimeField(double milliseconds) {
  // Bounds the stored milliseconds so the day number fits int32 before the cast below.
  if (!(std::fabs(milliseconds) < (kMaxDays + kDateDelta) * kMSecsPerDay)) {
    throw EngineError("Invalid date-time value");
  }
  // Splits at whole days toward zero; the remainder is the time of day, rounded to the
  // millisecond.
  const double days = std::trunc(milliseconds / kMSecsPerDay);
  const double time = milliseconds - days * kMSecsPerDay;
  return FromTimeStamp({static_cast<std::int32_t>(days), static_cast<std::int32_t>(std::llround(time))});
}

bool DateCodec::IsNullDateTimeField(double milliseconds) {
  return std::trunc(milliseconds / kMSecsPerDay) == 0;
}

bool DateCodec::TryEncodeDate(int year, int month, int day, double& dateTime) {
  if (year < 1 || year > 9999 || month < 1 || month > 12) return false;
  if (day < 1 || day > DaysInMonth(year, month)) return false;
  // For 2010-01-01, 14,610 days since 1970 plus 25,569 gives 40179.
  dateTime = static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month),
                                               static_cast<unsigned>(day)) + kUnixEpochOffset);
  return true;
}

bool DateCodec::TryEncodeTime(int hour, int minute, int second, int millisecond, double& time) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      millisecond < 0 || millisecond > 999) {
    return false;
  }
  // For example 06:00:00.000 is 21,600,000 ms, a quarter day.
  time = static_cast<double>(((hour * 60 + minute) * 60 + second) * 1000 + millisecond) / kMSecsPerDay;
  return true;
}

void DateCodec::DecodeDate(double dateTime, int& year, int& month, int& day) {
  const TimeStamp stamp = ToTimeStamp(dateTime);
  // Subtracting both offsets turns the day number into days since 1970.
  CivilFromDays(static_cast<std::int64_t>(stamp.date) - kDateDelta - kUnixEpochOffset, year, month, day);
}

void DateCodec::DecodeTime(double dateTime, int& hour, int& minute, int& second, int& millisecond) {
  // ToTimeStamp rounds to the millisecond and yields the positive time of day even for negative
  // values.
  std::int32_t time = ToTimeStamp(dateTime).time;
  millisecond = time % 1000;
  time /= 1000;
  second = time % 60;
  time /= 60;
  minute = time % 60;
  hour = time / 60;
}

}  // namespace ombrel::engine
