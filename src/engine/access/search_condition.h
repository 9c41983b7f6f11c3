#pragma once

#include <string>

#include "engine/access/search_record.h"

namespace ombrel::engine {

// The operators of a condition, numbered as the engine numbers them.
enum TSearchOperator {
  soEqual = 0,
  soNotEqual = 1,
  soLessOrEqual = 2,
  soGreaterOrEqual = 3,
  soLess = 4,
  soGreater = 5,
  soLike = 6,
  soNotLike = 7,
  soIsNull = 8,
  soIsNotNull = 9,
};

// One "field operator value" element of a filter expression.
//
// Prepare() converts the value text by the field's type (raising, for a text
// that does not convert, "'<text>' is not a valid integer value" and the
// like, "Error in TVelaDataSet.PrepareValueBuffer - unsupported field type!"
// for a type that cannot be compared, and "Error in
// TVelaDataSet.PrepareValueBuffer - 'like / not like' operation call with not
// string field!"). "is null" becomes "=" and "is not null" "<>" against a
// NULL value, as does a condition without a value.
class TSearchCondition {
 public:
  TSearchCondition(int fieldNo, std::string fieldName, TSearchOperator op)
      : fieldNo_(fieldNo), fieldName_(std::move(fieldName)), operator_(op) {}

  int FieldNo() const { return fieldNo_; }
  const std::string& FieldName() const { return fieldName_; }
  TSearchOperator Operator() const { return operator_; }
  bool Partial() const { return partial_; }
  bool HasValue() const { return hasValue_; }
  const std::string& ValueText() const { return valueText_; }

  void SetValue(const std::string& text) {
    valueText_ = text;
    hasValue_ = true;
  }
  void SetPartial(bool partial) { partial_ = partial; }
  void SetOperator(TSearchOperator op) { operator_ = op; }

  void Prepare(const TSearchFields& fields);
  // REQUIRES: Prepare() was called with the same fields.
  bool Matches(const TSearchRecord& record, const TSearchFields& fields, bool caseInsensitive) const;
  // The same reading the record's value into scratch, whose memory a scan
  // over many records reuses instead of allocating a text per record.
  bool Matches(const TSearchRecord& record, const TSearchFields& fields, bool caseInsensitive,
               TSearchValue& scratch) const;
  // After Prepare(): the operator Matches applies ("is null" reads "=") and
  // the order of the record's field against the value (-1, 0, 1; NULL
  // first), as Matches compares them for operators 0 to 5.
  TSearchOperator CompareOperator() const { return compareOperator_; }
  TFieldType PreparedType() const { return type_; }
  int CompareRecord(const TSearchRecord& record, const TSearchFields& fields, bool caseInsensitive) const;

 private:
  // Cuts field's text to the value's length for a partial comparison.
  int Compare(bool fieldPresent, TSearchValue& field, const TSearchFields& fields, bool caseInsensitive) const;
  bool Like(const TSearchValue& field, bool caseInsensitive) const;

  int fieldNo_;
  std::string fieldName_;
  TSearchOperator operator_;
  bool partial_ = false;
  bool hasValue_ = false;
  std::string valueText_;  // as written, quotes removed

  // Set by Prepare().
  TFieldType type_ = ftUnknown;
  TSearchOperator compareOperator_ = soEqual;
  bool valueNull_ = false;
  TSearchValue value_;
};

}  // namespace ombrel::engine
