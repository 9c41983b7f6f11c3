#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ombrel::platform {

struct BlockCopyResult {
  enum class Status { kOk, kSourceNotOpened, kDestinationNotCreated, kReadFailed, kWriteFailed };
  Status status = Status::kOk;
  int blocksRead = 0;  // read calls made, the last one short (possibly empty)
  uint64_t bytes = 0;  // bytes written to the destination
};

// Copies source to destination block by block: the source is opened for
// reading with writes denied to others (an advisory read lock, so a holder of
// a write lock makes the open fail); the destination is created or
// truncated. Each block is read fully unless the file ends, written, and the
// copy goes on while a full block came back. Both files are closed on every
// path. Neither the file date nor the permissions are copied. Never throws.
// REQUIRES: blockSize > 0.
BlockCopyResult CopyInBlocks(const std::string& source, const std::string& destination, size_t blockSize);

}  // namespace ombrel::platform
