#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace ombrel::engine {

// The memory of one PPM model, taken in one piece when the model is made and
// never grown. It holds two areas, addressed by 32-bit references (0 is no
// reference):
//
//   OFFSET              SIZE            CONTENT
//   0                   1               unused, so that 0 can mean "none"
//   1                   text capacity   the symbols coded since the model
//                                       started, one byte each
//   text capacity + 1   1               unused: the position after a full text
//   text capacity + 2   the rest        12-byte units for contexts and
//                                       symbol lists
//
// A reference below the units is a text position, one at or above is a unit.
// Units are handed out in runs of 1 to kMaxUnits; freed runs wait on one
// list per length.
class TPpmdArena {
 public:
  static constexpr uint32_t kUnitSize = 12;
  static constexpr int kMaxUnits = 128;

  // Takes `bytes` of memory (std::bad_alloc when the machine has not got
  // them). REQUIRES: bytes leaves room for the text and kMaxUnits + 1 units;
  // std::invalid_argument otherwise.
  TPpmdArena(size_t bytes, uint32_t textCapacity);
  TPpmdArena(const TPpmdArena&) = delete;
  TPpmdArena& operator=(const TPpmdArena&) = delete;

  // Forgets every text symbol and unit.
  void Reset();

  uint8_t* At(uint32_t ref) { return base_.get() + ref; }
  bool IsUnit(uint32_t ref) const { return ref >= unitsStart_; }

  // Position the next text symbol goes to.
  uint32_t TextPos() const { return textPos_; }
  // Appends a symbol; false when the text area is full.
  bool PushText(uint8_t symbol) {
    if (textPos_ >= textEnd_) return false;
    base_[textPos_++] = symbol;
    return true;
  }

  // A run of n units (1..kMaxUnits); 0 when memory is used up.
  uint32_t Alloc(int n);
  // Makes a run of n units one unit longer, keeping its bytes; returns its
  // new reference, or 0 when memory is used up (the run is then unchanged).
  uint32_t Grow(uint32_t ref, int n);
  void Free(uint32_t ref, int n);

 private:
  uint32_t SplitLarger(int n);

  std::unique_ptr<uint8_t[]> base_;
  uint32_t textEnd_;     // one past the last text position
  uint32_t unitsStart_;  // first unit
  uint32_t unitsEnd_;    // one past the last whole unit
  uint32_t textPos_ = 1;
  uint32_t next_ = 0;  // first unit never handed out since the reset
  uint32_t freeHeads_[kMaxUnits + 1] = {};
};

}  // namespace ombrel::engine
