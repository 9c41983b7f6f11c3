#include "engine/table/buffer_log_array.h"

#include <algorithm>
#include <string>

#include "engine/container/abstract_file.h"
#include "engine/container/engine_error.h"

namespace ombrel::engine {

namespace {
constexpr size_t kMaxEntries = 10000;
constexpr uint64_t kMaxAgeMs = 1000;
}  // namespace

TqvBufferLogArray::TqvBufferLogArray(uint64_t freePhysicalMemory) : byteLimit_(freePhysicalMemory / 20 + 1) {}

void TqvBufferLogArray::AddRecord(uint64_t tick, int32_t recordNo, const char* record, size_t size) {
  entries_.push_back(Entry{tick, recordNo, kRecord, std::vector<char>(record, record + size), {}});
  newest_[recordNo] = entries_.size() - 1;
  bytes_ += size;
}

void TqvBufferLogArray::AddBlob(uint64_t tick, std::vector<char> data, std::vector<TBlobPart> parts) {
  bytes_ += data.size();
  entries_.push_back(Entry{tick, -1, kBlob, std::move(data), std::move(parts)});
}

const char* TqvBufferLogArray::FindRecord(int32_t recordNo) const {
  auto it = newest_.find(recordNo);
  return it == newest_.end() ? nullptr : entries_[it->second].buffer.data();
}

bool TqvBufferLogArray::NeedsFlush(uint64_t now) const {
  if (entries_.empty()) return false;
  bool young = now - entries_.front().tick <= kMaxAgeMs;
  return !(bytes_ < byteLimit_ && entries_.size() < kMaxEntries && young);
}

void TqvBufferLogArray::Write(TAbstractFile& dat, int64_t dataStart, int32_t recordSize, int32_t recordCount,
                              TAbstractFile* bdf, int32_t blockSize) {
  // Only the newest image of a record reaches the file, so the records are
  // written in record order, adjacent ones in one write. Records at or past
  // the record count were deleted since they were logged.
  std::vector<int32_t> recordNos;
  for (const auto& [recordNo, entry] : newest_)
    if (recordNo < recordCount) recordNos.push_back(recordNo);
  std::sort(recordNos.begin(), recordNos.end());
  std::vector<char> run;
  size_t i = 0;
  while (i < recordNos.size()) {
    size_t j = i;
    run.clear();
    while (j < recordNos.size() && recordNos[j] == recordNos[i] + static_cast<int32_t>(j - i)) {
      const std::vector<char>& b = entries_[newest_[recordNos[j]]].buffer;
      run.insert(run.end(), b.begin(), b.end());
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
      int64_t xx = bdf->Write(entry.buffer.data() + offset, bc);
      if (xx != bc)
        throw EngineError("TqvBufferLogArray.FlushBuffers - error writing data to blob file, xx = " +
                          std::to_string(xx) + ", bc = " + std::to_string(bc));
      offset += static_cast<size_t>(bc);
    }
  }
  Clear();
}

void TqvBufferLogArray::Clear() {
  entries_.clear();
  newest_.clear();
  bytes_ = 0;
}

}  // namespace ombrel::engine
