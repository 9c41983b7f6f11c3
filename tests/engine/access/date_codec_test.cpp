/*
 * Checks how the engine's floating day values convert to and from its stored encodings. In a day
 * value, 0 is 30 December 1899 and the fraction is the time of day. The stored forms are a day
 * number counted from 1 January of year 1 as day 1, the milliseconds in the day, and a timestamp
 * built from both. Further cases cover null rules, calendar checks, day-first text with comma
 * decimals, and the text of key variants.
 */
#include "engine/access/date_codec.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/container/engine_error.h"

#include "engine/access/value_text.h"
#include "engine/access/variant.h"

namespace ombrel::engine {
namespace {

double Date(int year, int month, int day) {
  double value = 0;
  EXPECT_TRUE(DateCodec::TryEncodeDate(year, month, day, value));
  return value;
}

TEST(DateCodecTest, EncodesTheEngineDayNumbers) {
  EXPECT_EQ(Date(1899, 12, 30), 0.0);
  EXPECT_EQ(Date(2010, 1, 1), 40179.0);
  // 733773 - 40179 gives kDateDelta, 693594, the offset between the two day counts.
  EXPECT_EQ(DateCodec::ToDateField(Date(2010, 1, 1)), 733773);
  EXPECT_EQ(DateCodec::ToDateField(Date(1, 1, 1)), 1);
  EXPECT_EQ(DateCodec::ToDateField(0.0), DateCodec::kDateDelta);
  // The timestamp is the day number times 86400000 plus the milliseconds of the day, so noon adds
  // 43200000.
  EXPECT_EQ(DateCodec::ToDateTimeField(Date(2010, 1, 1)), 733773.0 * 86400000.0);
  EXPECT_EQ(DateCodec::ToDateTimeField(Date(2010, 1, 1) + 0.5), 733773.0 * 86400000.0 + 43200000.0);
  EXPECT_EQ(DateCodec::ToTimeField(Date(2010, 1, 1) + 0.75), 64800000);
}

TEST(DateCodecTest, RoundTripsDatesTimesAndNegativeValues) {
  const double values[] = {0.0, 40179.0, 40179.5, 40179.0 + 1.0 / 86400.0, -1.25, -700000.0, 2958465.999};
  for (double value : values) {
    const double back = DateCodec::FromDateTimeField(DateCodec::ToDateTimeField(value));
    EXPECT_NEAR(back, value, 1e-8) << value;
    // The day field keeps only the whole part, truncated toward zero, so -1.25 comes back as -1
    // and 40179.5 as 40179.
    EXPECT_EQ(DateCodec::FromDateField(DateCodec::ToDateField(value)), static_cast<double>(static_cast<long>(value)));
  }
  // Before 1899-12-30 the fraction is still the time of the day: -1.25 is
  // 29 December 1899 at 06:00.
  const DateCodec::TimeStamp stamp = DateCodec::ToTimeStamp(-1.25);
  EXPECT_EQ(stamp.date, DateCodec::kDateDelta - 1);
  EXPECT_EQ(stamp.time, 6 * 3600000);
}

TEST(DateCodecTest, RoundsToTheMillisecondAndCarriesIntoTheNextDay) {
  // 0.9999999999 of a day is 86399999.99999 ms, which rounds to a full day, so the time becomes 0
  // and the day number goes up by one.
  const DateCodec::TimeStamp stamp = DateCodec::ToTimeStamp(40179.0 + 0.9999999999);
  EXPECT_EQ(stamp.date, 733774);
  EXPECT_EQ(stamp.time, 0);
}

TEST(DateCodecTest, RefusesValuesNoCalendarHolds) {
  // 5e6 days lies past the last day accepted above, 2958465.999. NaN and infinity are refused the
  // same way, in both directions.
  for (double value : {1e300, -1e300, 5e6, std::nan(""), HUGE_VAL}) {
    EXPECT_THROW(DateCodec::ToTimeStamp(value), EngineError) << value;
    EXPECT_THROW(DateCodec::FromDateTimeField(value * DateCodec::kMSecsPerDay), EngineError) << value;
  }
}

TEST(DateCodecTest, DayZeroReadsAsNull) {
  // Any day number of zero or below is null, and so is every timestamp under one full day of
  // milliseconds, since it falls on day 0.
  EXPECT_TRUE(DateCodec::IsNullDateField(0));
  EXPECT_TRUE(DateCodec::IsNullDateField(-5));
  EXPECT_FALSE(DateCodec::IsNullDateField(1));
  EXPECT_TRUE(DateCodec::IsNullDateTimeField(0.0));
  EXPECT_TRUE(DateCodec::IsNullDateTimeField(43200000.0));  // day 0, noon
  EXPECT_FALSE(DateCodec::IsNullDateTimeField(86400000.0));
}

TEST(DateCodecTest, CalendarRejectsDatesThatDoNotExist) {
  double value = 0;
  EXPECT_TRUE(DateCodec::TryEncodeDate(2024, 2, 29, value));
  EXPECT_FALSE(DateCodec::TryEncodeDate(2023, 2, 29, value));
  // 1900 is not a leap year under the century rule, while 2024 is. Year 0 and month 13 lie outside
  // the calendar, and hour 24 lies outside the day.
  EXPECT_FALSE(DateCodec::TryEncodeDate(1900, 2, 29, value));
  EXPECT_FALSE(DateCodec::TryEncodeDate(0, 1, 1, value));
  EXPECT_FALSE(DateCodec::TryEncodeDate(2010, 13, 1, value));
  EXPECT_FALSE(DateCodec::TryEncodeTime(24, 0, 0, 0, value));
  int year = 0, month = 0, day = 0;
  // DecodeDate ignores the fraction, so 0.99 of a day does not push 29 February on. The parts are
  // packed as YYYYMMDD so that one comparison checks them all.
  DateCodec::DecodeDate(Date(2000, 2, 29) + 0.99, year, month, day);
  EXPECT_EQ(year * 10000 + month * 100 + day, 20000229);
  DateCodec::DecodeDate(-1.25, year, month, day);
  EXPECT_EQ(year * 10000 + month * 100 + day, 18991229);
  int hour = 0, minute = 0, second = 0, millisecond = 0;
  DateCodec::DecodeTime(40179.0 + (8 * 3600 + 5 * 60 + 7) / 86400.0, hour, minute, second, millisecond);
  EXPECT_EQ(hour * 10000 + minute * 100 + second, 80507);
  EXPECT_EQ(millisecond, 0);
}

TEST(ValueTextTest, WritesAndReadsFrenchDatesAndNumbers) {
  EXPECT_EQ(ValueText::DateTimeToText(Date(2009, 12, 31)), "31/12/2009");
  EXPECT_EQ(ValueText::DateTimeToText(Date(2009, 12, 31) + 0.5), "31/12/2009 12:00:00");
  EXPECT_EQ(ValueText::FloatToText(1.5), "1,5");
  EXPECT_EQ(ValueText::FloatToText(-0.1), "-0,1");
  double value = 0;
  // Surrounding spaces are skipped and both comma and dot are accepted as the decimal sign, but
  // trailing characters or empty text fail.
  EXPECT_TRUE(ValueText::TryTextToFloat(" 1,25 ", value));
  EXPECT_EQ(value, 1.25);
  EXPECT_TRUE(ValueText::TryTextToFloat("+2.5", value));
  EXPECT_EQ(value, 2.5);
  EXPECT_FALSE(ValueText::TryTextToFloat("1,2x", value));
  EXPECT_FALSE(ValueText::TryTextToFloat("", value));
  EXPECT_TRUE(ValueText::TryTextToDateTime("01/01/2010 08:30", value));
  EXPECT_DOUBLE_EQ(value, 40179.0 + 8.5 / 24);
  // A two-digit year is read here as 2010, and a missing time means midnight.
  EXPECT_TRUE(ValueText::TryTextToDateTime("1/1/10", value));
  EXPECT_EQ(value, 40179.0);
  EXPECT_FALSE(ValueText::TryTextToDateTime("31/02/2010", value));
  EXPECT_FALSE(ValueText::TryTextToDateTime("demain", value));
  std::int64_t number = 0;
  EXPECT_TRUE(ValueText::TryTextToInt64("-42", number));
  EXPECT_EQ(number, -42);
  EXPECT_FALSE(ValueText::TryTextToInt64("4 2", number));
}

TEST(VariantTest, KeyValuesReadAsSearchTexts) {
  EXPECT_EQ(VariantToText(TVariant{}), std::nullopt);
  EXPECT_TRUE(VarIsNull(TVariant{}));
  EXPECT_EQ(VariantToText(TVariant{std::int32_t{42}}), "42");
  EXPECT_EQ(VariantToText(TVariant{std::int64_t{-1} << 40}), "-1099511627776");
  EXPECT_EQ(VariantToText(TVariant{2.5}), "2,5");
  // Booleans read as lowercase text here, unlike a boolean field's AsString.
  EXPECT_EQ(VariantToText(TVariant{true}), "true");
  EXPECT_EQ(VariantToText(TVariant{std::string("abc")}), "abc");
  EXPECT_EQ(VariantToText(TVariant{TDateValue{Date(2015, 1, 1)}}), "01/01/2015");
}

}  // namespace
}  // namespace ombrel::engine
