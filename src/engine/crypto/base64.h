#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ombrel::engine::crypto {

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
std::string Base64Encode(std::string_view bytes);
// Decodes Base64; white space is skipped. nullopt on any other character,
// misplaced padding or a length that is not a whole number of groups.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace ombrel::engine::crypto
