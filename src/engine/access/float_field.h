#pragma once

#include "engine/access/field.h"

namespace ombrel::engine {

// ftFloat, ftCurrency and ftBCD: an IEEE double. Text uses the decimal
// separator of ValueText::Settings(); an empty text stores NULL.
class TFloatField : public TField {
 public:
  TFloatField(TDataSet& dataSet, std::string fieldName, TFieldType dataType, TFieldKind fieldKind = fkData)
      : TField(dataSet, std::move(fieldName), dataType, 0, fieldKind) {}

  double AsFloat() const override;
  void SetAsFloat(double value) override { Write(value); }
  std::int32_t AsInteger() const override;  // rounded half to even
  void SetAsInteger(std::int32_t value) override { Write(static_cast<double>(value)); }
  std::string AsString() const override;
  void SetAsString(const std::string& value) override;
};

}  // namespace ombrel::engine
