/*
 * Keeps a table file as a growable byte vector with a position; reads and writes advance the
 * position, and writes past the end enlarge the vector.
 */
#include "engine/container/memory_file.h"

#include <algorithm>
#include <cstring>

#include "engine/container/engine_error.h"

namespace ombrel::engine {

void TMemoryFile::Open(bool create) {
  if (!create) throw EngineError("TMemoryFile.Open - File cannot be open, only creation is available.");
  data_.clear();
  position_ = 0;
}

void TMemoryFile::SetSize(int64_t size) {
  if (size < 0) return;
  data_.resize(static_cast<size_t>(size));
  position_ = size;
}

int64_t TMemoryFile::Read(void* buffer, int64_t count) {
  if (count <= 0 || position_ < 0) return 0;
  int64_t n = std::clamp<int64_t>(GetSize() - position_, 0, count);
  if (n > 0) std::memcpy(buffer, data_.data() + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

// Origin 0 is absolute, 1 relative to the position, 2 to the end; no bound is checked, and a
// negative position makes Read and Write return 0.
int64_t TMemoryFile::Seek(int64_t offset, int origin) {
  if (origin == 1) offset += position_;
  if (origin == 2) offset += GetSize();
  position_ = offset;
  return position_;
}

int64_t TMemoryFile::Write(const void* buffer, int64_t count) {
  if (count <= 0 || position_ < 0 || readOnly_) return 0;
  // A gap between the old end and the position is filled with zero bytes.
  if (position_ + count > GetSize()) data_.resize(static_cast<size_t>(position_ + count));
  std::memcpy(data_.data() + position_, buffer, static_cast<size_t>(count));
  position_ += count;
  return count;
}

}  // namespace ombrel::engine
