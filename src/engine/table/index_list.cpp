/*
 * Implements the chunked index list. Entries live in chunks of at most kChunk; starts_ holds each
 * chunk's first position and lasts_ a copy of each chunk's last entry. Every change keeps the
 * three in step: Insert splits an overfull chunk and recomputes the starts from it, Erase drops an
 * emptied chunk, and otherwise only the later starts move by one. ChunkOf turns a position into
 * its chunk by binary search over starts_.
 */
#include "engine/table/index_list.h"

namespace ombrel::engine {

size_t TIndexList::ChunkOf(int32_t position) const {
  // upper_bound finds the first chunk that starts after position, so the chunk before it holds the
  // position; e.g. starts {0, 256, 512} and position 300 give index 2, minus 1 is chunk 1.
  auto it = std::upper_bound(starts_.begin(), starts_.end(), position);
  return static_cast<size_t>(it - starts_.begin()) - 1;
}

void TIndexList::Restart(size_t fromChunk) {
  starts_.resize(chunks_.size());
  // Continues from the end of the previous chunk, so the starts before fromChunk, which are still
  // right, are kept.
  int32_t start = fromChunk == 0 ? 0 : starts_[fromChunk - 1] + static_cast<int32_t>(chunks_[fromChunk - 1].size());
  for (size_t c = fromChunk; c < chunks_.size(); ++c) {
    starts_[c] = start;
    start += static_cast<int32_t>(chunks_[c].size());
  }
}

void TIndexList::Shift(size_t fromChunk, int32_t delta) {
  for (size_t c = fromChunk; c < starts_.size(); ++c) starts_[c] += delta;
}

const TIndexEntry& TIndexList::Entry(int32_t position) const {
  size_t c = ChunkOf(position);
  return chunks_[c][static_cast<size_t>(position - starts_[c])];
}

void TIndexList::Set(int32_t position, int32_t recordNo) {
  size_t c = ChunkOf(position);
  chunks_[c][static_cast<size_t>(position - starts_[c])].recordNo = recordNo;
  // lasts_ holds copies of whole entries, so a change to a chunk's last entry must be copied here
  // too, or PartitionPoint would search on stale data.
  lasts_[c] = chunks_[c].back();
}

void TIndexList::Insert(int32_t position, TIndexEntry entry) {
  // The first insertion creates an empty chunk; its lasts_ slot is overwritten below.
  if (chunks_.empty()) {
    chunks_.emplace_back();
    starts_.push_back(0);
    lasts_.push_back(entry);
  }
  size_t c = position == count_ ? chunks_.size() - 1 : ChunkOf(position);
  std::vector<TIndexEntry>& chunk = chunks_[c];
  chunk.insert(chunk.begin() + (position - starts_[c]), entry);
  ++count_;
  // A chunk past kChunk splits at kChunk / 2, e.g. 513 entries become 256 and 257; a chunk was
  // inserted, so the starts are recomputed from c on.
  if (chunk.size() > kChunk) {
    std::vector<TIndexEntry> tail(chunk.begin() + static_cast<long>(kChunk / 2), chunk.end());
    chunk.resize(kChunk / 2);
    chunks_.insert(chunks_.begin() + static_cast<long>(c) + 1, std::move(tail));
    lasts_.insert(lasts_.begin() + static_cast<long>(c) + 1, chunks_[c + 1].back());
    lasts_[c] = chunks_[c].back();
    Restart(c);
    return;
  }
  lasts_[c] = chunk.back();
  Shift(c + 1, 1);
}

void TIndexList::Erase(int32_t position) {
  size_t c = ChunkOf(position);
  std::vector<TIndexEntry>& chunk = chunks_[c];
  chunk.erase(chunk.begin() + (position - starts_[c]));
  --count_;
  // An emptied chunk is removed, so no chunk is ever empty, which chunk.back() for lasts_ relies
  // on.
  if (chunk.empty()) {
    chunks_.erase(chunks_.begin() + static_cast<long>(c));
    lasts_.erase(lasts_.begin() + static_cast<long>(c));
    Restart(c);
    return;
  }
  lasts_[c] = chunk.back();
  Shift(c + 1, -1);
}

void TIndexList::Assign(const std::vector<TIndexEntry>& entries) {
  chunks_.clear();
  // Chunks are filled only to kChunk / 2, leaving room for inserts before the first split.
  for (size_t i = 0; i < entries.size(); i += kChunk / 2) {
    size_t end = std::min(entries.size(), i + kChunk / 2);
    chunks_.emplace_back(entries.begin() + static_cast<long>(i), entries.begin() + static_cast<long>(end));
  }
  count_ = static_cast<int32_t>(entries.size());
  lasts_.clear();
  for (const auto& chunk : chunks_) lasts_.push_back(chunk.back());
  Restart(0);
}

std::vector<int32_t> TIndexList::ToVector() const {
  std::vector<int32_t> all;
  all.reserve(static_cast<size_t>(count_));
  for (const auto& chunk : chunks_)
    for (const TIndexEntry& entry : chunk) all.push_back(entry.recordNo);
  return all;
}

void TIndexList::Clear() {
  chunks_.clear();
  lasts_.clear();
  starts_.clear();
  count_ = 0;
}

}  // namespace ombrel::engine
