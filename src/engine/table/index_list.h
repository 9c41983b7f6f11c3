#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ombrel::engine {

// One entry of an index list: the record number, an order-preserving number
// made from the record's first key field and a summary of its first text key
// field (see TKeyComparator), which settle most comparisons of a search
// without reading the record.
struct TIndexEntry {
  uint64_t prefix;
  int32_t recordNo;
  uint32_t hint = 0;  // summary of the first text key field (TKeyComparator::Hint)
};

// The sorted list of record numbers of one index, as a sequence addressed by
// position. Held as a list of chunks of at most kChunk entries with their
// start positions, so that inserting or removing one entry in a list of
// 100,000 moves a few hundred entries instead of half the list; reading a
// position costs a binary search over the chunk starts.
class TIndexList {
 public:
  static constexpr size_t kChunk = 512;

  int32_t Count() const { return count_; }
  int32_t At(int32_t position) const { return Entry(position).recordNo; }
  const TIndexEntry& Entry(int32_t position) const;
  void Set(int32_t position, int32_t recordNo);  // keeps the entry's prefix
  void Insert(int32_t position, TIndexEntry entry);  // REQUIRES: 0 <= position <= Count()
  void Erase(int32_t position);                      // REQUIRES: 0 <= position < Count()
  void Assign(const std::vector<TIndexEntry>& entries);
  std::vector<int32_t> ToVector() const;  // the record numbers in order
  void Clear();

  // The first position whose entry is not `before` (entries that are before
  // come first, as in a sorted list). Searches the chunks by their last
  // entry (kept side by side), then within one chunk.
  template <typename Before>
  int32_t PartitionPoint(Before before) const {
    size_t low = 0;
    size_t high = chunks_.size();
    while (low < high) {
      size_t mid = low + (high - low) / 2;
      if (before(lasts_[mid])) low = mid + 1;
      else high = mid;
    }
    if (low == chunks_.size()) return count_;
    const std::vector<TIndexEntry>& chunk = chunks_[low];
    auto it = std::partition_point(chunk.begin(), chunk.end(), before);
    return starts_[low] + static_cast<int32_t>(it - chunk.begin());
  }

  // Visits the entries from position `from` on, in order, until visit
  // returns false; returns the position where it stopped (Count() at the end).
  template <typename Visit>
  int32_t VisitFrom(int32_t from, Visit visit) const {
    if (from >= count_) return count_;
    size_t c = ChunkOf(from);
    size_t i = static_cast<size_t>(from - starts_[c]);
    for (; c < chunks_.size(); ++c, i = 0)
      for (; i < chunks_[c].size(); ++i)
        if (!visit(chunks_[c][i])) return starts_[c] + static_cast<int32_t>(i);
    return count_;
  }

 private:
  size_t ChunkOf(int32_t position) const;  // the chunk that holds position
  void Restart(size_t fromChunk);          // recomputes the chunk starts
  void Shift(size_t fromChunk, int32_t delta);  // moves the chunk starts by delta

  std::vector<std::vector<TIndexEntry>> chunks_;
  std::vector<int32_t> starts_;      // position of each chunk's first entry
  std::vector<TIndexEntry> lasts_;   // each chunk's last entry, side by side for the search
  int32_t count_ = 0;
};

}  // namespace ombrel::engine
