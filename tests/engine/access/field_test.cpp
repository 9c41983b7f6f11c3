/*
 * Exercises typed fields over an in-memory dataset. Each test starts from one appended record with
 * all thirteen fields null, writes through the typed setters or raw SetData, and reads back
 * through the getters or GetData. ErrorOf turns a thrown EDatabaseError into its message so the
 * exact text can be compared, and returns "(no error)" when nothing was thrown. The tests check
 * storage sizes, the day-number and millisecond encodings, null rules, string cutting, and the
 * conversion and range errors.
 */
#include "engine/access/field.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/access/database_error.h"
#include "engine/access/date_codec.h"
#include "engine/access/wide_string_field.h"
#include "memory_dataset.h"

namespace ombrel::engine::test {
namespace {

class FieldTest : public ::testing::Test {
 protected:
  // The definition order sets FieldNo, starting at 1, so "int" is field 3. Open then Append leaves
  // every test in a fresh insert with every field null.
  void SetUp() override {
    ds.DefineField("s", ftString, 5);
    ds.DefineField("small", ftSmallint);
    ds.DefineField("int", ftInteger);
    ds.DefineField("word", ftWord);
    ds.DefineField("bool", ftBoolean);
    ds.DefineField("float", ftFloat);
    ds.DefineField("money", ftCurrency);
    ds.DefineField("date", ftDate);
    ds.DefineField("time", ftTime);
    ds.DefineField("stamp", ftDateTime);
    ds.DefineField("big", ftLargeint);
    ds.DefineField("wide", ftWideString, 8);
    ds.DefineField("bytes", ftBytes, 3);
    ds.Open();
    ds.Append();
  }

  TField& F(const char* name) { return ds.FieldByName(name); }

  // Only EDatabaseError is caught, so an EngineError or any other exception still escapes and
  // fails the test.
  std::string ErrorOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const EDatabaseError& error) {
      return error.what();
    }
    return "(no error)";
  }

  static double Date(int year, int month, int day) {
    double value = 0;
    DateCodec::TryEncodeDate(year, month, day, value);
    return value;
  }

  TMemoryDataSet ds;
};

TEST_F(FieldTest, DefaultFieldsFollowTheDefinitions) {
  EXPECT_EQ(ds.FieldCount(), 13);
  EXPECT_EQ(F("int").FieldNo(), 3);
  // A string of size 5 takes 6 bytes, one of them a terminator. The wide field of size 8 takes 10
  // bytes: 4 16-bit units plus a 2-byte terminator.
  EXPECT_EQ(F("s").DataSize(), 6);
  EXPECT_EQ(F("wide").DataSize(), 10);
  EXPECT_EQ(F("date").DataSize(), 4);
  EXPECT_EQ(F("stamp").DataSize(), 8);
  EXPECT_EQ(F("bool").DataSize(), 2);
  for (int i = 0; i < ds.FieldCount(); ++i) EXPECT_TRUE(ds.Fields()[i].IsNull()) << i;
}

TEST_F(FieldTest, TypedValuesReadBackAndConvert) {
  F("s").SetAsString("abc");
  F("small").SetAsInteger(-300);
  F("int").SetAsString("123456");
  F("word").SetAsInteger(65535);
  // Boolean text is matched without regard to case, yet it reads back as "True".
  F("bool").SetAsString("TRUE");
  F("float").SetAsFloat(2.5);
  F("money").SetAsString("3,75");
  F("big").SetAsLargeInt(1LL << 40);
  // The UTF-8 text is held as 16-bit units and comes back the same both as UTF-8 and through
  // AsWideString.
  F("wide").SetAsString("été");
  ds.Post();

  EXPECT_EQ(F("s").AsString(), "abc");
  EXPECT_EQ(F("small").AsInteger(), -300);
  EXPECT_EQ(F("small").AsString(), "-300");
  EXPECT_EQ(F("int").AsInteger(), 123456);
  EXPECT_EQ(F("int").AsFloat(), 123456.0);
  EXPECT_EQ(F("word").AsInteger(), 65535);
  EXPECT_TRUE(F("bool").AsBoolean());
  EXPECT_EQ(F("bool").AsString(), "True");
  EXPECT_EQ(F("float").AsString(), "2,5");
  EXPECT_EQ(F("float").AsInteger(), 2);  // half to even
  EXPECT_EQ(F("money").AsFloat(), 3.75);
  EXPECT_EQ(F("big").AsLargeInt(), 1LL << 40);
  EXPECT_EQ(F("wide").AsString(), "été");
  EXPECT_EQ(static_cast<TWideStringField&>(F("wide")).AsWideString(), u"été");
}

TEST_F(FieldTest, StringFieldsAreCutToTheirSize) {
  F("s").SetAsString("abcdefgh");
  EXPECT_EQ(F("s").AsString(), "abcde");
  F("wide").SetAsString("abcdefgh");
  // Only four 16-bit units fit. The emoji needs two after the three of "abc", so it is dropped
  // whole.
  EXPECT_EQ(F("wide").AsString(), "abcd");
  // A character outside the 16-bit range is never split.
  F("wide").SetAsString("abc\xF0\x9F\x98\x80");
  EXPECT_EQ(F("wide").AsString(), "abc");
}

TEST_F(FieldTest, DatesTravelInTheEngineEncodings) {
  const double day = Date(2010, 1, 1);
  // The same value, 18:00 on 1 January 2010, goes into all three kinds. The date field keeps day
  // 733773, the time field keeps 64800000 ms, and the timestamp keeps both.
  F("date").SetAsDateTime(day + 0.75);
  F("time").SetAsDateTime(day + 0.75);
  F("stamp").SetAsDateTime(day + 0.75);
  std::int32_t dayNumber = 0;
  ASSERT_TRUE(F("date").GetData(&dayNumber));
  EXPECT_EQ(dayNumber, 733773);
  std::int32_t milliseconds = 0;
  ASSERT_TRUE(F("time").GetData(&milliseconds));
  EXPECT_EQ(milliseconds, 64800000);
  double stamp = 0;
  ASSERT_TRUE(F("stamp").GetData(&stamp));
  EXPECT_EQ(stamp, 733773.0 * 86400000.0 + 64800000.0);

  EXPECT_EQ(F("date").AsDateTime(), day);
  // A time field reads back only the fraction, with no day part.
  EXPECT_EQ(F("time").AsDateTime(), 0.75);
  EXPECT_EQ(F("stamp").AsDateTime(), day + 0.75);
  EXPECT_EQ(F("date").AsString(), "01/01/2010");
  EXPECT_EQ(F("time").AsString(), "18:00:00");
  EXPECT_EQ(F("stamp").AsString(), "01/01/2010 18:00:00");
  // Text is read day first, so 02/01/2010 is 2 January, the day after.
  F("stamp").SetAsString("02/01/2010");
  EXPECT_EQ(F("stamp").AsDateTime(), day + 1);
}

TEST_F(FieldTest, DayNumberZeroIsNull) {
  const std::int32_t zero = 0;
  // Writing day number 0 makes the field null, and a null date reads as 0.0 and as empty text.
  F("date").SetData(&zero);
  EXPECT_TRUE(F("date").IsNull());
  EXPECT_EQ(F("date").AsDateTime(), 0.0);
  EXPECT_EQ(F("date").AsString(), "");
}

TEST_F(FieldTest, DamagedStoredDatesFailWithAnEngineError) {
  const double hugeStamp = 1e300;
  // Raw SetData skips the setters' checks, so these stored values fail only when read, and they
  // raise an EngineError, not an EDatabaseError.
  F("stamp").SetData(&hugeStamp);
  EXPECT_THROW(F("stamp").AsDateTime(), EngineError);
  const std::int32_t hugeDay = 2000000000;
  F("date").SetData(&hugeDay);
  EXPECT_THROW(F("date").AsString(), EngineError);
  const std::int32_t badTime = -5;
  F("time").SetData(&badTime);
  EXPECT_EQ(F("time").AsString(), "00:00:00") << "five milliseconds off midnight";
  const char unterminated[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
  // The six bytes fill the whole slot with no terminator, and the read stops at the slot's end.
  F("s").SetData(unterminated);
  EXPECT_EQ(F("s").AsString(), "abcdef");  // never past the slot
}

TEST_F(FieldTest, EmptyTextAndClearStoreNull) {
  F("int").SetAsInteger(4);
  // Empty text stores null, not zero or an empty string.
  F("int").SetAsString("");
  EXPECT_TRUE(F("int").IsNull());
  F("s").SetAsString("x");
  F("s").SetAsString("");
  EXPECT_TRUE(F("s").IsNull());
  F("float").SetAsFloat(1);
  F("float").Clear();
  EXPECT_TRUE(F("float").IsNull());
  EXPECT_EQ(F("float").AsFloat(), 0.0);
  EXPECT_EQ(F("float").AsString(), "");
  EXPECT_FALSE(F("bool").AsBoolean());
}

TEST_F(FieldTest, BadValuesRaiseFieldErrors) {
  EXPECT_EQ(ErrorOf([&] { F("int").SetAsString("douze"); }), "'douze' is not a valid integer value for field 'int'");
  EXPECT_EQ(ErrorOf([&] { F("float").SetAsString("1,2,3"); }),
            "'1,2,3' is not a valid floating point value for field 'float'");
  EXPECT_EQ(ErrorOf([&] { F("bool").SetAsString("peut-être"); }),
            "'peut-être' is not a valid boolean value for field 'bool'");
  EXPECT_EQ(ErrorOf([&] { F("date").SetAsString("31/02/2010"); }),
            "'31/02/2010' is not a valid date and time value for field 'date'");
  // Range checks follow each type's width: signed 16-bit for smallint, unsigned 16-bit for word,
  // and signed 32-bit for integer even through SetAsLargeInt.
  EXPECT_EQ(ErrorOf([&] { F("small").SetAsInteger(40000); }),
            "40000 is not a valid value for field 'small'. The allowed range is -32768 to 32767");
  EXPECT_EQ(ErrorOf([&] { F("word").SetAsInteger(-1); }),
            "-1 is not a valid value for field 'word'. The allowed range is 0 to 65535");
  EXPECT_EQ(ErrorOf([&] { F("int").SetAsLargeInt(1LL << 33); }),
            "8589934592 is not a valid value for field 'int'. The allowed range is -2147483648 to 2147483647");
  // Type errors name the requested type: a date written to an integer, bytes read as text, a date
  // read as a boolean.
  EXPECT_EQ(ErrorOf([&] { F("int").SetAsDateTime(1); }), "Cannot access field 'int' as type DateTime");
  EXPECT_EQ(ErrorOf([&] { F("bytes").AsString(); }), "Cannot access field 'bytes' as type String");
  EXPECT_EQ(ErrorOf([&] { F("date").AsBoolean(); }), "Cannot access field 'date' as type Boolean");
  // Every value written to the int field since the Append was refused, so it is still null.
  EXPECT_TRUE(F("int").IsNull());  // a refused value changes nothing
}

TEST_F(FieldTest, StringFieldConvertsToOtherTypes) {
  // The string field stores other types as their text and parses it back, so 0.5 is written "0,5".
  F("s").SetAsInteger(42);
  EXPECT_EQ(F("s").AsInteger(), 42);
  F("s").SetAsFloat(0.5);
  EXPECT_EQ(F("s").AsString(), "0,5");
  EXPECT_EQ(F("s").AsFloat(), 0.5);
  F("s").SetAsBoolean(true);
  EXPECT_TRUE(F("s").AsBoolean());
  F("s").SetAsString("abc");
  EXPECT_EQ(ErrorOf([&] { F("s").AsInteger(); }), "'abc' is not a valid integer value for field 's'");
}

TEST_F(FieldTest, BytesTravelUnchanged) {
  // A zero byte and 0xFF are included; both must come back unchanged.
  const std::uint8_t bytes[3] = {0, 0xFF, 7};
  F("bytes").SetData(bytes);
  std::uint8_t back[3] = {};
  ASSERT_TRUE(F("bytes").GetData(back));
  EXPECT_EQ(std::memcmp(bytes, back, 3), 0);
}

}  // namespace
}  // namespace ombrel::engine::test
