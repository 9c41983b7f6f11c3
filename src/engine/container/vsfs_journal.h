#pragma once

// The rollback journal of a container: the bytes a batch of writes is about
// to change in the container's logical stream, kept in a file beside the
// container (its path followed by "-journal") while the batch goes to the
// disk. A journal whose signature is intact and whose checksum matches means
// that a batch may have stopped half-way: opening the container first writes
// these bytes back and gives the stream its old size again. Only the bytes
// that change are kept, so that a stopped write, whatever part of a page it
// reached, is undone by them.
//
// The journal also keeps the new value of its first changed bytes (the
// witness): in a container the batch reached, each of those bytes holds its
// old or its new value, which a journal left beside another file (a copy put
// in the container's place) almost never finds; such a journal is not
// applied.
//
//   OFFSET  SIZE         CONTENT
//   0       8            "QVSFSJNL"; zero once the batch is complete
//   8       8            int64 logical size of the stream before the batch
//   16      4            int32 entry count n
//   20      4            int32 witness length w (at most 4096)
//   24      4            uint32 CRC-32 of bytes 0..23, then of every entry,
//                        then of the witness
//   28      4            zero
//   32      variable     n entries, by increasing offset, not overlapping:
//                        int64 logical offset, int32 length k, then the k
//                        bytes as they were (all below the old size)
//   then    w            the new value of the first w bytes of the entries,
//                        entry after entry

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/file.h"

namespace ombrel::engine {

struct TVSFSJournal {
  static constexpr int64_t kHeaderBytes = 32;
  static constexpr int64_t kEntryHeaderBytes = 12;

  struct Range {
    int64_t offset = 0;
    std::vector<uint8_t> bytes;  // as they were
  };

  static constexpr size_t kWitnessBytes = 4096;

  int64_t oldSize = 0;
  std::vector<Range> ranges;
  std::vector<uint8_t> witness;  // new value of the first changed bytes

  // Adds the runs where `before` and `after` (length bytes at offset) differ,
  // with `before`'s bytes (and `after`'s in the witness while it has room).
  // REQUIRES: offset past the ranges added so far.
  void AddChanges(int64_t offset, const uint8_t* before, const uint8_t* after, size_t length);

  std::vector<uint8_t> Encode() const;
  // The journal in bytes, or nothing when they do not hold a whole, intact
  // one (a cleared signature, a cut file, a checksum that differs).
  static std::optional<TVSFSJournal> Decode(const std::vector<uint8_t>& bytes);
  // Whether the journal belongs to the stream read by `read` (count bytes at
  // an offset into a buffer, zeros past the end) of size `size`: it is not
  // shorter than before the batch, and every witness byte holds its old or
  // its new value.
  bool Belongs(int64_t size, const std::function<void(int64_t, uint8_t*, int64_t)>& read) const;
  static std::string PathFor(const std::string& containerPath) { return containerPath + "-journal"; }
};

}  // namespace ombrel::engine
