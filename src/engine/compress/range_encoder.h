#pragma once

#include <cstdint>
#include <vector>

namespace ombrel::engine {

// Range coder (G. N. N. Martin's range encoding) with a 32-bit range, a
// 64-bit low end and carries propagated through the bytes not yet written.
// Codes binary decisions with a 16-bit probability and symbols given by
// their cumulative frequency, frequency and total (total < 2^16).
// The first byte such a coder produces is always 0 and is left out.
class TRangeEncoder {
 public:
  static constexpr bool kEncoding = true;

  explicit TRangeEncoder(std::vector<char>& out) : out_(out) {}

  // Codes bit, whose chance of being 0 is p0 / 65536 (0 < p0 < 65536), and
  // returns it.
  int Bit(uint32_t p0, int bit) {
    const uint32_t bound = (range_ >> 16) * p0;
    if (bit == 0) {
      range_ = bound;
    } else {
      low_ += bound;
      range_ -= bound;
    }
    Normalize();
    return bit;
  }

  // Codes the symbol occupying [cum, cum + freq) of total.
  void Encode(uint32_t cum, uint32_t freq, uint32_t total) {
    const uint32_t step = range_ / total;
    low_ += uint64_t{step} * cum;
    range_ = step * freq;
    Normalize();
  }

  // Writes the bytes that settle the last symbol.
  void Finish() {
    for (int i = 0; i < 5; ++i) ShiftLow();
  }

 private:
  static constexpr uint32_t kTop = 1u << 24;

  void Normalize() {
    while (range_ < kTop) {
      range_ <<= 8;
      ShiftLow();
    }
  }

  // Moves the top byte of low out; a byte of 0xFF waits until a later carry
  // (or its absence) is known.
  void ShiftLow() {
    if (static_cast<uint32_t>(low_) < 0xFF000000u || (low_ >> 32) != 0) {
      const auto carry = static_cast<uint8_t>(low_ >> 32);
      uint8_t byte = cache_;
      do {
        Emit(static_cast<uint8_t>(byte + carry));
        byte = 0xFF;
      } while (--pending_ != 0);
      cache_ = static_cast<uint8_t>(low_ >> 24);
    }
    ++pending_;
    low_ = (low_ & 0x00FFFFFFu) << 8;
  }

  void Emit(uint8_t byte) {
    if (first_) {
      first_ = false;
      return;
    }
    out_.push_back(static_cast<char>(byte));
  }

  std::vector<char>& out_;
  uint64_t low_ = 0;
  uint32_t range_ = 0xFFFFFFFFu;
  uint8_t cache_ = 0;
  uint64_t pending_ = 1;  // bytes held back: the cache and the 0xFF run after it
  bool first_ = true;
};

}  // namespace ombrel::engine
