// PPMII model. Memory layout of its units (all numbers little-endian):
//
// Context, one unit:
//   OFFSET  SIZE  CONTENT
//   0       2     number of symbols, 1..256
//   2       2     sum of the symbols' frequencies       } two or more
//   4       4     reference of the symbol list           } symbols
//   2       6     the one symbol's state                 } one symbol
//   8       4     reference of the suffix context (0: the root)
//
// Symbol state, 6 bytes (two per unit in a symbol list):
//   0       1     symbol
//   1       1     frequency
//   2       4     successor: the context the model moves to after this
//                 symbol (a unit), the text position of what followed the
//                 symbol the last time it was new here (not built yet), or 0
//                 (the root's symbols before they were first coded)
//
// Contexts with several symbols keep their list roughly in decreasing
// frequency, so the usual symbols are found first. A context of the maximum
// order moves, after a symbol, to the context of the same order that ends
// with it (its suffix's successor).
#include "engine/compress/ppmd_model.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/compress/range_decoder.h"
#include "engine/compress/range_encoder.h"
#include "engine/compress/unaligned.h"

namespace ombrel::engine {

namespace {

constexpr int kStateSize = 6;
constexpr int kHitIncrement = 4;     // frequency added when a listed symbol is coded
constexpr int kMaxFreq = 124;        // above it the context's frequencies are halved
constexpr int kBinaryMaxFreq = 128;  // count of a context's only symbol
constexpr int kBinaryLimit = 30;     // adaptation limits of the two tables
constexpr int kEscapeLimit = 30;
constexpr uint32_t kMaxInherited = 28;      // highest frequency a new symbol inherits
constexpr uint32_t kReinforceBelow = 32;    // symbols rarer than this also gain in the suffix
constexpr uint32_t kRootStay = 65536 - 16;  // the root escapes only at the end mark

constexpr int kFreqBuckets = 37;
constexpr int kRunBuckets = 3;
constexpr int kCountBuckets = 12;
constexpr int kAverageBuckets = 8;
constexpr int kOrderBuckets = 7;

using unaligned::Load16;
using unaligned::Load32;
using unaligned::Store16;
using unaligned::Store32;

int NumStats(const uint8_t* ctx) {
  return Load16(ctx);
}
void SetNumStats(uint8_t* ctx, int n) {
  Store16(ctx, static_cast<uint32_t>(n));
}
uint32_t SumFreq(const uint8_t* ctx) {
  return Load16(ctx + 2);
}
void SetSumFreq(uint8_t* ctx, uint32_t sum) {
  Store16(ctx + 2, sum);
}
uint32_t Stats(const uint8_t* ctx) {
  return Load32(ctx + 4);
}
void SetStats(uint8_t* ctx, uint32_t ref) {
  Store32(ctx + 4, ref);
}
uint32_t Suffix(const uint8_t* ctx) {
  return Load32(ctx + 8);
}
void SetSuffix(uint8_t* ctx, uint32_t ref) {
  Store32(ctx + 8, ref);
}
uint8_t* OneState(uint8_t* ctx) {
  return ctx + 2;
}

uint32_t NextOf(const uint8_t* state) {
  return Load32(state + 2);
}
void SetNextOf(uint8_t* state, uint32_t ref) {
  Store32(state + 2, ref);
}
void PutState(uint8_t* state, int symbol, int freq, uint32_t next) {
  state[0] = static_cast<uint8_t>(symbol);
  state[1] = static_cast<uint8_t>(freq);
  SetNextOf(state, next);
}
void SwapStates(uint8_t* a, uint8_t* b) {
  uint8_t t[kStateSize];
  std::memcpy(t, a, kStateSize);
  std::memcpy(a, b, kStateSize);
  std::memcpy(b, t, kStateSize);
}

// Adaptation steps: the n-th update moves a probability by 1/(n + 1.5) of
// the way to the bit seen.
const std::array<int32_t, 256> kRate = [] {
  std::array<int32_t, 256> rate{};
  for (int n = 0; n < 256; ++n) rate[static_cast<size_t>(n)] = static_cast<int32_t>(131072 / (2 * n + 3));
  return rate;
}();

// Number of candidate symbols -> bucket of the escape table.
const std::array<uint8_t, 257> kCountBucket = [] {
  std::array<uint8_t, 257> bucket{};
  const int limits[kCountBuckets] = {1, 2, 3, 4, 6, 9, 14, 22, 35, 60, 100, 256};
  int b = 0;
  for (int n = 0; n <= 256; ++n) {
    while (n > limits[b]) ++b;
    bucket[static_cast<size_t>(n)] = static_cast<uint8_t>(b);
  }
  return bucket;
}();

// Count of a one-symbol context -> bucket of its table: each count up to
// 24, then by eights.
const std::array<uint8_t, 256> kFreqBucket = [] {
  std::array<uint8_t, 256> bucket{};
  for (int f = 1; f < 256; ++f) {
    bucket[static_cast<size_t>(f)] =
        static_cast<uint8_t>(f <= 24 ? f - 1 : std::min(24 + ((f - 25) >> 3), kFreqBuckets - 1));
  }
  return bucket;
}();

// Context order -> bucket of both tables.
const std::array<uint8_t, TPpmdModel::kMaxOrderLimit + 1> kOrderBucket = [] {
  std::array<uint8_t, TPpmdModel::kMaxOrderLimit + 1> bucket{};
  for (int o = 0; o <= TPpmdModel::kMaxOrderLimit; ++o) {
    bucket[static_cast<size_t>(o)] = static_cast<uint8_t>(o <= 2   ? o
                                                          : o <= 4 ? 3
                                                          : o <= 6 ? 4
                                                          : o <= 9 ? 5
                                                                   : 6);
  }
  return bucket;
}();

uint16_t ClampProbability(int32_t p) {
  return static_cast<uint16_t>(std::clamp(p, 64, 65536 - 64));
}

// Codes which of `count` states is the symbol; their frequencies sum to
// total. The encoder knows the index, the decoder finds it.
template <class Coder, class StateAt>
int Select(Coder& coder, int count, uint32_t total, int index, StateAt at) {
  uint32_t cum = 0;
  if constexpr (Coder::kEncoding) {
    for (int i = 0; i < index; ++i) cum += at(i)[1];
    coder.Encode(cum, at(index)[1], total);
    return index;
  } else {
    const uint32_t target = coder.Target(total);
    int i = 0;
    for (; i < count - 1; ++i) {
      const uint32_t freq = at(i)[1];
      if (cum + freq > target) break;
      cum += freq;
    }
    coder.Take(cum, at(i)[1]);
    return i;
  }
}

}  // namespace

TPpmdModel::TPpmdModel(int maxOrder, size_t memoryBytes, uint32_t textCapacity)
    : arena_(memoryBytes, textCapacity),
      maxOrder_(std::clamp(maxOrder, 1, kMaxOrderLimit)),
      binaryCells_(kOrderBuckets * kFreqBuckets * kRunBuckets * 2 * 2),
      escapeCells_(kOrderBuckets * 2 * kCountBuckets * kAverageBuckets * 2 * 2) {
  Start();
}

void TPpmdModel::Start() {
  std::fill(binaryCells_.begin(), binaryCells_.end(), TBitCell{});
  std::fill(escapeCells_.begin(), escapeCells_.end(), TBitCell{});
  std::fill(std::begin(mask_), std::end(mask_), 0u);
  epoch_ = 0;
  prevSymbol_ = 0;
  restarts_ = 0;
  Restart();
}

void TPpmdModel::Restart() {
  arena_.Reset();
  root_ = arena_.Alloc(1);
  const uint32_t list = arena_.Alloc(TPpmdArena::kMaxUnits);
  uint8_t* root = Ctx(root_);
  SetNumStats(root, 256);
  SetSumFreq(root, 256);
  SetStats(root, list);
  SetSuffix(root, 0);
  for (int s = 0; s < 256; ++s) PutState(Ctx(list) + s * kStateSize, s, 1, 0);
  maxCtx_ = root_;
  maxCtxOrder_ = 0;
  run_ = 0;
}

// ---- Coding ----------------------------------------------------------------

template <class Coder>
bool TPpmdModel::Code(Coder& coder, int& symbol) {
  if (++epoch_ == 0) {
    std::fill(std::begin(mask_), std::end(mask_), 0u);
    epoch_ = 1;
  }
  masked_ = 0;
  uint8_t* ctx = Ctx(maxCtx_);
  int order = maxCtxOrder_;
  uint8_t* found =
      NumStats(ctx) == 1 ? CodeBinary(coder, ctx, order, symbol) : CodeFirst(coder, ctx, order, symbol);
  while (found == nullptr) {
    const uint32_t suffix = Suffix(ctx);
    if (suffix == 0) return false;  // the root escaped: end mark
    ctx = Ctx(suffix);
    --order;
    // A context holds every symbol of the longer ones, so when it has no
    // more than those excluded so far, all its symbols are: skip it without
    // reading its list.
    if (NumStats(ctx) > masked_) found = CodeMasked(coder, ctx, order, symbol);
  }
  symbol = found[0];
  Update(found, ctx, order);
  return true;
}

template <class Coder>
uint8_t* TPpmdModel::CodeBinary(Coder& coder, uint8_t* ctx, int order, int symbol) {
  uint8_t* state = OneState(ctx);
  TBitCell& cell = BinaryCell(state, order);
  const int miss = coder.Bit(cell.p, Coder::kEncoding && state[0] != symbol);
  Adapt(cell, miss, kBinaryLimit);
  if (miss == 0) {
    if (state[1] < kBinaryMaxFreq) ++state[1];
    ++run_;
    return state;
  }
  Mask(state[0]);
  masked_ = 1;
  run_ = 0;
  return nullptr;
}

template <class Coder>
uint8_t* TPpmdModel::CodeFirst(Coder& coder, uint8_t* ctx, int order, int symbol) {
  const int count = NumStats(ctx);
  uint8_t* list = Ctx(Stats(ctx));
  const uint32_t total = SumFreq(ctx);
  int index = -1;
  if constexpr (Coder::kEncoding) {
    for (int i = 0; i < count; ++i) {
      if (list[i * kStateSize] == symbol) {
        index = i;
        break;
      }
    }
  }
  TBitCell* cell = nullptr;
  if (order > 0) cell = &EscapeCell(true, count, total, NumStats(Ctx(Suffix(ctx))) >= 2 * count, order);
  const int escape = coder.Bit(cell != nullptr ? cell->p : kRootStay, index < 0);
  if (cell != nullptr) Adapt(*cell, escape, kEscapeLimit);
  run_ = 0;
  if (escape != 0) {
    for (int i = 0; i < count; ++i) Mask(list[i * kStateSize]);
    masked_ = count;
    return nullptr;
  }
  index = Select(coder, count, total, index, [list](int i) { return list + i * kStateSize; });
  return Hit(ctx, list + index * kStateSize);
}

template <class Coder>
uint8_t* TPpmdModel::CodeMasked(Coder& coder, uint8_t* ctx, int order, int symbol) {
  const int n = NumStats(ctx);
  uint8_t* list = n == 1 ? OneState(ctx) : Ctx(Stats(ctx));
  uint8_t* candidates[256];
  int count = 0;
  int index = -1;
  uint32_t total = 0;
  for (int i = 0; i < n; ++i) {
    uint8_t* state = list + i * kStateSize;
    if (Masked(state[0])) continue;
    if (Coder::kEncoding && state[0] == symbol) index = count;
    candidates[count++] = state;
    total += state[1];
  }
  if (count == 0) return nullptr;
  TBitCell* cell = nullptr;
  if (order > 0) cell = &EscapeCell(false, count, total, masked_ > count, order);
  const int escape = coder.Bit(cell != nullptr ? cell->p : kRootStay, index < 0);
  if (cell != nullptr) Adapt(*cell, escape, kEscapeLimit);
  if (escape != 0) {
    for (int i = 0; i < count; ++i) Mask(candidates[i][0]);
    masked_ += count;
    return nullptr;
  }
  index = Select(coder, count, total, index, [&](int i) { return candidates[i]; });
  uint8_t* state = candidates[index];
  if (n == 1) {
    if (state[1] < kBinaryMaxFreq) ++state[1];
    return state;
  }
  return Hit(ctx, state);
}

// ---- Adaptive tables -------------------------------------------------------

// The one-symbol table: the context's order, the symbol's count, how long
// one-symbol contexts have been right in a row, and whether the previous and
// the predicted symbol are letters rather than digits, punctuation or
// controls. (How many symbols the shorter context knows would help a little
// more, but reading that context for every symbol slows decoding by a fifth.)
TPpmdModel::TBitCell& TPpmdModel::BinaryCell(const uint8_t* state, int order) {
  const int freq = state[1];
  int index = kOrderBucket[static_cast<size_t>(order)];
  index = index * kFreqBuckets + kFreqBucket[static_cast<size_t>(freq)];
  index = index * kRunBuckets + (run_ == 0 ? 0 : run_ < 8 ? 1 : 2);
  index = index * 2 + (prevSymbol_ >= 0x40);
  index = index * 2 + (state[0] >= 0x40);
  TBitCell& cell = binaryCells_[static_cast<size_t>(index)];
  if (cell.n == 0) cell.p = ClampProbability(65536 - 131072 / (2 * freq + 3));
  return cell;
}

// The escape table: whether nothing was excluded yet, how many symbols may
// still come and their average frequency, one flag on the surroundings (for
// the first context, whether its suffix knows many more symbols; after
// escapes, whether more symbols are excluded than left), and whether the
// previous symbol is a letter. The chance of not escaping starts from the
// counts' own estimate.
TPpmdModel::TBitCell& TPpmdModel::EscapeCell(bool first, int count, uint32_t total, int extra, int order) {
  const uint32_t average4 = 4 * total / static_cast<uint32_t>(count);  // four times the average
  const int averageBucket = average4 < 6     ? 0
                            : average4 < 9   ? 1
                            : average4 < 13  ? 2
                            : average4 < 20  ? 3
                            : average4 < 32  ? 4
                            : average4 < 56  ? 5
                            : average4 < 100 ? 6
                                             : 7;
  int index = kOrderBucket[static_cast<size_t>(order)];
  index = index * 2 + (first ? 1 : 0);
  index = index * kCountBuckets + kCountBucket[static_cast<size_t>(count)];
  index = index * kAverageBuckets + averageBucket;
  index = index * 2 + extra;
  index = index * 2 + (prevSymbol_ >= 0x40);
  TBitCell& cell = escapeCells_[static_cast<size_t>(index)];
  if (cell.n == 0)
    cell.p =
        ClampProbability(static_cast<int32_t>(65536u * total / (total + 4u * static_cast<uint32_t>(count))));
  return cell;
}

void TPpmdModel::Adapt(TBitCell& cell, int bit, int limit) {
  if (cell.n < limit) ++cell.n;
  const int32_t target = bit == 0 ? 65536 : 0;
  const int32_t p = cell.p;
  cell.p = ClampProbability(p + (((target - p) * kRate[cell.n]) >> 17));
}

// ---- Frequencies -----------------------------------------------------------

uint8_t* TPpmdModel::Hit(uint8_t* ctx, uint8_t* state) {
  state[1] = static_cast<uint8_t>(state[1] + kHitIncrement);
  SetSumFreq(ctx, SumFreq(ctx) + kHitIncrement);
  if (state != Ctx(Stats(ctx)) && state[1] > state[1 - kStateSize]) {
    SwapStates(state, state - kStateSize);
    state -= kStateSize;
  }
  if (state[1] > kMaxFreq) {
    const int symbol = state[0];
    Rescale(ctx);
    state = Find(ctx, symbol);
  }
  return state;
}

// Halves every frequency (none falls to 0, so no symbol leaves) and sorts
// the list by decreasing frequency, equal ones keeping their order.
void TPpmdModel::Rescale(uint8_t* ctx) {
  const int n = NumStats(ctx);
  uint8_t* list = Ctx(Stats(ctx));
  uint32_t sum = 0;
  for (int i = 0; i < n; ++i) {
    uint8_t& freq = list[i * kStateSize + 1];
    freq = static_cast<uint8_t>((freq + 1) >> 1);
    sum += freq;
  }
  SetSumFreq(ctx, sum);
  for (int i = 1; i < n; ++i) {
    uint8_t moving[kStateSize];
    std::memcpy(moving, list + i * kStateSize, kStateSize);
    int j = i;
    while (j > 0 && list[(j - 1) * kStateSize + 1] < moving[1]) {
      std::memcpy(list + j * kStateSize, list + (j - 1) * kStateSize, kStateSize);
      --j;
    }
    std::memcpy(list + j * kStateSize, moving, kStateSize);
  }
}

uint8_t* TPpmdModel::Find(uint8_t* ctx, int symbol) {
  const int n = NumStats(ctx);
  if (n == 1) {
    uint8_t* state = OneState(ctx);
    return state[0] == symbol ? state : nullptr;
  }
  uint8_t* list = Ctx(Stats(ctx));
  for (int i = 0; i < n; ++i) {
    if (list[i * kStateSize] == symbol) return list + i * kStateSize;
  }
  return nullptr;
}

// ---- Model update ----------------------------------------------------------

// After `found` was coded in minCtx: the symbol is strengthened in the
// shorter context too, written to the text, added to every longer context
// that escaped, and the model moves to the successor context.
void TPpmdModel::Update(uint8_t* found, uint8_t* minCtx, int minOrder) {
  const int symbol = found[0];
  // Probability num/den of the symbol where it was found, for inheritance.
  const uint32_t num = found[1];
  const uint32_t den = NumStats(minCtx) == 1 ? num + 1 : SumFreq(minCtx);
  prevSymbol_ = symbol;
  if (minOrder > 0 && num < kReinforceBelow) Reinforce(minCtx, symbol);
  if (!arena_.PushText(static_cast<uint8_t>(symbol))) {
    ++restarts_;
    Restart();
    return;
  }
  const uint32_t textNext = arena_.TextPos();
  int newOrder = std::min(minOrder + 1, maxOrder_);
  uint32_t next = NextOf(found);
  if (!arena_.IsUnit(next)) next = BuildSuccessor(found, minCtx, minOrder, newOrder);
  bool ok = next != 0;
  for (uint8_t* ctx = Ctx(maxCtx_); ok && ctx != minCtx; ctx = Ctx(Suffix(ctx))) {
    ok = AddSymbol(ctx, symbol, num, den, textNext);
  }
  if (!ok) {
    ++restarts_;
    Restart();
    return;
  }
  maxCtx_ = next;
  maxCtxOrder_ = newOrder;
}

void TPpmdModel::Reinforce(uint8_t* minCtx, int symbol) {
  uint8_t* suffix = Ctx(Suffix(minCtx));
  uint8_t* state = Find(suffix, symbol);
  if (state == nullptr) return;
  if (NumStats(suffix) == 1) {
    if (state[1] < 32) ++state[1];
    return;
  }
  if (state[1] > kMaxFreq - 2) return;
  state[1] = static_cast<uint8_t>(state[1] + 2);
  SetSumFreq(suffix, SumFreq(suffix) + 2);
  if (state != Ctx(Stats(suffix)) && state[1] > state[1 - kStateSize]) SwapStates(state, state - kStateSize);
}

// The context after the symbol of `state` in ctx (of the given order) when
// it is not built yet: builds it now. Returns 0 when memory is used up.
//
// Entries of one symbol along a suffix chain that still point into the text
// all point at the same position (they became new together), and below them
// the entries lead to built contexts, which hold the symbol that followed.
// So the missing contexts are built from the bottom up, each with that one
// symbol.
uint32_t TPpmdModel::BuildSuccessor(uint8_t* state, uint8_t* ctx, int order, int& newOrder) {
  const uint32_t pointer = NextOf(state);
  if (pointer == 0) {  // the root's symbol, never followed before
    SetNextOf(state, arena_.TextPos());
    newOrder = 0;
    return root_;
  }
  const int symbol = state[0];
  uint8_t* chain[kMaxOrderLimit + 1];
  int length = 0;
  uint8_t* level = ctx;
  uint8_t* entry = state;
  if (order == maxOrder_) {  // no longer context: go on from the suffix's entry
    level = Ctx(Suffix(ctx));
    entry = Find(level, symbol);
    if (entry == nullptr) return 0;
    if (arena_.IsUnit(NextOf(entry))) {
      SetNextOf(state, NextOf(entry));
      return NextOf(entry);
    }
    if (NextOf(entry) != pointer) return 0;
  }
  uint32_t base = 0;
  for (;;) {
    chain[length++] = entry;
    if (Suffix(level) == 0) {
      base = root_;
      break;
    }
    level = Ctx(Suffix(level));
    entry = Find(level, symbol);
    if (entry == nullptr) return 0;
    const uint32_t below = NextOf(entry);
    if (arena_.IsUnit(below)) {
      base = below;
      break;
    }
    if (below != pointer || length > maxOrder_) return 0;
  }
  const int following = *arena_.At(pointer);
  for (int i = length - 1; i >= 0; --i) {
    base = NewContext(base, following, pointer + 1);
    if (base == 0) return 0;
    SetNextOf(chain[i], base);
  }
  if (order == maxOrder_) SetNextOf(state, base);
  return base;
}

// A context with the one symbol that followed it, its count taken from the
// suffix's estimate of that symbol.
uint32_t TPpmdModel::NewContext(uint32_t suffix, int symbol, uint32_t next) {
  uint8_t* shorter = Ctx(suffix);
  int freq = 1;
  if (NumStats(shorter) == 1) {
    freq = std::min<int>(OneState(shorter)[1], kMaxInherited);
  } else if (const uint8_t* known = Find(shorter, symbol); known != nullptr) {
    const uint32_t f = known[1];
    const uint32_t total = SumFreq(shorter);
    freq = 1 + (2 * f > total) + (4 * f > 3 * total) + (8 * f > 7 * total);
  }
  const uint32_t ref = arena_.Alloc(1);
  if (ref == 0) return 0;
  uint8_t* ctx = Ctx(ref);
  SetNumStats(ctx, 1);
  PutState(OneState(ctx), symbol, freq, next);
  SetSuffix(ctx, suffix);
  return ref;
}

// Adds a symbol new to ctx. Its frequency is inherited: about the share
// num/den it has where it was found, applied to ctx's own total.
bool TPpmdModel::AddSymbol(uint8_t* ctx, int symbol, uint32_t num, uint32_t den, uint32_t next) {
  const int n = NumStats(ctx);
  uint8_t* list = nullptr;
  uint32_t total = 0;
  if (n == 1) {
    const uint32_t ref = arena_.Alloc(1);
    if (ref == 0) return false;
    list = Ctx(ref);
    std::memcpy(list, OneState(ctx), kStateSize);
    list[1] = static_cast<uint8_t>(std::min(list[1] + 2, 64));
    total = list[1];
    SetStats(ctx, ref);
  } else {
    uint32_t ref = Stats(ctx);
    if ((n & 1) == 0) {
      ref = arena_.Grow(ref, n / 2);
      if (ref == 0) return false;
      SetStats(ctx, ref);
    }
    list = Ctx(ref);
    total = SumFreq(ctx);
  }
  const uint32_t share = num * total / (den - num);
  const int freq = static_cast<int>(std::clamp<uint32_t>(share, 1, kMaxInherited));
  PutState(list + n * kStateSize, symbol, freq, next);
  SetNumStats(ctx, n + 1);
  SetSumFreq(ctx, total + static_cast<uint32_t>(freq));
  return true;
}

template bool TPpmdModel::Code<TRangeEncoder>(TRangeEncoder&, int&);
template bool TPpmdModel::Code<TRangeDecoder>(TRangeDecoder&, int&);

}  // namespace ombrel::engine
