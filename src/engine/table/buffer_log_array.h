#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace ombrel::engine {

class TAbstractFile;

// A run of adjacent BLOB blocks.
struct TBlobPart {
  int32_t firstBlock = 0;
  int32_t blockCount = 0;
  bool operator==(const TBlobPart&) const = default;
};

// The write-back log of a table: changed records and BLOB data waiting to be
// written, in order of arrival. The log owns its buffers (one arena).
class TqvBufferLogArray {
 public:
  enum Kind { kRecord = 0, kBlob = 1 };

  // freePhysicalMemory: bytes free when the log is made; the log asks to be
  // written once it holds a twentieth of that.
  explicit TqvBufferLogArray(uint64_t freePhysicalMemory);

  void AddRecord(uint64_t tick, int32_t recordNo, const char* record, size_t size);
  void AddBlob(uint64_t tick, std::vector<char> data, std::vector<TBlobPart> parts);

  // The newest logged image of record r, or nullptr.
  const char* FindRecord(int32_t recordNo) const;
  bool Empty() const { return entries_.empty(); }
  size_t EntryCount() const { return entries_.size(); }
  // Whether the auto-flush check should write the log now.
  bool NeedsFlush(uint64_t now) const;

  // Records as the file holds them: from recordNo on, `count` records one
  // after the other at `bytes`; bytes nullptr when recordNo is unknown.
  struct ImageRun {
    const char* bytes = nullptr;
    int32_t count = 0;
  };
  using DiskImage = std::function<ImageRun(int32_t recordNo)>;

  // Writes every entry: records below recordCount at dataStart + r x
  // recordSize of dat (the newest image of each; records close together in
  // one write, with the records between them taken from diskImage or, when
  // it does not know them all, read back from dat), BLOB data part by part at
  // first block x blockSize of bdf. Raises "TqvBufferLogArray.FlushBuffers -
  // error writing data to blob file, xx = N, bc = M" on a short BLOB write.
  // The log is then empty.
  void Write(TAbstractFile& dat, int64_t dataStart, int32_t recordSize, int32_t recordCount, TAbstractFile* bdf,
             int32_t blockSize, const DiskImage& diskImage);
  void Clear();

 private:
  struct Entry {
    uint64_t tick;
    int32_t recordNo;  // -1 for BLOB data
    Kind kind;
    size_t offset;     // of its bytes in arena_
    size_t size;
    std::vector<TBlobPart> parts;
  };

  // The end of the span of logged records that starts at recordNos[i].
  static size_t SpanEnd(const std::vector<int32_t>& recordNos, size_t i, int32_t recordSize);
  // Writes recordNos[i, j) as one span of dat (contiguous runs need no read).
  void WriteSpan(TAbstractFile& dat, int64_t dataStart, int32_t recordSize, const std::vector<int32_t>& recordNos,
                 size_t i, size_t j, const DiskImage& diskImage);
  // Fills the records of the span that are not logged from diskImage.
  bool FillGaps(int32_t first, int32_t count, int32_t recordSize, const DiskImage& diskImage);

  std::vector<Entry> entries_;
  std::vector<char> arena_;      // the bytes of every entry, in order
  std::vector<int32_t> newest_;  // record number -> its newest entry + 1, 0 none
  std::vector<char> span_;       // the bytes of the span being written
  uint64_t byteLimit_;
};

}  // namespace ombrel::engine
