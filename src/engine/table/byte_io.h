#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ombrel::engine::table_bytes {

// Little-endian helpers for the table files. Readers take the whole buffer
// and an offset; the caller has checked that the bytes are there.

inline int32_t GetInt32(const char* p) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(p[i]);
  return static_cast<int32_t>(v);
}

inline void PutInt32(char* p, int32_t value) {
  auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline double GetDouble(const char* p) {
  double d;
  std::memcpy(&d, p, 8);
  return d;
}

inline void PutDouble(char* p, double value) { std::memcpy(p, &value, 8); }

inline void AppendBytes(std::vector<char>& out, const void* bytes, size_t count) {
  size_t at = out.size();
  out.resize(at + count);
  if (count > 0) std::memcpy(out.data() + at, bytes, count);
}

inline void AppendInt32(std::vector<char>& out, int32_t value) {
  char b[4];
  PutInt32(b, value);
  AppendBytes(out, b, 4);
}

inline void AppendDouble(std::vector<char>& out, double value) {
  char b[8];
  PutDouble(b, value);
  AppendBytes(out, b, 8);
}

// A length-prefixed string in a slot of `width` bytes: length byte, text,
// zero to the end. Text beyond width - 1 characters is cut.
inline void PutShortString(char* p, int width, const std::string& text) {
  std::memset(p, 0, static_cast<size_t>(width));
  size_t n = std::min<size_t>(text.size(), static_cast<size_t>(width - 1));
  p[0] = static_cast<char>(n);
  std::memcpy(p + 1, text.data(), n);
}

// Returns false when the length byte does not fit the slot.
inline bool GetShortString(const char* p, int width, std::string& text) {
  int n = static_cast<uint8_t>(p[0]);
  if (n > width - 1) return false;
  text.assign(p + 1, static_cast<size_t>(n));
  return true;
}

}  // namespace ombrel::engine::table_bytes
