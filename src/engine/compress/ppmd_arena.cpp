/*
 * Hands out runs of 12-byte units from one fixed block: Alloc reuses a freed run of that length,
 * then fresh units at next_, then cuts a longer freed run. Freed runs are chained through their
 * first four bytes.
 */
#include "engine/compress/ppmd_arena.h"

#include <cstring>
#include <stdexcept>

#include "engine/compress/unaligned.h"

namespace ombrel::engine {

using unaligned::Load32;
using unaligned::Store32;

TPpmdArena::TPpmdArena(size_t bytes, uint32_t textCapacity) {
  const uint64_t unitsStart = uint64_t{textCapacity} + 2;
  // The smallest size holds the text, its two unused bytes and kMaxUnits + 1 units; the top bound
  // keeps references 32-bit.
  const uint64_t minimum = unitsStart + uint64_t{kUnitSize} * (kMaxUnits + 1);
  if (bytes < minimum || bytes > UINT32_MAX)
    throw std::invalid_argument("TPpmdArena - memory size out of range");
  base_.reset(new uint8_t[bytes]);
  textEnd_ = textCapacity + 1;
  unitsStart_ = static_cast<uint32_t>(unitsStart);
  // Rounds down to whole units: text 100 and 2000 bytes give 1898 bytes, 158 units, ending at
  // 1998.
  unitsEnd_ = unitsStart_ + static_cast<uint32_t>((bytes - unitsStart) / kUnitSize) * kUnitSize;
  Reset();
}

void TPpmdArena::Reset() {
  textPos_ = 1;
  next_ = unitsStart_;
  std::memset(freeHeads_, 0, sizeof freeHeads_);
}

uint32_t TPpmdArena::Alloc(int n) {
  if (uint32_t ref = freeHeads_[n]; ref != 0) {
    freeHeads_[n] = Load32(At(ref));
    return ref;
  }
  const uint32_t size = static_cast<uint32_t>(n) * kUnitSize;
  if (unitsEnd_ - next_ >= size) {
    uint32_t ref = next_;
    next_ += size;
    return ref;
  }
  return SplitLarger(n);
}

// Memory is nearly used up: cut the run from a longer free one.
uint32_t TPpmdArena::SplitLarger(int n) {
  for (int m = n + 1; m <= kMaxUnits; ++m) {
    uint32_t ref = freeHeads_[m];
    if (ref == 0) continue;
    freeHeads_[m] = Load32(At(ref));
    // The tail past the first n units goes back on the list for length m - n.
    Free(ref + static_cast<uint32_t>(n) * kUnitSize, m - n);
    return ref;
  }
  return 0;
}

uint32_t TPpmdArena::Grow(uint32_t ref, int n) {
  const uint32_t size = static_cast<uint32_t>(n) * kUnitSize;
  // A run ending at next_ grows in place by taking the next fresh unit.
  if (ref + size == next_ && unitsEnd_ - next_ >= kUnitSize) {
    next_ += kUnitSize;
    return ref;
  }
  uint32_t moved = Alloc(n + 1);
  if (moved == 0) return 0;
  std::memcpy(At(moved), At(ref), size);
  Free(ref, n);
  return moved;
}

void TPpmdArena::Free(uint32_t ref, int n) {
  Store32(At(ref), freeHeads_[n]);
  freeHeads_[n] = ref;
}

}  // namespace ombrel::engine
