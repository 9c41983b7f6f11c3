/*
 * Converts a TVariant to its search text with one visitor overload for each alternative.
 */
#include "engine/access/variant.h"

#include "engine/access/value_text.h"

namespace ombrel::engine {

std::optional<std::string> VariantToText(const TVariant& value) {
  struct Visitor {
    std::optional<std::string> operator()(std::monostate) const { return std::nullopt; }
    std::optional<std::string> operator()(bool b) const { return b ? "true" : "false"; }
    // Integers use std::to_string and ignore the format settings; floating values and dates go
    // through ValueText and follow them.
    std::optional<std::string> operator()(std::int32_t i) const { return std::to_string(i); }
    std::optional<std::string> operator()(std::int64_t i) const { return std::to_string(i); }
    std::optional<std::string> operator()(double d) const { return ValueText::FloatToText(d); }
    std::optional<std::string> operator()(const TDateValue& d) const { return ValueText::DateTimeToText(d.value); }
    std::optional<std::string> operator()(const std::string& s) const { return s; }
  };
  return std::visit(Visitor{}, value);
}

}  // namespace ombrel::engine
