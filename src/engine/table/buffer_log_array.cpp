#include "engine/table/buffer_log_array.h"

#include <algorithm>
#include <string>

#include "engine/container/abstract_file.h"
#include "engine/container/engine_error.h"
#include "engine/table/byte_io.h"

namespace ombrel::engine {

namespace {
constexpr size_t kMaxEntries = 10000;
constexpr uint64_t kMaxAgeMs = 1000;
}  // namespace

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
                              TAbstractFile* bdf, int32_t blockSize) {
  // Only the newest image of a record reaches the file, so the records are
  // written in record order, adjacent ones in one write. Records at or past
  // the record count were deleted since they were logged.
  std::vector<int32_t> recordNos;
  for (const Entry& entry : entries_)
    if (entry.kind == kRecord && entry.recordNo < recordCount &&
        newest_[static_cast<size_t>(entry.recordNo)] == static_cast<int32_t>(&entry - entries_.data()) + 1)
      recordNos.push_back(entry.recordNo);
  std::sort(recordNos.begin(), recordNos.end());
  std::vector<char> run;
  size_t i = 0;
  while (i < recordNos.size()) {
    size_t j = i;
    run.clear();
    while (j < recordNos.size() && recordNos[j] == recordNos[i] + static_cast<int32_t>(j - i)) {
      table_bytes::AppendBytes(run, FindRecord(recordNos[j]), static_cast<size_t>(recordSize));
      ++j;
    }
    dat.SetPosition(dataStart + static_cast<int64_t>(recordNos[i]) * recordSize);
    dat.WriteBuffer(run.data(), static_cast<int64_t>(run.size()));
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
