/*
 * Keeps a container part as a byte vector behind the abstract file interface: Open fills it from
 * the disk file or leaves it empty, and Read, Write and SetSize work on the vector at a position
 * that each transfer advances.
 */
#include "engine/container/vsfs_memory_file.h"

#include <algorithm>
#include <cstring>

#include "engine/container/engine_error.h"
#include "platform/file.h"

namespace ombrel::engine {

void TVSFSMemoryFile::Open(bool create) {
  position_ = 0;
  data_.clear();
  if (create) return;
  platform::File file;
  if (!file.Open(path_, platform::File::Access::Read, platform::File::Share::DenyNone,
                 platform::File::Disposition::OpenExisting))
    throw EngineError("TVSFSMemoryFile.Open - File cannot be open, only creation is available.");
  int64_t size = file.Size();
  data_.resize(static_cast<size_t>(std::max<int64_t>(size, 0)));
  if (size > 0 && file.ReadAt(data_.data(), size, 0) != size)
    throw EngineError("TVSFSMemoryFile.Open - File cannot be open, only creation is available.");
}

int64_t TVSFSMemoryFile::Read(void* buffer, int64_t count) {
  if (count < 0 || position_ < 0) return -1;
  int64_t size = GetSize();
  // The bytes left after the position, capped at count and never negative; with size 10, position
  // 4 and count 20 it reads 6, and a position past the end reads 0.
  int64_t n = std::clamp<int64_t>(size - position_, 0, count);
  if (n > 0) std::memcpy(buffer, data_.data() + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

int64_t TVSFSMemoryFile::Write(const void* buffer, int64_t count) {
  if (count < 0 || position_ < 0) return -1;
  // Writing past the end grows the vector first, and resize fills any gap between the old end and
  // the position with zero bytes.
  if (position_ + count > GetSize()) data_.resize(static_cast<size_t>(position_ + count));
  if (count > 0) std::memcpy(data_.data() + position_, buffer, static_cast<size_t>(count));
  position_ += count;
  return count;
}

bool TVSFSMemoryFile::SetSize(int64_t size) {
  if (size < 0) return false;
  data_.resize(static_cast<size_t>(size));
  return true;
}

}  // namespace ombrel::engine
