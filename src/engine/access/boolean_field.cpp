/*
 * Stores the boolean in the first of two record bytes, and converts it to and from the text
 * "True"/"False".
 */
#include "engine/access/boolean_field.h"

#include "engine/access/text_compare.h"

namespace ombrel::engine {

bool TBooleanField::AsBoolean() const {
  // Zero-filled, so a NULL field (GetData false) reads as false.
  std::uint8_t value[2] = {0, 0};
  return GetData(value) && value[0] != 0;
}

void TBooleanField::SetAsBoolean(bool value) {
  const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value ? 1 : 0), 0};
  SetData(bytes);
}

std::string TBooleanField::AsString() const {
  if (IsNull()) return {};
  return AsBoolean() ? "True" : "False";
}

void TBooleanField::SetAsString(const std::string& value) {
  // Empty text clears the field to NULL rather than storing false. Text not in the four accepted
  // spellings goes to InvalidValue.
  if (value.empty()) {
    Clear();
  } else if (SameTextAscii(value, "true") || SameTextAscii(value, "t")) {
    SetAsBoolean(true);
  } else if (SameTextAscii(value, "false") || SameTextAscii(value, "f")) {
    SetAsBoolean(false);
  } else {
    InvalidValue(value, "boolean");
  }
}

}  // namespace ombrel::engine
