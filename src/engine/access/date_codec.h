#pragma once

#include <cstdint>

namespace ombrel::engine {

// The one place where date and time values change form.
//
// Above the engine a date-time is a double of days since 30 December 1899
// whose fraction is the time of day (negative values count days back, the
// fraction still being the time of that day). In record buffers the engine
// keeps:
//   ftDate      int32  day number, day 1 = 1 January of year 1 (0 or less: NULL)
//   ftTime      int32  milliseconds since midnight
//   ftDateTime  double milliseconds = day number * 86,400,000 + milliseconds of
//                      the day (a day part of 0: NULL)
// so 1 January 2010 00:00 is 733,773 * 86,400,000 ms. The day number of
// 30 December 1899 is kDateDelta.
class DateCodec {
 public:
  static constexpr std::int32_t kDateDelta = 693594;
  static constexpr std::int32_t kMSecsPerDay = 86400000;

  // A date-time split as the engine stores it; time is 0 .. kMSecsPerDay - 1.
  struct TimeStamp {
    std::int32_t date;  // day number
    std::int32_t time;  // milliseconds since midnight
  };

  // Rounds to the millisecond. A value not finite or more than 3,000,000
  // days away from 1899-12-30 (also when stored, for FromDateTimeField)
  // raises EngineError "Invalid date-time value".
  static TimeStamp ToTimeStamp(double dateTime);
  static double FromTimeStamp(TimeStamp stamp);

  static std::int32_t ToDateField(double dateTime) { return ToTimeStamp(dateTime).date; }
  static double FromDateField(std::int32_t dayNumber);
  static std::int32_t ToTimeField(double dateTime) { return ToTimeStamp(dateTime).time; }
  static double FromTimeField(std::int32_t milliseconds);
  static double ToDateTimeField(double dateTime);
  static double FromDateTimeField(double milliseconds);

  // The NULL readings of stored values.
  static bool IsNullDateField(std::int32_t dayNumber) { return dayNumber <= 0; }
  static bool IsNullDateTimeField(double milliseconds);

  // Gregorian calendar (proleptic), years 1..9999. Try* return false for a
  // date or time that does not exist.
  static bool TryEncodeDate(int year, int month, int day, double& dateTime);
  static bool TryEncodeTime(int hour, int minute, int second, int millisecond, double& time);
  static void DecodeDate(double dateTime, int& year, int& month, int& day);
  static void DecodeTime(double dateTime, int& hour, int& minute, int& second, int& millisecond);
};

}  // namespace ombrel::engine
