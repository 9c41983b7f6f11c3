#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/access/field_type.h"

namespace ombrel::engine {

class TDataSet;

enum TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc };

// A field object of a dataset: a typed view of one value of the dataset's
// current record (the record the dataset's state designates: the active
// record, the record being filtered or the record being calculated).
//
// Values move between the field and the dataset as plain bytes in the
// native form of NativeDataSize(): GetData()/SetData() go through the
// dataset's GetFieldData()/SetFieldData(). The typed accessors convert; a
// NULL value reads as 0, "" or false. An accessor the type has no conversion
// for raises EDatabaseError "Cannot access field '<name>' as type <type>";
// an unconvertible text raises "'<text>' is not a valid <kind> value for
// field '<name>'".
class TField {
 public:
  using TFieldNotifyEvent = std::function<void(TField&)>;

  virtual ~TField() = default;
  TField(const TField&) = delete;
  TField& operator=(const TField&) = delete;

  TDataSet& DataSet() const { return dataSet_; }
  const std::string& FieldName() const { return fieldName_; }
  TFieldType DataType() const { return dataType_; }
  int Size() const { return size_; }
  TFieldKind FieldKind() const { return fieldKind_; }
  bool Calculated() const { return fieldKind_ != fkData; }
  bool Required() const { return required_; }
  void SetRequired(bool required) { required_ = required; }
  // 1-based number of a data field among the dataset's field definitions,
  // set when the dataset binds its fields; 0 for calculated and lookup fields.
  int FieldNo() const { return fieldNo_; }
  // Calculated and lookup fields: where the field's presence byte lies in the
  // calculated-field area of a record buffer; the value follows that byte.
  int Offset() const { return offset_; }
  int DataSize() const { return NativeDataSize(dataType_, size_); }

  // Copies the value into buffer (DataSize() bytes) and returns true, or
  // returns false for a NULL value (or when the dataset has no current record).
  bool GetData(void* buffer) const;
  // Stores buffer (DataSize() bytes) as the value; nullptr stores NULL.
  // Fails as the dataset's SetFieldData() does, e.g. outside edit or insert.
  void SetData(const void* buffer);
  bool IsNull() const;
  void Clear() { SetData(nullptr); }

  virtual std::string AsString() const;
  virtual void SetAsString(const std::string& value);
  virtual std::int32_t AsInteger() const;
  virtual void SetAsInteger(std::int32_t value);
  virtual std::int64_t AsLargeInt() const;
  virtual void SetAsLargeInt(std::int64_t value);
  virtual double AsFloat() const;
  virtual void SetAsFloat(double value);
  virtual bool AsBoolean() const;
  virtual void SetAsBoolean(bool value);
  virtual double AsDateTime() const;
  virtual void SetAsDateTime(double value);

  // Raised by the dataset after the field's value changed.
  TFieldNotifyEvent OnChange;
  void Change();

 protected:
  TField(TDataSet& dataSet, std::string fieldName, TFieldType dataType, int size, TFieldKind fieldKind);

  // Reads the value into a DataSize()-byte buffer; empty when NULL.
  std::vector<std::uint8_t> ReadValue() const;
  template <typename T>
  bool Read(T& value) const;  // for fixed-size native forms
  template <typename T>
  void Write(const T& value) {
    SetData(&value);
  }

  [[noreturn]] void AccessError(const char* typeName) const;
  [[noreturn]] void InvalidValue(const std::string& text, const char* kind) const;

 private:
  friend class TDataSet;  // numbers and places the field when binding

  TDataSet& dataSet_;
  std::string fieldName_;
  TFieldType dataType_;
  int size_;
  TFieldKind fieldKind_;
  bool required_ = false;
  int fieldNo_ = 0;
  int offset_ = 0;
};

template <typename T>
bool TField::Read(T& value) const {
  value = T{};
  return GetData(&value);
}

}  // namespace ombrel::engine
