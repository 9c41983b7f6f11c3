#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ombrel::engine {

// How numbers and dates read and write as text. French (France) by default;
// the application sets the user's values once at start-up.
struct TFormatSettings {
  enum DateOrder { kDayMonthYear, kMonthDayYear, kYearMonthDay };
  char decimalSeparator = ',';
  char dateSeparator = '/';
  char timeSeparator = ':';
  DateOrder dateOrder = kDayMonthYear;
};

// Text forms of field values, independent of the C library's locale.
class ValueText {
 public:
  static TFormatSettings& Settings();  // process-wide

  // Up to 15 significant digits with the decimal separator: 1.5 -> "1,5".
  static std::string FloatToText(double value);
  // Accepts blanks around the number and either the decimal separator or '.'.
  static bool TryTextToFloat(std::string_view text, double& value);
  static bool TryTextToInt64(std::string_view text, std::int64_t& value);

  // "31/12/2009", "08:05:00", and "31/12/2009 08:05:00" (the time left out
  // when it is midnight) for date-time values (days since 1899-12-30).
  static std::string DateToText(double dateTime);
  static std::string TimeToText(double dateTime);
  static std::string DateTimeToText(double dateTime);
  // A date, a time "h:m[:s]", or a date followed by a blank and a time;
  // two-digit years are taken in 2000..2099.
  static bool TryTextToDateTime(std::string_view text, double& dateTime);
};

}  // namespace ombrel::engine
