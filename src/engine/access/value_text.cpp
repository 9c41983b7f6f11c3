/*
 * Converts numbers, dates and times to and from text under the process-wide TFormatSettings
 * instead of the C locale. The parsers trim blanks, take at most one leading '+', and fail unless
 * the whole text is used. Date and time text is split on the configured separators into unsigned
 * numbers, ordered by dateOrder, and encoded through DateCodec. The writers format with snprintf
 * and put the configured separators in place.
 */
#include "engine/access/value_text.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include "engine/access/date_codec.h"

namespace ombrel::engine {
namespace {

// Only the space character is trimmed, not tabs.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Splits "a<sep>b<sep>c" into unsigned numbers; false on anything else.
bool SplitNumbers(std::string_view text, char separator, std::vector<int>& parts) {
  parts.clear();
  while (true) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts a minus sign, so value < 0 rejects negative parts; an empty part, a blank
    // or a '+' fails with end == data.
    if (error != std::errc() || end == text.data() || value < 0) return false;
    parts.push_back(value);
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    // "31/12/2009" gives 31, 12 and 2009; "31/12/" fails because the empty part after the last
    // separator is not a number.
    if (text.empty()) return true;
    if (text.front() != separator) return false;
    text.remove_prefix(1);
  }
}

bool TryTextToDate(std::string_view text, double& date) {
  std::vector<int> parts;
  if (!SplitNumbers(text, ValueText::Settings().dateSeparator, parts) || parts.size() != 3) return false;
  int day = parts[0], month = parts[1], year = parts[2];
  if (ValueText::Settings().dateOrder == TFormatSettings::kMonthDayYear) std::swap(day, month);
  // Year-month-day takes the year from the first part and the day from the last, leaving the month
  // in the middle: "2009/12/31" gives year 2009, month 12, day 31.
  if (ValueText::Settings().dateOrder == TFormatSettings::kYearMonthDay) {
    year = parts[0];
    day = parts[2];
  }
  // Years 0 to 99 move into 2000 to 2099: "31/12/09" gives 2009.
  if (year < 100) year += 2000;
  return DateCodec::TryEncodeDate(year, month, day, date);
}

bool TryTextToTime(std::string_view text, double& time) {
  std::vector<int> parts;
  if (!SplitNumbers(text, ValueText::Settings().timeSeparator, parts)) return false;
  if (parts.size() != 2 && parts.size() != 3) return false;
  // Seconds default to 0 and milliseconds are always 0: "8:05" gives 08:05:00.
  return DateCodec::TryEncodeTime(parts[0], parts[1], parts.size() == 3 ? parts[2] : 0, 0, time);
}

}  // namespace

TFormatSettings& ValueText::Settings() {
  // A function-local static, created on first use and shared by every caller in the process.
  static TFormatSettings settings;
  return settings;
}

std::string ValueText::FloatToText(double value) {
  char text[40];
  // %.15g can switch to exponent form, as in "1e+20" for 1e20, and any '.' in it is then swapped
  // as well.
  std::snprintf(text, sizeof text, "%.15g", value);
  std::string result = text;
  for (char& c : result) {
    if (c == '.') c = Settings().decimalSeparator;
  }
  return result;
}

bool ValueText::TryTextToFloat(std::string_view text, double& value) {
  std::string plain(Trim(text));
  for (char& c : plain) {
    // from_chars reads only '.', so the configured separator becomes '.'; with ',' configured,
    // "1,5" is read as "1.5".
    if (c == Settings().decimalSeparator) c = '.';
  }
  // from_chars rejects a leading '+', so one is removed first.
  if (!plain.empty() && plain.front() == '+') plain.erase(0, 1);
  const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  // The end check rejects trailing text, so "1,5x" fails.
  return error == std::errc() && !plain.empty() && end == plain.data() + plain.size();
}

bool ValueText::TryTextToInt64(std::string_view text, std::int64_t& value) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A value out of the int64_t range gives an error code from from_chars and returns false.
  return error == std::errc() && !text.empty() && end == text.data() + text.size();
}

std::string ValueText::DateToText(double dateTime) {
  int year = 0, month = 0, day = 0;
  DateCodec::DecodeDate(dateTime, year, month, day);
  const char s = Settings().dateSeparator;
  char text[32];
  switch (Settings().dateOrder) {
    case TFormatSettings::kMonthDayYear:
      std::snprintf(text, sizeof text, "%02d%c%02d%c%04d", month, s, day, s, year);
      break;
    case TFormatSettings::kYearMonthDay:
      std::snprintf(text, sizeof text, "%04d%c%02d%c%02d", year, s, month, s, day);
      break;
    case TFormatSettings::kDayMonthYear:
      std::snprintf(text, sizeof text, "%02d%c%02d%c%04d", day, s, month, s, year);
      break;
  }
  return text;
}

std::string ValueText::TimeToText(double dateTime) {
  int hour = 0, minute = 0, second = 0, millisecond = 0;
  DateCodec::DecodeTime(dateTime, hour, minute, second, millisecond);
  const char s = Settings().timeSeparator;
  char text[32];
  std::snprintf(text, sizeof text, "%02d%c%02d%c%02d", hour, s, minute, s, second);
  return text;
}

std::string ValueText::DateTimeToText(double dateTime) {
  // A zero time part writes the date alone.
  if (DateCodec::ToTimeStamp(dateTime).time == 0) return DateToText(dateTime);
  return DateToText(dateTime) + " " + TimeToText(dateTime);
}

bool ValueText::TryTextToDateTime(std::string_view text, double& dateTime) {
  text = Trim(text);
  const std::size_t blank = text.find(' ');
  if (blank == std::string_view::npos) {
    // Without a blank, a time separator in the text makes it a time only: "08:05" gives a fraction
    // of a day with date 0.
    if (text.find(Settings().timeSeparator) != std::string_view::npos) return TryTextToTime(text, dateTime);
    return TryTextToDate(text, dateTime);
  }
  double date = 0, time = 0;
  if (!TryTextToDate(text.substr(0, blank), date) || !TryTextToTime(Trim(text.substr(blank + 1)), time)) {
    return false;
  }
  // For a date before day 0 the time is subtracted so the fraction moves away from zero: date -1
  // with time 0.25 gives -1.25.
  dateTime = date < 0 ? date - time : date + time;
  return true;
}

}  // namespace ombrel::engine
