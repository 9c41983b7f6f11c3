#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace ombrel::engine {

// A date-time held by a variant: days since 1899-12-30, the fraction being
// the time of day. Distinct from double so that it reads as a date.
struct TDateValue {
  double value = 0;
  bool operator==(const TDateValue&) const = default;
};

// A value of any kind, as Locate and Lookup take and give them; the
// monostate is NULL.
using TVariant = std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, TDateValue, std::string>;

inline bool VarIsNull(const TVariant& value) { return std::holds_alternative<std::monostate>(value); }

// The text a key value is searched by: integers in decimal, floating values
// with the decimal separator, dates as ValueText::DateTimeToText writes them,
// strings as they are, Booleans as "true" or "false"; nullopt for NULL.
std::optional<std::string> VariantToText(const TVariant& value);

}  // namespace ombrel::engine
