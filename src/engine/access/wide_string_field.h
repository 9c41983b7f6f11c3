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

  // UTF-8 <-> UTF-16; invalid UTF-8 bytes become U+FFFD.
  static std::u16string Utf8ToUtf16(const std::string& text);
  static std::string Utf16ToUtf8(const std::u16string& text);
};

}  // namespace ombrel::engine
