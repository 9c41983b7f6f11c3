#pragma once

#include "engine/access/field.h"

namespace ombrel::engine {

// ftLargeint: int64. An empty text stores NULL.
class TLargeintField : public TField {
 public:
  TLargeintField(TDataSet& dataSet, std::string fieldName, TFieldKind fieldKind = fkData)
      : TField(dataSet, std::move(fieldName), ftLargeint, 0, fieldKind) {}

  std::int64_t AsLargeInt() const override;
  void SetAsLargeInt(std::int64_t value) override { Write(value); }
  // Raises the range error of TIntegerField when the value needs 64 bits.
  std::int32_t AsInteger() const override;
  void SetAsInteger(std::int32_t value) override { Write(static_cast<std::int64_t>(value)); }
  double AsFloat() const override { return static_cast<double>(AsLargeInt()); }
  void SetAsFloat(double value) override;
  std::string AsString() const override;
  void SetAsString(const std::string& value) override;
};

}  // namespace ombrel::engine
