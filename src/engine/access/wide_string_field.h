#pragma once

#include <string>

#include "engine/access/field.h"

namespace ombrel::engine {

// ftWideString: UTF-16 text of at most Size() bytes, followed in the native
// buffer by a 16-bit zero. AsString speaks UTF-8. A longer text is cut to
// Size() bytes without splitting a character.
class TWideStringField : public TField {
 public:
  TWideStringField(TDataSet& dataSet, std::string fieldName, int size, TFieldKind fieldKind = fkData)
      : TField(dataSet, std::move(fieldName), ftWideString, size, fieldKind) {}

  std::u16string AsWideString() const;
  void SetAsWideString(const std::u16string& value);
  std::string AsString() const override;
  void SetAsString(const std::string& value) override;

};

}  // namespace ombrel::engine
