#pragma once

#include <string_view>

namespace ombrel::engine {

// Equality of names without regard to the case of the letters A to Z, as
// field, index and table names are compared.
bool SameTextAscii(std::string_view a, std::string_view b);

}  // namespace ombrel::engine
