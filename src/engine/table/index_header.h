#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ombrel::engine {

// Index options as a bit set.
enum TIndexOption : uint8_t {
  ixPrimary = 1,
  ixUnique = 2,
  ixDescending = 4,
  ixCaseInsensitive = 8,
  ixExpression = 16,
  ixNonMaintained = 32,
};

inline constexpr int32_t kIdFieldNo = -1;  // key field number of the AutoInc id

// The definition of one index. Bit i of a map is bit i % 8 of byte i / 8.
struct IndexHeaderType {
  std::string name;
  std::vector<int32_t> fieldNos;    // key fields in order; -1 is the id
  std::vector<uint8_t> ascMap;      // bit set: ascending
  std::vector<uint8_t> ciMap;       // bit set: compares without regard to case
  uint8_t allCaseInsensitive = 0;
  uint8_t allDescending = 0;
  uint8_t options = 0;

  static bool Bit(const std::vector<uint8_t>& map, size_t i) { return (map[i / 8] >> (i % 8)) & 1; }
  static void SetBit(std::vector<uint8_t>& map, size_t i, bool on) {
    if (on) map[i / 8] = static_cast<uint8_t>(map[i / 8] | (1 << (i % 8)));
    else map[i / 8] = static_cast<uint8_t>(map[i / 8] & ~(1 << (i % 8)));
  }
  bool Ascending(size_t i) const { return Bit(ascMap, i) && allDescending == 0; }
  bool CaseInsensitive(size_t i) const { return Bit(ciMap, i) || allCaseInsensitive != 0; }
  bool Temporary() const { return !name.empty() && name[0] == '$'; }
  bool Automatic() const { return !name.empty() && name[0] == '@'; }
};

}  // namespace ombrel::engine
