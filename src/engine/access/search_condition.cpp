/*
 * Represents one search condition on a field. Prepare converts the condition's text value once
 * into the field's native form and records whether the test is really a NULL test. Matches and
 * CompareRecord then test or order a record's value against it. Prepare must run, with the same
 * fields, before any match or comparison. LIKE patterns are matched with % and _ wildcards on
 * narrow or UTF-16 text.
 */
#include "engine/access/search_condition.h"

#include <algorithm>

#include "engine/access/date_codec.h"
#include "engine/access/text_compare.h"
#include "engine/access/value_text.h"
#include "engine/access/wide_string_field.h"
#include "engine/container/engine_error.h"
#include "platform/text_encoding.h"

namespace ombrel::engine {
namespace {

bool IsLikeType(TFieldType type) {
  return type == ftString || type == ftMemo || type == ftFmtMemo || type == ftWideString;
}

template <typename Unit>
Unit Fold(Unit c, bool caseInsensitive) {
  // Only ASCII letters are folded; other characters always compare exactly.
  return caseInsensitive && c >= 'A' && c <= 'Z' ? static_cast<Unit>(c - 'A' + 'a') : c;
}

// "%" matches any run of characters, "_" exactly one, anything else itself.
template <typename Text>
bool LikeMatch(const Text& value, const Text& pattern, bool caseInsensitive) {
  // This is a greedy match that backtracks only to the latest %: each retry lets that % swallow
  // one more character. For "a%c" against "abcc", the first c is matched, the end of the pattern
  // is then hit with a c left over, the % takes one more character, and the last c matches.
  std::size_t v = 0, p = 0;
  std::size_t starP = Text::npos, starV = 0;
  while (v < value.size()) {
    if (p < pattern.size() && pattern[p] == '%') {
      starP = p++;
      starV = v;
    } else if (p < pattern.size() &&
               (pattern[p] == '_' || Fold(pattern[p], caseInsensitive) == Fold(value[v], caseInsensitive))) {
      ++p;
      ++v;
    } else if (starP != Text::npos) {
      p = starP + 1;
      v = ++starV;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '%') ++p;
  return p == pattern.size();
}

template <typename T>
int Order(T a, T b) {
  // Only operator< is used, so any ordered type works, and the result is -1, 0 or 1.
  return a < b ? -1 : (b < a ? 1 : 0);
}

[[noreturn]] void ConvertError(const std::string& text, const char* what) {
  throw EngineError("'" + text + "' is not a valid " + what);
}

std::int64_t ToInteger(const std::string& text) {
  std::int64_t value = 0;
  if (!ValueText::TryTextToInt64(text, value)) ConvertError(text, "integer value");
  return value;
}

double ToDateTime(const std::string& text, const char* what) {
  double value = 0;
  if (!ValueText::TryTextToDateTime(text, value)) ConvertError(text, what);
  return value;
}

}  // namespace

void TSearchCondition::Prepare(const TSearchFields& fields) {
  // The special field number stands for the record's auto-increment identifier, whose type is
  // fixed.
  type_ = fieldNo_ == TSearchFields::kAutoIncField ? ftAutoInc : fields.FieldType(fieldNo_);
  compareOperator_ = operator_;
  valueNull_ = false;
  value_ = {};
  // Equality with no value means "is null", and inequality with no value means "is not null"; both
  // become NULL tests with the compare operator rewritten.
  if (operator_ == soIsNull || (operator_ == soEqual && !hasValue_)) {
    compareOperator_ = soEqual;
    valueNull_ = true;
    return;
  }
  if (operator_ == soIsNotNull || (operator_ == soNotEqual && !hasValue_)) {
    compareOperator_ = soNotEqual;
    valueNull_ = true;
    return;
  }
  if ((operator_ == soLike || operator_ == soNotLike) && !IsLikeType(type_)) {
    throw EngineError(
        "Error in TVelaDataSet.PrepareValueBuffer - 'like / not like' operation call with not string field!");
  }
  switch (type_) {
    case ftString:
      // The value is cut to the field size, so it compares as a stored value would: with size 5,
      // "abcdefg" becomes "abcde". A negative size is treated as 0.
      value_.text = valueText_.substr(0, static_cast<std::size_t>(std::max(fields.FieldSize(fieldNo_), 0)));
      break;
    case ftMemo:
    case ftFmtMemo: value_.text = valueText_; break;
    case ftWideString: value_.wide = platform::Utf8ToUtf16(valueText_); break;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
    case ftAutoInc: value_.integer = ToInteger(valueText_); break;
    // Any text other than "true", in any case, becomes false.
    case ftBoolean: value_.integer = SameTextAscii(valueText_, "true") ? 1 : 0; break;
    case ftFloat:
    case ftCurrency:
      if (!ValueText::TryTextToFloat(valueText_, value_.number)) ConvertError(valueText_, "floating point value");
      break;
    // Dates and times are stored in the same encoded form as the field, so Compare can order the
    // integers directly.
    case ftDate: value_.integer = DateCodec::ToDateField(ToDateTime(valueText_, "date")); break;
    case ftTime: value_.integer = DateCodec::ToTimeField(ToDateTime(valueText_, "time")); break;
    case ftDateTime: value_.number = DateCodec::ToDateTimeField(ToDateTime(valueText_, "date and time")); break;
    default: throw EngineError("Error in TVelaDataSet.PrepareValueBuffer - unsupported field type!");
  }
}

bool TSearchCondition::Matches(const TSearchRecord& record, const TSearchFields& fields, bool caseInsensitive) const {
  TSearchValue field;
  return Matches(record, fields, caseInsensitive, field);
}

bool TSearchCondition::Matches(const TSearchRecord& record, const TSearchFields& fields, bool caseInsensitive,
                               TSearchValue& field) const {
  // A NULL test is decided by IsNull alone, with no value read from the record.
  if (valueNull_ && (compareOperator_ == soEqual || compareOperator_ == soNotEqual))  // "is [not] null"
    return record.IsNull(fieldNo_) == (compareOperator_ == soEqual);
  const bool present = record.GetValue(fieldNo_, field);
  if (compareOperator_ == soLike || compareOperator_ == soNotLike) {
    // A missing value fails both LIKE and NOT LIKE.
    if (!present) return false;
    return Like(field, caseInsensitive) == (compareOperator_ == soLike);
  }
  const int order = Compare(present, field, fields, caseInsensitive);
  switch (compareOperator_) {
    case soEqual: return order == 0;
    case soNotEqual: return order != 0;
    case soLessOrEqual: return order <= 0;
    case soGreaterOrEqual: return order >= 0;
    case soLess: return order < 0;
    case soGreater: return order > 0;
    default: return false;
  }
}

int TSearchCondition::CompareRecord(const TSearchRecord& record, const TSearchFields& fields,
                                    bool caseInsensitive) const {
  TSearchValue field;
  const bool present = record.GetValue(fieldNo_, field);
  return Compare(present, field, fields, caseInsensitive);
}

// Orders the record's value against the condition's value; NULL sorts first.
int TSearchCondition::Compare(bool fieldPresent, TSearchValue& field, const TSearchFields& fields,
                              bool caseInsensitive) const {
  // An absent value equals a NULL search value and sorts before any other value; a NULL search
  // value sorts before any present field.
  if (!fieldPresent) return valueNull_ ? 0 : -1;
  if (valueNull_) return 1;
  switch (type_) {
    case ftString:
      // For a partial match the record's text is cut to the search value's length, so "Sm" equals
      // "Smith". This changes the caller's field value.
      if (partial_ && field.text.size() > value_.text.size()) field.text.resize(value_.text.size());
      return fields.CompareText(field.text, value_.text, caseInsensitive);
    case ftWideString:
      if (partial_ && field.wide.size() > value_.wide.size()) field.wide.resize(value_.wide.size());
      return fields.CompareWideText(field.wide, value_.wide, caseInsensitive);
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
    case ftTime: return Order(field.integer, value_.integer);
    case ftBoolean: return Order(field.integer != 0, value_.integer != 0);
    // Date values below 1 all count as 1, so 0 and negative dates compare equal to each other.
    case ftDate: return Order(std::max<std::int64_t>(field.integer, 1), std::max<std::int64_t>(value_.integer, 1));
    case ftAutoInc:
      // Auto-increment values compare unsigned, so -1 sorts after 2147483647.
      return Order(static_cast<std::uint32_t>(field.integer), static_cast<std::uint32_t>(value_.integer));
    case ftFloat:
    case ftCurrency:
    case ftDateTime: return Order(field.number, value_.number);
    default: return 0;
  }
}

bool TSearchCondition::Like(const TSearchValue& field, bool caseInsensitive) const {
  if (type_ == ftWideString) {
    // A lone % matches any present value, including an empty one, without running the matcher.
    if (value_.wide == u"%") return true;
    return LikeMatch(field.wide, value_.wide, caseInsensitive);
  }
  if (value_.text == "%") return true;
  return LikeMatch(field.text, value_.text, caseInsensitive);
}

}  // namespace ombrel::engine
