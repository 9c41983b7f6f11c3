#pragma once

#include "engine/access/field.h"

namespace ombrel::engine {

// ftDate, ftTime and ftDateTime. AsDateTime speaks the double of days since
// 1899-12-30; the native buffer holds the engine's encodings (DateCodec).
// An ftDate keeps only the day, an ftTime only the time of day. An empty
// text stores NULL.
class TDateTimeField : public TField {
 public:
  TDateTimeField(TDataSet& dataSet, std::string fieldName, TFieldType dataType, TFieldKind fieldKind = fkData)
      : TField(dataSet, std::move(fieldName), dataType, 0, fieldKind) {}

  double AsDateTime() const override;
  void SetAsDateTime(double value) override;
  double AsFloat() const override { return AsDateTime(); }
  void SetAsFloat(double value) override { SetAsDateTime(value); }
  // "31/12/2009" (ftDate), "08:05:00" (ftTime), "31/12/2009 08:05:00".
  std::string AsString() const override;
  void SetAsString(const std::string& value) override;
};

}  // namespace ombrel::engine
