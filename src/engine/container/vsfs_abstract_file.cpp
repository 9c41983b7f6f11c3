#include "engine/container/vsfs_abstract_file.h"

#include "engine/container/engine_error.h"

namespace ombrel::engine {

int64_t TVSFSAbstractFile::Seek(int64_t offset, int origin) {
  if (origin == 1) offset += position_;
  if (origin == 2) offset += GetSize();
  position_ = offset;
  return position_;
}

void TVSFSAbstractFile::ReadBuffer(void* buffer, int64_t count) {
  if (count != 0 && Read(buffer, count) != count) throw EngineError("TVSFSAbstractFile.ReadBuffer - Stream read error");
}

void TVSFSAbstractFile::WriteBuffer(const void* buffer, int64_t count) {
  if (count != 0 && Write(buffer, count) != count)
    throw EngineError("TVSFSAbstractFile.WriteBuffer - Stream write error");
}

}  // namespace ombrel::engine
