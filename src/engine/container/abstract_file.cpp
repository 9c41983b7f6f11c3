/*
 * Implements the non-virtual helpers of TAbstractFile using only its virtual Seek, Read, Write,
 * Open and Close, so each concrete file gets exact-count reads and writes, size queries, block
 * copies and reopening without code of its own.
 */
#include "engine/container/abstract_file.h"

#include <algorithm>
#include <vector>

#include "engine/container/engine_error.h"

namespace ombrel::engine {

namespace {
constexpr int64_t kCopyBlock = 61440;
}

TAbstractFile::TAbstractFile(TAbstractPlainFileSystem* owner, std::string name)
    : owner_(owner), name_(std::move(name)) {}

int64_t TAbstractFile::GetSize() {
  // Seek(0, 2) returns the end offset; seeking back afterwards leaves the caller's position
  // unchanged.
  int64_t position = GetPosition();
  int64_t size = Seek(0, 2);
  Seek(position, 0);
  return size;
}

void TAbstractFile::ReadBuffer(void* buffer, int64_t count) {
  if (count != 0 && Read(buffer, count) != count) throw EngineError("TAbstractFile.ReadBuffer - Stream read error");
}

void TAbstractFile::WriteBuffer(const void* buffer, int64_t count) {
  if (count != 0 && Write(buffer, count) != count)
    throw EngineWriteError("TAbstractFile.WriteBuffer - Stream write error", LastFailure());
}

int64_t TAbstractFile::CopyFrom(TAbstractFile& source, int64_t count) {
  // A count of 0 means the whole source from its start; an empty source then gives an empty block
  // and no pass of the loop.
  if (count == 0) {
    source.SetPosition(0);
    count = source.GetSize();
  }
  // The block is the smaller of count and 61440 bytes; for example, 100000 bytes copy in two
  // passes of 61440 and 38560.
  std::vector<char> block(static_cast<size_t>(std::min(count, kCopyBlock)));
  int64_t left = count;
  while (left > 0) {
    int64_t n = std::min(left, kCopyBlock);
    source.ReadBuffer(block.data(), n);
    WriteBuffer(block.data(), n);
    left -= n;
  }
  return count;
}

void TAbstractFile::Reopen() {
  int64_t position = GetPosition();
  Close();
  Open(false);
  SetPosition(position);
}

}  // namespace ombrel::engine
