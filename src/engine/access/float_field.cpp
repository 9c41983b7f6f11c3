/*
 * Serves the double-valued field types, converting between the stored double and integers or text.
 * Text goes through ValueText both ways.
 */
#include "engine/access/float_field.h"

#include <cmath>

#include "engine/access/value_text.h"

namespace ombrel::engine {

double TFloatField::AsFloat() const {
  double value = 0;
  Read(value);
  return value;
}

std::int32_t TFloatField::AsInteger() const {
  const double rounded = std::nearbyint(AsFloat());
  // The negated test also rejects NaN, which fails both comparisons. Rounding is half to even, so
  // 2.5 gives 2 and 3.5 gives 4.
  if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) InvalidValue(AsString(), "integer");
  return static_cast<std::int32_t>(rounded);
}

std::string TFloatField::AsString() const { return IsNull() ? std::string() : ValueText::FloatToText(AsFloat()); }

void TFloatField::SetAsString(const std::string& value) {
  if (value.empty()) {
    Clear();
    return;
  }
  double number = 0;
  if (!ValueText::TryTextToFloat(value, number)) InvalidValue(value, "floating point");
  SetAsFloat(number);
}

}  // namespace ombrel::engine
