#include "engine/table/buffer_log_array.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/container/abstract_file.h"
#include "engine/container/engine_error.h"
#include "engine/table/byte_io.h"

namespace ombrel::engine {

namespace {
constexpr size_t kMaxEntries = 10000;
constexpr uint64_t kMaxAgeMs = 1000;
// Logged records this close to each other are written as one span, with the
// records between them from the cache or read from the file: a store writes
// whole pages, so one span of a few pages costs less than a small write per
// record.
constexpr int64_t kMergeGapBytes = 4096;
constexpr int64_t kMaxSpanBytes = int64_t{1} << 20;
}  // namespace

size_t TqvBufferLogArray::SpanEnd(const std::vector<int32_t>& recordNos, size_t i, int32_t recordSize) {
  size_t j = i + 1;
  while (j < recordNos.size()) {
    int64_t gap = (static_cast<int64_t>(recordNos[j]) - recordNos[j - 1] - 1) * recordSize;
    int64_t span = (static_cast<int64_t>(recordNos[j]) - recordNos[i] + 1) * recordSize;
    if (gap > kMergeGapBytes || span > kMaxSpanBytes) break;
    ++j;
  }
  return j;
}

bool TqvBufferLogArray::FillGaps(int32_t first, int32_t count, int32_t recordSize, const DiskImage& diskImage) {
  if (!diskImage) return false;
  auto size = static_cast<size_t>(recordSize);
  // Runs of records that lie together in the image go in one copy, logged
  // ones among them too: the caller writes those over them.
  for (int32_t r = first; r < first + count;) {
    if (FindRecord(r) != nullptr) {
      ++r;
      continue;
    }
    const ImageRun run = diskImage(r);
    if (run.bytes == nullptr) return false;
    const int32_t n = std::clamp(run.count, 1, first + count - r);
    std::memcpy(span_.data() + static_cast<size_t>(r - first) * size, run.bytes, static_cast<size_t>(n) * size);
    r += n;
  }
  return true;
}

void TqvBufferLogArray::WriteSpan(TAbstractFile& dat, int64_t dataStart, int32_t recordSize,
                                  const std::vector<int32_t>& recordNos, size_t i, size_t j,
                                  const DiskImage& diskImage) {
  auto size = static_cast<size_t>(recordSize);
  int32_t first = recordNos[i];
  auto count = static_cast<size_t>(recordNos[j - 1] - first + 1);
  int64_t start = dataStart + static_cast<int64_t>(first) * recordSize;
  span_.resize(count * size);  // every byte is set below
  if (count > j - i && !FillGaps(first, static_cast<int32_t>(count), recordSize, diskImage)) {
    // The records between logged ones are read from the file; those past its
    // end are all in the log. A read that falls short inside the file writes
    // the logged runs one by one instead, so no gap is written blind.
    int64_t inFile = std::clamp<int64_t>(dat.GetSize() - start, 0, static_cast<int64_t>(span_.size()));
    std::fill(span_.begin() + inFile, span_.end(), 0);
    dat.SetPosition(start);
    if (inFile > 0 && dat.Read(span_.data(), inFile) != inFile) {
      for (size_t k = i; k < j;) {
        size_t run = k + 1;
        while (run < j && recordNos[run] == recordNos[run - 1] + 1) ++run;
        WriteSpan(dat, dataStart, recordSize, recordNos, k, run, diskImage);
        k = run;
      }
      return;
    }
  }
  for (size_t k = i; k < j; ++k)
    std::memcpy(span_.data() + static_cast<size_t>(recordNos[k] - first) * size, FindRecord(recordNos[k]), size);
  dat.SetPosition(start);
  dat.WriteBuffer(span_.data(), static_cast<int64_t>(span_.size()));
}

TqvBufferLogArray::TqvBufferLogArray(uint64_t freePhysicalMemory) : byteLimit_(freePhysicalMemory / 20 + 1) {}

void TqvBufferLogArray::AddRecord(uint64_t tick, int32_t recordNo, const char* record, size_t size) {
  entries_.push_back(Entry{tick, recordNo, kRecord, arena_.size(), size, {}});
  table_bytes::AppendBytes(arena_, record, size);
  if (static_cast<size_t>(recordNo) >= newest_.size()) newest_.resize(static_cast<size_t>(recordNo) + 1, 0);
  newest_[static_cast<size_t>(recordNo)] = static_cast<int32_t>(entries_.size());
}

void TqvBufferLogArray::AddBlob(uint64_t tick, std::vector<char> data, std::vector<TBlobPart> parts) {
  entries_.push_back(Entry{tick, -1, kBlob, arena_.size(), data.size(), std::move(parts)});
  table_bytes::AppendBytes(arena_, data.data(), data.size());
}

const char* TqvBufferLogArray::FindRecord(int32_t recordNo) const {
  if (recordNo < 0 || static_cast<size_t>(recordNo) >= newest_.size()) return nullptr;
  int32_t entry = newest_[static_cast<size_t>(recordNo)];
  return entry == 0 ? nullptr : arena_.data() + entries_[static_cast<size_t>(entry - 1)].offset;
}

bool TqvBufferLogArray::NeedsFlush(uint64_t now) const {
  if (entries_.empty()) return false;
  bool young = now - entries_.front().tick <= kMaxAgeMs;
  return !(arena_.size() < byteLimit_ && entries_.size() < kMaxEntries && young);
}

void TqvBufferLogArray::Write(TAbstractFile& dat, int64_t dataStart, int32_t recordSize, int32_t recordCount,
                              TAbstractFile* bdf, int32_t blockSize, const DiskImage& diskImage) {
  // Only the newest image of a record reaches the file, so the records are
  // written in record order. Records at or past the record count were
  // deleted since they were logged.
  std::vector<int32_t> recordNos;
  for (const Entry& entry : entries_)
    if (entry.kind == kRecord && entry.recordNo < recordCount &&
        newest_[static_cast<size_t>(entry.recordNo)] == static_cast<int32_t>(&entry - entries_.data()) + 1)
      recordNos.push_back(entry.recordNo);
  std::sort(recordNos.begin(), recordNos.end());
  size_t i = 0;
  while (i < recordNos.size()) {
    size_t j = SpanEnd(recordNos, i, recordSize);
    WriteSpan(dat, dataStart, recordSize, recordNos, i, j, diskImage);
    i = j;
  }
  for (const Entry& entry : entries_) {
    if (entry.kind != kBlob || bdf == nullptr) continue;
    size_t offset = 0;
    for (const TBlobPart& part : entry.parts) {
      int64_t bc = static_cast<int64_t>(part.blockCount) * blockSize;
      bdf->SetPosition(static_cast<int64_t>(part.firstBlock) * blockSize);
      int64_t xx = bdf->Write(arena_.data() + entry.offset + offset, bc);
      if (xx != bc)
        throw EngineError("TqvBufferLogArray.FlushBuffers - error writing data to blob file, xx = " +
                          std::to_string(xx) + ", bc = " + std::to_string(bc));
      offset += static_cast<size_t>(bc);
    }
  }
  Clear();
}

void TqvBufferLogArray::Clear() {
  for (const Entry& entry : entries_)
    if (entry.kind == kRecord) newest_[static_cast<size_t>(entry.recordNo)] = 0;
  entries_.clear();
  arena_.clear();
}

}  // namespace ombrel::engine
