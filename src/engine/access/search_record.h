#pragma once

#include <cstdint>
#include <string>

#include "engine/access/field_type.h"

namespace ombrel::engine {

// A field value as the filter expression compares it. Which member holds the
// value depends on the field type:
//   text     ftString, ftMemo, ftFmtMemo (bytes as stored)
//   wide     ftWideString (UTF-16)
//   integer  ftSmallint, ftInteger, ftWord, ftLargeint, ftAutoInc (the record
//            identifier), ftBoolean (0 or 1), ftDate (day number), ftTime
//            (milliseconds of the day)
//   number   ftFloat, ftCurrency, ftDateTime (milliseconds, see DateCodec)
struct TSearchValue {
  std::string text;
  std::u16string wide;
  std::int64_t integer = 0;
  double number = 0;
};

// The fields a filter expression may name: resolved when the expression is
// parsed. The string comparisons default to byte order (ASCII case folding
// when asked); a table supplies its collation instead.
class TSearchFields {
 public:
  static constexpr int kAutoIncField = -1;
  static constexpr int kUnknownField = -2;

  virtual ~TSearchFields() = default;
  // The field number of a name, compared without regard to case; the
  // auto-increment field gives kAutoIncField, an unknown name kUnknownField.
  virtual int FieldNo(const std::string& name) const = 0;
  virtual TFieldType FieldType(int fieldNo) const = 0;  // ftAutoInc for kAutoIncField
  virtual int FieldSize(int fieldNo) const = 0;         // declared size of string fields
  // Negative, 0 or positive as a sorts before, with or after b.
  virtual int CompareText(const std::string& a, const std::string& b, bool caseInsensitive) const;
  virtual int CompareWideText(const std::u16string& a, const std::u16string& b, bool caseInsensitive) const;
};

// One record as the expression sees it.
class TSearchRecord {
 public:
  virtual ~TSearchRecord() = default;
  // Fills value with the field's value and returns true, or returns false
  // when the field is NULL.
  virtual bool GetValue(int fieldNo, TSearchValue& value) const = 0;
  // Whether the field is NULL, without reading its value.
  virtual bool IsNull(int fieldNo) const {
    TSearchValue value;
    return !GetValue(fieldNo, value);
  }
};

}  // namespace ombrel::engine
