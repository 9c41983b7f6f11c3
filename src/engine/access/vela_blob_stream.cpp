/*
 * Reads and writes the vector the cursor keeps as its cache for one BLOB field. The constructor
 * gets the cache from the cursor. Read, Write and Seek move a position inside that vector. When a
 * stream that was opened for writing is destroyed, it reports back to the cursor.
 */
#include "engine/access/vela_blob_stream.h"

#include <algorithm>
#include <cstring>

#include "engine/access/field.h"
#include "engine/access/vela_dataset.h"
#include "engine/container/engine_error.h"

namespace ombrel::engine {

TVelaBlobStream::TVelaBlobStream(TVelaDataset& cursor, TField& field, TBlobStreamMode mode)
    : cursor_(cursor), field_(field), mode_(mode), written_(mode != bmRead) {
  // The read-only check comes before the cache is fetched, so a refused stream leaves the cursor's
  // cache as it was.
  if (mode != bmRead && cursor.ReadOnly()) throw EngineError("Error in TVelaBlobStream.Create - Dataset is read only!");
  cache_ = &cursor.BlobCache(field, mode != bmRead, hasRecord_);
}

TVelaBlobStream::~TVelaBlobStream() {
  if (!written_) return;
  try {
    cursor_.BlobWritten(field_, cache_->empty());
  } catch (...) {
    // A destructor cannot report: the value stays in the cache for the post.
  }
}

int64_t TVelaBlobStream::Size() const { return hasRecord_ ? static_cast<int64_t>(cache_->size()) : 0; }

int64_t TVelaBlobStream::Read(void* buffer, int64_t count) {
  if (!hasRecord_ || count <= 0) return 0;
  // Reads at most what remains after the position: with size 10, position 8 and count 5 it reads
  // 2, and a position past the end reads 0.
  const int64_t n = std::clamp<int64_t>(Size() - position_, 0, count);
  if (n > 0) std::memcpy(buffer, cache_->data() + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

int64_t TVelaBlobStream::Write(const void* buffer, int64_t count) {
  if (mode_ == bmRead) throw EngineError("Error in TVelaBlobStream.Write - blob stream is read only!");
  written_ = true;
  if (count <= 0) return 0;
  // Writing past the end grows the vector; resize fills any gap left by a Seek past the end with
  // zero bytes, so writing 2 bytes at position 10 of a 4-byte value gives 12 bytes.
  if (position_ + count > static_cast<int64_t>(cache_->size())) cache_->resize(static_cast<size_t>(position_ + count));
  std::memcpy(cache_->data() + position_, buffer, static_cast<size_t>(count));
  position_ += count;
  // After a write the stream holds a value even if the cursor had no current record, so Size and
  // Read see it.
  hasRecord_ = true;
  return count;
}

int64_t TVelaBlobStream::Seek(int64_t offset, int origin) {
  // Any origin other than 0 or 1 counts from the end; the result is kept at 0 or above but may lie
  // past the end.
  const int64_t base = origin == 0 ? 0 : origin == 1 ? position_ : Size();
  position_ = std::max<int64_t>(0, base + offset);
  return position_;
}

std::vector<char> TVelaBlobStream::ReadAll() {
  if (!hasRecord_) return {};
  // Returns a copy of the cache.
  return *cache_;
}

}  // namespace ombrel::engine
