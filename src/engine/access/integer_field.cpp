/*
 * Stores an integer field at the width of its type and checks every write against that type's
 * range before narrowing. All setters go through SetAsLargeInt, so the range check is made in one
 * place.
 */
#include "engine/access/integer_field.h"

#include <cmath>
#include <limits>

#include "engine/access/database_error.h"
#include "engine/access/value_text.h"

namespace ombrel::engine {

std::int32_t TIntegerField::AsInteger() const {
  // The stored width follows the type: int16 for ftSmallint, uint16 for ftWord, and int32 for
  // ftInteger and ftAutoInc.
  switch (DataType()) {
    case ftSmallint: {
      std::int16_t value = 0;
      Read(value);
      return value;
    }
    case ftWord: {
      std::uint16_t value = 0;
      Read(value);
      return value;
    }
    default: {
      std::int32_t value = 0;
      Read(value);
      return value;
    }
  }
}

// Widening to 64 bits lets the shared range check apply to 32-bit input as well.
void TIntegerField::SetAsInteger(std::int32_t value) { SetAsLargeInt(value); }

void TIntegerField::SetAsLargeInt(std::int64_t value) {
  // The check must come before the narrowing cast: without it, 70000 written to an ftSmallint
  // field would wrap to 4464.
  CheckRange(value);
  if (DataType() == ftSmallint) {
    Write(static_cast<std::int16_t>(value));
  } else if (DataType() == ftWord) {
    Write(static_cast<std::uint16_t>(value));
  } else {
    Write(static_cast<std::int32_t>(value));
  }
}

void TIntegerField::SetAsFloat(double value) {
  const double rounded = std::nearbyint(value);
  // The 9e18 bound keeps the conversion to int64 defined and rejects NaN. A value such as 3.5e9
  // passes here and is refused by CheckRange for ftInteger.
  if (!(std::fabs(rounded) < 9.0e18)) InvalidValue(ValueText::FloatToText(value), "integer");
  SetAsLargeInt(static_cast<std::int64_t>(rounded));
}

std::string TIntegerField::AsString() const { return IsNull() ? std::string() : std::to_string(AsInteger()); }

void TIntegerField::SetAsString(const std::string& value) {
  if (value.empty()) {
    Clear();
    return;
  }
  std::int64_t number = 0;
  if (!ValueText::TryTextToInt64(value, number)) InvalidValue(value, "integer");
  SetAsLargeInt(number);
}

// The default bounds are the int32 range, which covers ftInteger and ftAutoInc; only ftSmallint
// and ftWord narrow them.
void TIntegerField::CheckRange(std::int64_t value) const {
  std::int64_t low = std::numeric_limits<std::int32_t>::min();
  std::int64_t high = std::numeric_limits<std::int32_t>::max();
  if (DataType() == ftSmallint) {
    low = -32768;
    high = 32767;
  } else if (DataType() == ftWord) {
    low = 0;
    high = 65535;
  }
  if (value < low || value > high) {
    DatabaseError(std::to_string(value) + " is not a valid value for field '" + FieldName() +
                  "'. The allowed range is " + std::to_string(low) + " to " + std::to_string(high));
  }
}

}  // namespace ombrel::engine
