/*
 * Stores a 64-bit integer field. Reading it as a 32-bit integer is checked, while 64-bit writes
 * from integers or text are stored as given.
 */
#include "engine/access/largeint_field.h"

#include <cmath>

#include "engine/access/database_error.h"
#include "engine/access/value_text.h"

namespace ombrel::engine {

std::int64_t TLargeintField::AsLargeInt() const {
  std::int64_t value = 0;
  Read(value);
  return value;
}

std::int32_t TLargeintField::AsInteger() const {
  const std::int64_t value = AsLargeInt();
  // The value fits when a round trip through int32 keeps it: 3000000000 becomes a different number
  // and raises.
  if (value != static_cast<std::int32_t>(value)) {
    DatabaseError(std::to_string(value) + " is not a valid value for field '" + FieldName() +
                  "'. The allowed range is -2147483648 to 2147483647");
  }
  return static_cast<std::int32_t>(value);
}

void TLargeintField::SetAsFloat(double value) {
  const double rounded = std::nearbyint(value);
  // This is the same guard as the integer field uses; past it, any rounded value fits int64, so no
  // further range check is needed.
  if (!(std::fabs(rounded) < 9.0e18)) InvalidValue(ValueText::FloatToText(value), "integer");
  Write(static_cast<std::int64_t>(rounded));
}

std::string TLargeintField::AsString() const { return IsNull() ? std::string() : std::to_string(AsLargeInt()); }

void TLargeintField::SetAsString(const std::string& value) {
  if (value.empty()) {
    Clear();
    return;
  }
  std::int64_t number = 0;
  if (!ValueText::TryTextToInt64(value, number)) InvalidValue(value, "integer");
  // TryTextToInt64 has already confined the number to 64 bits, so it is written with no range
  // check.
  Write(number);
}

}  // namespace ombrel::engine
