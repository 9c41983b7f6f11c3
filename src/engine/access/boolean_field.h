#pragma once

#include "engine/access/field.h"

namespace ombrel::engine {

// ftBoolean: two bytes, the first one decides (0 false). Reads as "True" or
// "False"; accepts "true", "false", "t" and "f" in any case, and "" for NULL.
class TBooleanField : public TField {
 public:
  TBooleanField(TDataSet& dataSet, std::string fieldName, TFieldKind fieldKind = fkData)
      : TField(dataSet, std::move(fieldName), ftBoolean, 0, fieldKind) {}

  bool AsBoolean() const override;
  void SetAsBoolean(bool value) override;
  std::string AsString() const override;
  void SetAsString(const std::string& value) override;
};

}  // namespace ombrel::engine
