#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/compress/ppmd_arena.h"

namespace ombrel::engine {

// Prediction by partial matching with information inheritance (PPMII), the
// model of the PPMd coder:
// - contexts of order 0 up to the maximum order form a suffix tree in a
//   fixed block of memory; a context is only built the second time the
//   model walks into it (until then its parent's entry points into the text
//   of coded symbols, which tells what followed the first time);
// - a symbol seen for the first time in a context starts with a frequency
//   inherited from its probability in the shorter context that predicted it;
// - contexts with one symbol predict it through an adaptive table indexed
//   by the symbol's count and the shape of the surroundings;
// - escapes from contexts with several symbols are estimated secondarily
//   (SEE): an adaptive table indexed by the context's size and counts and by
//   how many symbols the longer contexts already excluded.
// When the memory is used up, the model starts again from an empty tree.
//
// Encoder and decoder make the same updates, so a decoder fed any bytes
// stays within its memory and only ever produces some sequence of symbols.
class TPpmdModel {
 public:
  static constexpr int kEndMark = -1;
  static constexpr int kMaxOrderLimit = 64;

  // Takes memoryBytes at once (std::bad_alloc when unavailable); the text of
  // coded symbols takes textCapacity of them, and the model starts again
  // whenever that many symbols were coded since it last started.
  // REQUIRES: 1 <= maxOrder <= kMaxOrderLimit.
  TPpmdModel(int maxOrder, size_t memoryBytes, uint32_t textCapacity);
  TPpmdModel(const TPpmdModel&) = delete;
  TPpmdModel& operator=(const TPpmdModel&) = delete;

  // Empties the model and its adaptive tables: the start of a new stream.
  void Start();

  // Codes one symbol (0..255) or kEndMark with a TRangeEncoder, or decodes
  // one into `symbol` with a TRangeDecoder. Returns false once the end mark
  // was coded.
  template <class Coder>
  bool Code(Coder& coder, int& symbol);

  // Times the model started again because its memory or text was full.
  int Restarts() const { return restarts_; }

 private:
  // An adaptive probability: p is the chance of a 0 bit in 1/65536; n counts
  // the updates up to a limit that sets the slowest adaptation rate.
  struct TBitCell {
    uint16_t p = 0;
    uint8_t n = 0;
  };

  template <class Coder>
  uint8_t* CodeBinary(Coder& coder, uint8_t* ctx, int order, int symbol);
  template <class Coder>
  uint8_t* CodeFirst(Coder& coder, uint8_t* ctx, int order, int symbol);
  template <class Coder>
  uint8_t* CodeMasked(Coder& coder, uint8_t* ctx, int order, int symbol);

  TBitCell& BinaryCell(const uint8_t* state, int order);
  TBitCell& EscapeCell(bool first, int count, uint32_t total, int extra, int order);
  static void Adapt(TBitCell& cell, int bit, int limit);
  uint8_t* Hit(uint8_t* ctx, uint8_t* state);
  void Rescale(uint8_t* ctx);

  void Update(uint8_t* found, uint8_t* minCtx, int minOrder);
  void Reinforce(uint8_t* minCtx, int symbol);
  uint32_t BuildSuccessor(uint8_t* state, uint8_t* ctx, int order, int& newOrder);
  uint32_t NewContext(uint32_t suffix, int symbol, uint32_t successor);
  bool AddSymbol(uint8_t* ctx, int symbol, uint32_t num, uint32_t den, uint32_t successor);
  uint8_t* Find(uint8_t* ctx, int symbol);
  void Restart();

  uint8_t* Ctx(uint32_t ref) { return arena_.At(ref); }
  bool Masked(int symbol) const { return mask_[symbol] == epoch_; }
  void Mask(int symbol) { mask_[symbol] = epoch_; }

  TPpmdArena arena_;
  const int maxOrder_;
  uint32_t root_ = 0;
  uint32_t maxCtx_ = 0;  // longest context of the text coded so far
  int maxCtxOrder_ = 0;
  int masked_ = 0;      // symbols excluded while coding the current one
  uint32_t epoch_ = 0;  // mask_ entries equal to it are excluded
  uint32_t mask_[256] = {};
  int run_ = 0;  // symbols predicted in a row by one-symbol contexts
  int prevSymbol_ = 0;
  int restarts_ = 0;
  std::vector<TBitCell> binaryCells_;
  std::vector<TBitCell> escapeCells_;
};

}  // namespace ombrel::engine
