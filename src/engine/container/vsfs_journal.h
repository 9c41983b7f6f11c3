#pragma once

// The rollback journal of a container: the bytes a batch of writes is about
// to overwrite in the container's logical stream, kept in a file beside the
// container (its path followed by "-journal") while the batch goes to the
// disk. A journal whose signature is intact and whose checksum matches means
// that a batch may have stopped half-way: opening the container first writes
// these bytes back and gives the stream its old size again.
//
//   OFFSET  SIZE         CONTENT
//   0       8            "QVSFSJNL"; zero once the batch is complete
//   8       8            int64 logical size of the stream before the batch
//   16      4            int32 block size B (4096)
//   20      4            int32 entry count n
//   24      4            uint32 CRC-32 of bytes 0..23, then of every entry
//   28      4            zero
//   32      n x (8 + B)  entries: int64 logical offset of a block, then the
//                        block's B bytes as they were (bytes past the old
//                        size are zero and are not written back)

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/file.h"

namespace ombrel::engine {

struct TVSFSJournal {
  static constexpr int64_t kBlockSize = 4096;
  static constexpr int64_t kHeaderBytes = 32;

  int64_t oldSize = 0;
  std::map<int64_t, std::vector<uint8_t>> blocks;  // block number -> its B bytes as they were

  // The journal's bytes as spans over `scratch` (its header and the offsets
  // of the entries) and over the blocks themselves, which are not copied;
  // valid while both live and neither changes.
  std::vector<platform::File::Span> Spans(std::vector<uint8_t>& scratch) const;
  std::vector<uint8_t> Encode() const;
  // The journal in bytes, or nothing when they do not hold a whole, intact
  // one (a cleared signature, a cut file, a checksum that differs).
  static std::optional<TVSFSJournal> Decode(const std::vector<uint8_t>& bytes);
  static std::string PathFor(const std::string& containerPath) { return containerPath + "-journal"; }
};

}  // namespace ombrel::engine
