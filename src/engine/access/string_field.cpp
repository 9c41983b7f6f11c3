/*
 * Holds ftString text in a fixed, zero-padded buffer and converts other types to and from it
 * through the text forms of ValueText.
 */
#include "engine/access/string_field.h"

#include <algorithm>
#include <cstring>

#include "engine/access/value_text.h"

namespace ombrel::engine {

std::string TStringField::AsString() const {
  const std::vector<std::uint8_t> value = ReadValue();
  // An empty stored value gives an empty text.
  if (value.empty()) return {};
  // The text ends at the first zero byte, or at the end of the value when there is none.
  const auto end = std::find(value.begin(), value.end(), 0);
  return std::string(value.begin(), end);
}

void TStringField::SetAsString(const std::string& value) {
  // The buffer starts as DataSize() zero bytes and at most Size() bytes are copied, so a longer
  // text is cut and the remaining zeros terminate it.
  std::vector<char> buffer(static_cast<std::size_t>(DataSize()), 0);
  std::memcpy(buffer.data(), value.data(), std::min(value.size(), static_cast<std::size_t>(Size())));
  SetData(buffer.data());
}

std::int32_t TStringField::AsInteger() const {
  const std::string text = AsString();
  std::int64_t value = 0;
  // The text is read as a 64-bit number and must survive the round trip to 32 bits: "3000000000"
  // parses but fails here.
  if (!ValueText::TryTextToInt64(text, value) || value != static_cast<std::int32_t>(value)) {
    InvalidValue(text, "integer");
  }
  return static_cast<std::int32_t>(value);
}

void TStringField::SetAsInteger(std::int32_t value) { SetAsString(std::to_string(value)); }

double TStringField::AsFloat() const {
  const std::string text = AsString();
  double value = 0;
  if (!ValueText::TryTextToFloat(text, value)) InvalidValue(text, "floating point");
  return value;
}

void TStringField::SetAsFloat(double value) { SetAsString(ValueText::FloatToText(value)); }

bool TStringField::AsBoolean() const {
  const std::string text = AsString();
  // Only the first character decides the result: "yes" gives true, while "no" and "" give false.
  return !text.empty() && std::strchr("TtYy", text[0]) != nullptr;
}

void TStringField::SetAsBoolean(bool value) { SetAsString(value ? "T" : "F"); }

double TStringField::AsDateTime() const {
  const std::string text = AsString();
  double value = 0;
  // An empty text gives 0 rather than an error.
  if (!text.empty() && !ValueText::TryTextToDateTime(text, value)) InvalidValue(text, "date and time");
  return value;
}

void TStringField::SetAsDateTime(double value) { SetAsString(ValueText::DateTimeToText(value)); }

}  // namespace ombrel::engine
