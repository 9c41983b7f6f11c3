#pragma once

#include "engine/access/field.h"

namespace ombrel::engine {

// ftString: bytes as stored (the table's single-byte code page; the agenda
// converts at its boundary), at most Size() of them, zero-terminated in the
// native buffer. A longer text is cut to Size() bytes.
class TStringField : public TField {
 public:
  TStringField(TDataSet& dataSet, std::string fieldName, int size, TFieldKind fieldKind = fkData)
      : TField(dataSet, std::move(fieldName), ftString, size, fieldKind) {}

  std::string AsString() const override;
  void SetAsString(const std::string& value) override;
  std::int32_t AsInteger() const override;
  void SetAsInteger(std::int32_t value) override;
  double AsFloat() const override;
  void SetAsFloat(double value) override;
  // True when the text begins with T, t, Y or y.
  bool AsBoolean() const override;
  void SetAsBoolean(bool value) override;  // "T" or "F"
  double AsDateTime() const override;
  void SetAsDateTime(double value) override;
};

}  // namespace ombrel::engine
