/*
 * Gives every container part its shared positioning and span helpers. Seek only adjusts the stored
 * position, and the span helpers call Read or Write once per span. The buffer helpers turn a short
 * transfer into EngineError or EngineWriteError.
 */
#include "engine/container/vsfs_abstract_file.h"

#include "engine/container/engine_error.h"

namespace ombrel::engine {

int64_t TVSFSAbstractFile::Seek(int64_t offset, int origin) {
  // origin 1 is relative to the position and 2 to the size; any other value is absolute. The
  // result is not range-checked.
  if (origin == 1) offset += position_;
  if (origin == 2) offset += GetSize();
  position_ = offset;
  return position_;
}

int64_t TVSFSAbstractFile::ReadSpans(const platform::File::Span* spans, int count) {
  int64_t done = 0;
  for (int i = 0; i < count; ++i) {
    int64_t n = Read(spans[i].data, int64_t(spans[i].size));
    if (n > 0) done += n;
    // Stops at the first short or failed span; done counts only the bytes moved before it.
    if (n != int64_t(spans[i].size)) break;
  }
  return done;
}

int64_t TVSFSAbstractFile::WriteSpans(const platform::File::Span* spans, int count) {
  int64_t done = 0;
  for (int i = 0; i < count; ++i) {
    int64_t n = Write(spans[i].data, int64_t(spans[i].size));
    if (n > 0) done += n;
    if (n != int64_t(spans[i].size)) break;
  }
  return done;
}

void TVSFSAbstractFile::ReadBuffer(void* buffer, int64_t count) {
  if (count != 0 && Read(buffer, count) != count) throw EngineError("TVSFSAbstractFile.ReadBuffer - Stream read error");
}

void TVSFSAbstractFile::WriteBuffer(const void* buffer, int64_t count) {
  if (count != 0 && Write(buffer, count) != count)
    throw EngineWriteError("TVSFSAbstractFile.WriteBuffer - Stream write error", LastFailure());
}

}  // namespace ombrel::engine
