#pragma once

#include <cstdint>
#include <cstring>

namespace ombrel::engine::unaligned {

// Reads and writes of the model's numbers at any byte address, in the
// machine's own order (they never leave memory).

inline uint16_t Load16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

inline uint32_t Load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

inline void Store16(uint8_t* p, uint32_t v) {
  const auto w = static_cast<uint16_t>(v);
  std::memcpy(p, &w, 2);
}

inline void Store32(uint8_t* p, uint32_t v) {
  std::memcpy(p, &v, 4);
}

}  // namespace ombrel::engine::unaligned
