/*
 * Implements one cache page: a buffer of fixed-size records holding a contiguous range that starts
 * at first_. Load sets the range and grows the buffer, and the caller then fills it. AppendRecord
 * and DeleteLastRecord change the count at the end, and GetRecordPtr turns a record number into an
 * address inside the range.
 */
#include "engine/table/records_page.h"

#include <algorithm>
#include <cstring>

#include "engine/container/engine_error.h"

namespace ombrel::engine {

TRecordsPage::TRecordsPage(int32_t recordSize, int32_t maxRecords)
    : recordSize_(recordSize), maxRecords_(maxRecords) {}

void TRecordsPage::Reserve(int32_t count) {
  size_t bytes = static_cast<size_t>(recordSize_) * static_cast<size_t>(count);
  if (data_.size() >= bytes) return;
  // Grows at least to what is needed, doubling the current size up to the full page. E.g.
  // recordSize 100, maxRecords 256, 1000 bytes held and 11 records wanted give max(1100, min(2000,
  // 25600)) = 2000 bytes.
  const size_t wanted =
      std::max(bytes, std::min(data_.size() * 2, static_cast<size_t>(recordSize_) * static_cast<size_t>(maxRecords_)));
  platform::LargeBuffer grown;
  try {
    grown = platform::LargeBuffer(wanted);
  } catch (const std::bad_alloc&) {
    throw EngineError("TRecordsPage.SetMaxRecordCount - Unable to realloc memory.");
  }
  // Only a loaded page copies its records across; Load clears loaded_ first because its old
  // contents are discarded.
  if (loaded_) std::memcpy(grown.data(), data_.data(), static_cast<size_t>(count_) * static_cast<size_t>(recordSize_));
  data_ = std::move(grown);
}

char* TRecordsPage::Load(int32_t first, int32_t count) {
  if (count > maxRecords_ || count < 0) throw EngineError("TRecordsPage.ReadRecords - Cannot read so many records.");
  loaded_ = false;  // nothing to keep while growing
  Reserve(count);
  first_ = first;
  count_ = count;
  loaded_ = true;
  lockCount = 0;
  return data_.data();
}

char* TRecordsPage::GetRecordPtr(int32_t recordNo) {
  if (!loaded_ || recordNo < first_ || recordNo >= first_ + count_)
    throw EngineError("TRecordsPage.GetRecordPtr - Cannot find record");
  // Records lie one after another from first_, recordSize_ bytes each.
  return data_.data() + static_cast<size_t>(recordNo - first_) * static_cast<size_t>(recordSize_);
}

void TRecordsPage::AppendRecord(const char* record) {
  if (count_ >= maxRecords_) throw EngineError("TRecordsPage.AppendRecord - Page overflow.");
  Reserve(count_ + 1);
  std::memcpy(data_.data() + static_cast<size_t>(count_) * static_cast<size_t>(recordSize_), record,
              static_cast<size_t>(recordSize_));
  ++count_;
}

void TRecordsPage::DeleteLastRecord() {
  if (count_ == 0) throw EngineError("TRecordsPage.DeleteLastRecord - Page is already empty.");
  // Only the count shrinks; the buffer keeps its size.
  --count_;
}

}  // namespace ombrel::engine
