#pragma once

#include <cstddef>
#include <cstdint>

namespace ombrel::engine {

// Decoder of TRangeEncoder's code over a byte buffer it never reads beyond.
// Any bytes decode to something; a code that asks for more bytes than it has
// is marked as overrun (the missing bytes read as 0).
class TRangeDecoder {
 public:
  static constexpr bool kEncoding = false;

  TRangeDecoder(const uint8_t* data, size_t size) : at_(data), end_(data + size) {
    for (int i = 0; i < 4; ++i) code_ = (code_ << 8) | Next();
  }

  // Decodes a bit whose chance of being 0 is p0 / 65536.
  int Bit(uint32_t p0, int /*unused*/) {
    const uint32_t bound = (range_ >> 16) * p0;
    int bit = 0;
    if (code_ < bound) {
      range_ = bound;
    } else {
      code_ -= bound;
      range_ -= bound;
      bit = 1;
    }
    Normalize();
    return bit;
  }

  // The cumulative frequency the code points at, below total; Take must
  // follow with the symbol found there.
  uint32_t Target(uint32_t total) {
    step_ = range_ / total;
    const uint32_t value = code_ / step_;
    return value < total ? value : total - 1;
  }
  void Take(uint32_t cum, uint32_t freq) {
    code_ -= step_ * cum;
    range_ = step_ * freq;
    Normalize();
  }

  bool Overrun() const { return overrun_; }
  // Every byte was used and none was missing.
  bool AtEnd() const { return at_ == end_ && !overrun_; }

 private:
  static constexpr uint32_t kTop = 1u << 24;

  uint8_t Next() {
    if (at_ < end_) return *at_++;
    overrun_ = true;
    return 0;
  }
  void Normalize() {
    while (range_ < kTop) {
      code_ = (code_ << 8) | Next();
      range_ <<= 8;
    }
  }

  const uint8_t* at_;
  const uint8_t* end_;
  uint32_t code_ = 0;
  uint32_t range_ = 0xFFFFFFFFu;
  uint32_t step_ = 1;
  bool overrun_ = false;
};

}  // namespace ombrel::engine
