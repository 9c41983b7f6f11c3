#pragma once

#include "engine/access/field.h"

namespace ombrel::engine {

// ftSmallint (int16), ftInteger (int32), ftWord (uint16) and ftAutoInc
// (int32, the record identifier). A value outside the type's range raises
// EDatabaseError "<value> is not a valid value for field '<name>'. The
// allowed range is <min> to <max>". An empty text stores NULL.
class TIntegerField : public TField {
 public:
  TIntegerField(TDataSet& dataSet, std::string fieldName, TFieldType dataType, TFieldKind fieldKind = fkData)
      : TField(dataSet, std::move(fieldName), dataType, 0, fieldKind) {}

  std::int32_t AsInteger() const override;
  void SetAsInteger(std::int32_t value) override;
  std::int64_t AsLargeInt() const override { return AsInteger(); }
  void SetAsLargeInt(std::int64_t value) override;
  double AsFloat() const override { return AsInteger(); }
  void SetAsFloat(double value) override;  // rounded half to even
  std::string AsString() const override;
  void SetAsString(const std::string& value) override;

 private:
  void CheckRange(std::int64_t value) const;
};

}  // namespace ombrel::engine
