// Records of a table: the cache loader, append, update, delete, the burst
// rule of index maintenance and record encipherment.
#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>

#include "engine/container/abstract_file.h"
#include "engine/container/engine_error.h"
#include "engine/table/byte_io.h"
#include "engine/table/vela_data_manager.h"
#include "platform/system.h"

namespace ombrel::engine {

using platform::System;
using namespace table_bytes;

namespace {
// BringIndexesUpToDate skips tables with at most this many records, and only such tables let a
// burst of changes leave their indexes unmaintained, as MaintainAllIndexes decides.
constexpr int32_t kSmallTable = 10;     // tables up to this size may defer index maintenance
// burstCount_ grows by one for each change that comes less than kBurstWindowMs after the previous
// one; once it passes this limit, a small table maintains only the active index.
constexpr int kBurstLimit = 100;        // changes within kBurstWindowMs of each other
constexpr uint64_t kBurstWindowMs = 1000;
// PrefetchRecord issues one prefetch for every this many bytes of a record.
constexpr size_t kCacheLine = 64;       // bytes the processor fetches at a time
}  // namespace

// The auto-increment name is checked first, so it gives -1 even if a field has the same name;
// otherwise the field's position is returned, or -2 when no name matches under SameName.
int TVelaDataManager::InternalGetFieldNo(const std::string& name) const {
  if (SameName(name, header_.autoIncName)) return -1;
  for (size_t i = 0; i < fields_.size(); ++i)
    if (SameName(name, fields_[i].name)) return static_cast<int>(i);
  return -2;
}

// Fills out with count records from record first on: those the data file holds are read in one
// block, those past its end are zeroed, and any record the log holds replaces the file's copy;
// each record is then deciphered if the table is encrypted.
void TVelaDataManager::LoadRecords(int32_t first, int32_t count, char* out) {
  auto size = static_cast<int64_t>(layout_.recordSize);
  int64_t start = layout_.dataStart + first * size;
  // Integer division drops a partial trailing record, and the clamp gives 0 when start lies past
  // the end of the file. Example: recordSize 100, dataStart 0, file size 250, first 1, count 3
  // gives start 100 and onDisk 1, so 100 bytes are read and 200 are zeroed.
  int64_t onDisk = std::clamp<int64_t>((dat_->GetSize() - start) / size, 0, count);
  std::memset(out + onDisk * size, 0, static_cast<size_t>((count - onDisk) * size));
  if (onDisk > 0) {
    dat_->SetPosition(start);
    dat_->ReadBuffer(out, onDisk * size);
  }
  for (int32_t i = 0; i < count; ++i) {
    char* record = out + i * size;
    // LogRecord stores enciphered copies, so logged and file records both go through the same
    // deciphering below.
    if (const char* logged = log_->FindRecord(first + i)) std::memcpy(record, logged, static_cast<size_t>(size));
    if (header_.encrypted) ChangeBufferEncryption(record, 0);
  }
}

// Returns a pointer into the cache, not a copy; the check passes when the table is open or a cache
// exists.
const char* TVelaDataManager::GetRecord(int32_t r) {
  std::lock_guard lock(mutex_);
  if (!open_ && !cache_) throw EngineError("TVelaDataManager.GetRecord - table is not open.");
  if (r < 0 || r >= header_.recordCount)
    throw EngineError("TVelaDataManager.GetRecord - invalid record number " + std::to_string(r));
  return cache_->Record(r, header_.recordCount);
}

// Record numbers outside the table are skipped rather than reported.
void TVelaDataManager::PrefetchRecords(const int32_t* records, size_t count) {
  std::lock_guard lock(mutex_);
  for (size_t k = 0; k < count; ++k)
    if (records[k] >= 0 && records[k] < header_.recordCount) PrefetchRecord(records[k]);
}

// Only records the cache already holds are prefetched; nothing is loaded. The last byte is touched
// separately so that a record ending in a further line is covered; for example, size 100 gives
// prefetches at offsets 0, 64 and 99.
void TVelaDataManager::PrefetchRecord(int32_t r) {
  const char* record = cache_ ? cache_->LoadedRecord(r) : nullptr;
  if (record == nullptr) return;
  const auto size = static_cast<size_t>(layout_.recordSize);
  for (size_t offset = 0; offset < size; offset += kCacheLine) __builtin_prefetch(record + offset);
  __builtin_prefetch(record + size - 1);
}

// Returns a zeroed record with every field marked null, for example field 10 as bit 2 of the null
// map's byte 1, and the id slot set to the next auto-increment value.
std::vector<char> TVelaDataManager::NewRecordBuffer() const {
  std::vector<char> buffer(static_cast<size_t>(layout_.recordSize), 0);
  for (size_t i = 0; i < fields_.size(); ++i)
    buffer[static_cast<size_t>(layout_.nullMapOffset) + i / 8] |= static_cast<char>(1 << (i % 8));
  // Ids compare unsigned; past INT32_MAX (only a damaged header gets there)
  // the next one wraps instead of overflowing.
  PutInt32(buffer.data() + layout_.IdOffset(),
           static_cast<int32_t>(static_cast<uint32_t>(header_.highestAutoInc) + 1u));
  return buffer;
}

// Indexes that a burst left invalid stay invalid while the table is small and are rebuilt by the
// first change made after it grows past kSmallTable.
void TVelaDataManager::BringIndexesUpToDate() {
  if (header_.recordCount <= kSmallTable) return;
  for (int i = 0; i < IndexCount(); ++i)
    if (!indexes_[static_cast<size_t>(i)].valid) BuildIndex(i);
}

// Returns true when every index must be maintained. Example: on an 8-record table, the 102nd
// change in a row that each come within a second of the one before gives burstCount_ 101, so the
// result is false and callers invalidate every index but the active one.
bool TVelaDataManager::MaintainAllIndexes() {
  uint64_t now = System::TickCount();
  burstCount_ = now - burstTick_ < kBurstWindowMs ? burstCount_ + 1 : 0;
  burstTick_ = now;  // also the time stamp of this change's log entry
  return header_.recordCount > kSmallTable || burstCount_ <= kBurstLimit;
}

// headersDirty_ is set only when the value really changes.
void TVelaDataManager::SetHighestAutoInc(int32_t value) {
  std::lock_guard lock(mutex_);
  if (header_.highestAutoInc == value) return;
  header_.highestAutoInc = value;
  headersDirty_ = true;
}

// Only raises the value and takes no lock; its callers already hold mutex_.
void TVelaDataManager::RaiseAutoInc(const char* buffer) {
  int32_t id = GetInt32(buffer + layout_.IdOffset());
  if (id > header_.highestAutoInc) header_.highestAutoInc = id;
}

// The entry is stamped with burstTick_, so MaintainAllIndexes must run before this within a
// change. For an encrypted table a copy is enciphered, which leaves the caller's plain buffer and
// the cache unchanged.
void TVelaDataManager::LogRecord(int32_t r, const char* buffer) {
  auto size = static_cast<size_t>(layout_.recordSize);
  if (!header_.encrypted) {
    log_->AddRecord(burstTick_, r, buffer, size);
    return;
  }
  std::vector<char> copy(buffer, buffer + size);
  ChangeBufferEncryption(copy.data(), 1);
  log_->AddRecord(burstTick_, r, copy.data(), size);
}

namespace {
// Enough for a compaction of the blank tasks or a series written at once;
// a caller further behind makes its view again from the records.
constexpr size_t kKeptChanges = 4096;
}  // namespace

// Each entry links the stamp taken before CountChange to the stamp after it; the oldest entry is
// dropped once kKeptChanges are held.
void TVelaDataManager::NoteChange(TRecordChange change, int64_t before) {
  if (recentChanges_.size() >= kKeptChanges) recentChanges_.pop_front();
  recentChanges_.push_back({before, ChangeStamp(), change});
}

// Fills changes with every change since stamp and returns true only when the chain from stamp to
// the present stamp is complete; false means stamp is too old or there is a gap. Example: entries
// 5→6, 6→7 and 7→8 with present stamp 8 and stamp 6 give two changes and true; an equal stamp
// gives true with no changes.
bool TVelaDataManager::ChangesSince(int64_t stamp, std::vector<TRecordChange>& changes) {
  std::lock_guard lock(mutex_);
  changes.clear();
  const int64_t now = ChangeStamp();
  if (stamp == now) return true;
  // The entries from the one that starts at stamp must follow each other
  // up to the present stamp.
  auto from = std::find_if(recentChanges_.rbegin(), recentChanges_.rend(),
                           [stamp](const LoggedChange& logged) { return logged.before == stamp; });
  if (from == recentChanges_.rend()) return false;
  int64_t reached = stamp;
  // base() - 1 turns the reverse iterator into a forward one on the found entry itself.
  for (auto it = from.base() - 1; it != recentChanges_.end(); ++it) {
    if (it->before != reached) return false;
    reached = it->after;
    changes.push_back(it->change);
  }
  return reached == now;
}

// Open is checked before read-only, so a closed table always reports "not open".
static void RequireWritable(bool open, bool readOnly, const char* operation) {
  if (!open) throw EngineError(std::string("TVelaDataManager.") + operation + " - table is not open.");
  if (readOnly) throw EngineError(std::string("TVelaDataManager.") + operation + " - table is read-only.");
}

// Returns the new record's position in the active index's list, or -1 when that index is not
// maintained. The stamp is read before CountChange so that NoteChange can link the two stamps.
int32_t TVelaDataManager::qvAppendRecord(const char* buffer, int activeIndex) {
  std::lock_guard lock(mutex_);
  RequireWritable(open_, readOnly_, "qvAppendRecord");
  BringIndexesUpToDate();
  RaiseAutoInc(buffer);
  const int64_t before = ChangeStamp();
  CountChange();
  // The cache is made again only while none of its pages is locked.
  if (cacheOn_ && cache_->GaveUpPage() && !cache_->AnyLocked()) {
    caching_ = false;
    CreateCache();
  }
  bool all = MaintainAllIndexes();
  // A new record always takes the number that equals the old record count.
  int32_t r = header_.recordCount;
  LogRecord(r, buffer);
  ++header_.recordCount;
  cache_->Append(buffer, r);
  int32_t result = -1;
  for (int i = 0; i < IndexCount(); ++i) {
    IndexState& index = indexes_[static_cast<size_t>(i)];
    // During a burst on a small table the other indexes are dropped, not updated.
    if (!all && i != activeIndex) index.Invalidate();
    if (!index.valid) continue;
    MakeSavedEntries(index);
    int32_t position = InsertEntry(index, buffer, r);
    if (i == activeIndex) result = position;
  }
  NoteChange({TRecordChange::Kind::kAppend, r, -1}, before);
  AutoFlushCheck();
  return result;
}

// Moves each maintained index's entry for record r to the place of the new key and then overwrites
// the cached record; returns r's position in the active index, or -1. The record's page stays
// locked for the whole pass and is unlocked on both the normal and the exception path.
int32_t TVelaDataManager::qvUpdateRecord(const char* buffer, int activeIndex, int32_t r) {
  std::lock_guard lock(mutex_);
  RequireWritable(open_, readOnly_, "qvUpdateRecord");
  if (r < 0 || r >= header_.recordCount)
    throw EngineError("TVelaDataManager.qvUpdateRecord - invalid record Number, recPos = " + std::to_string(r));
  BringIndexesUpToDate();
  RaiseAutoInc(buffer);
  const int64_t before = ChangeStamp();
  CountChange();
  bool all = MaintainAllIndexes();
  char* slot = cache_->Record(r, header_.recordCount);
  cache_->LockRecordPage(r);
  int32_t result = -1;
  try {
    for (int i = 0; i < IndexCount(); ++i) {
      IndexState& index = indexes_[static_cast<size_t>(i)];
      if (!all && i != activeIndex) index.Invalidate();
      if (!index.valid) continue;
      MakeSavedEntries(index);
      // The cached slot still holds the old record here, so an index whose key is unchanged keeps
      // its entry; this is why the copy into slot comes only after the loop.
      if (index.comparator->Compare(slot, buffer) == 0) {
        if (i == activeIndex) result = SearchRecord(i, r);
        continue;
      }
      int32_t current = SearchRecord(i, r);
      if (current < 0) {  // the list lost the record: rebuild it from the records
        index.Invalidate();
        continue;
      }
      index.list.Erase(current);
      int32_t position = InsertEntry(index, buffer, r);
      if (i == activeIndex) result = position;
    }
    // Every index has compared against and searched for the old content before it is overwritten.
    std::memcpy(slot, buffer, static_cast<size_t>(layout_.recordSize));
    LogRecord(r, buffer);
  } catch (...) {
    cache_->UnlockRecordPage(r);
    throw;
  }
  cache_->UnlockRecordPage(r);
  // An active index that was invalid, or was dropped because it lost the record, is searched again
  // once the record holds its new content.
  if (activeIndex >= 0 && activeIndex < IndexCount() && !indexes_[static_cast<size_t>(activeIndex)].valid)
    result = SearchRecord(activeIndex, r);
  NoteChange({TRecordChange::Kind::kUpdate, r, -1}, before);
  AutoFlushCheck();
  return result;
}

// Deleting moves the last record into slot r, so each index renames the entry of last to r and
// erases the entry of r. The result is the active index's position of the entry that now follows
// the deleted one. Example: c 2 and d 5 give entry 5 renamed to r, entry 2 erased and d 4; d 1
// stays 1.
int32_t TVelaDataManager::qvDeleteRecord(int activeIndex, int32_t r) {
  std::lock_guard lock(mutex_);
  RequireWritable(open_, readOnly_, "qvDeleteRecord");
  if (r < 0 || r >= header_.recordCount)
    throw EngineError("TVelaDataManager.qvDeleteRecord - invalid record Number, recPos = " + std::to_string(r));
  BringIndexesUpToDate();
  const int64_t before = ChangeStamp();
  CountChange();
  bool all = MaintainAllIndexes();
  int32_t last = header_.recordCount - 1;
  int32_t result = -1;
  for (int i = 0; i < IndexCount(); ++i) {
    IndexState& index = indexes_[static_cast<size_t>(i)];
    if (!all && i != activeIndex) index.Invalidate();
    if (!index.valid) continue;
    int32_t c = SearchRecord(i, r);
    if (c < 0) throw EngineError("TVelaDataManager.qvDeleteRecord - invalid record Number, recPos = " + std::to_string(r));
    int32_t d = c;
    if (r < last) {
      d = SearchRecord(i, last);
      if (d < 0) throw EngineError("TVelaDataManager.qvDeleteRecord - invalid record Number, last = " + std::to_string(last));
      index.list.Set(d, r);
      // Erasing position c shifts every later position down by one.
      if (d > c) --d;
    }
    index.list.Erase(c);
    if (i == activeIndex) result = d;
  }
  // The records move only after every index has been renumbered.
  TakeLastRecordInto(r, before);
  AutoFlushCheck();
  return result;
}

// The last record is first copied to scratch_, so the bytes written to slot r do not come from the
// pointer RecordAt gave before cache_->Record was called. The delete note carries the record
// number that moved into r, or -1 when r was the last.
void TVelaDataManager::TakeLastRecordInto(int32_t r, int64_t before) {
  const int32_t last = header_.recordCount - 1;
  if (r < last) {
    const char* lastRecord = RecordAt(last);
    scratch_.assign(lastRecord, lastRecord + layout_.recordSize);
    std::memcpy(cache_->Record(r, header_.recordCount), scratch_.data(), scratch_.size());
    LogRecord(r, scratch_.data());
  }
  cache_->DropLast(last);
  --header_.recordCount;
  NoteChange({TRecordChange::Kind::kDelete, r, r < last ? last : -1}, before);
}

// Numbers are deleted from highest to lowest, so each delete moves a record only from the current
// last slot into r, and every number still waiting lies below r and keeps its record. Example:
// with 10 records and {2, 9}, 9 is dropped first and then 8 moves into 2; ascending order would
// leave 9 out of range.
void TVelaDataManager::qvDeleteRecords(std::vector<int32_t> records) {
  std::lock_guard lock(mutex_);
  RequireWritable(open_, readOnly_, "qvDeleteRecords");
  std::sort(records.begin(), records.end(), std::greater<>());
  records.erase(std::unique(records.begin(), records.end()), records.end());
  if (records.empty()) return;
  // After sorting only the first (largest) and last (smallest) numbers need a range check.
  for (int32_t r : {records.front(), records.back()})
    if (r < 0 || r >= header_.recordCount)
      throw EngineError("TVelaDataManager.qvDeleteRecords - invalid record Number, recPos = " + std::to_string(r));
  BringIndexesUpToDate();
  MaintainAllIndexes();  // stamps the log entries below
  // holder[s]: the number, before the deletes, of the record now in slot s.
  std::vector<int32_t> holder(static_cast<size_t>(header_.recordCount));
  std::iota(holder.begin(), holder.end(), 0);
  try {
    for (int32_t r : records) {
      const int64_t before = ChangeStamp();
      CountChange();
      if (hasBlobs_) qvDeleteBLOBRecord(r);
      // Example: with 5 records, deleting 1 gives holder [0, 4, 2, 3].
      holder[static_cast<size_t>(r)] = holder.back();
      holder.pop_back();
      TakeLastRecordInto(r, before);
    }
  } catch (...) {
    // The lists are not in step with the records that moved: they are made
    // again from the records when next needed.
    for (IndexState& index : indexes_) index.Invalidate();
    throw;
  }
  // slotOf inverts holder, indexed by the old record number, with -1 for a deleted record; its
  // size equals the old record count. For holder [0, 4, 2, 3] it is [0, -1, 2, 3, 1].
  std::vector<int32_t> slotOf(holder.size() + records.size(), -1);
  for (size_t s = 0; s < holder.size(); ++s) slotOf[static_cast<size_t>(holder[s])] = static_cast<int32_t>(s);
  for (IndexState& index : indexes_) {
    if (!index.valid) continue;
    // Keys do not change: the entries keep their order, less the deleted
    // ones, under the records' new numbers.
    if (!index.saved.empty()) {
      std::vector<int32_t> kept;
      kept.reserve(holder.size());
      for (int32_t r : index.saved)
        if (slotOf[static_cast<size_t>(r)] >= 0) kept.push_back(slotOf[static_cast<size_t>(r)]);
      index.saved = std::move(kept);
      continue;
    }
    std::vector<TIndexEntry> kept;
    kept.reserve(holder.size());
    index.list.VisitFrom(0, [&](const TIndexEntry& entry) {
      const int32_t slot = slotOf[static_cast<size_t>(entry.recordNo)];
      if (slot >= 0) kept.push_back({entry.prefix, slot, entry.hint});
      // Returning true keeps the visit going to the end of the list.
      return true;
    });
    index.list.Assign(kept);
  }
  AutoFlushCheck();
}

// The CRC covers only the first dataSize bytes of the record.
std::string TVelaDataManager::ComputeCrcText(const char* buffer) {
  return CrcText(buffer, static_cast<size_t>(layout_.dataSize));
}

// Direction 1 enciphers; any other value deciphers. The cipher is made from password_ on first
// use. Deciphering builds the IV from the id and CRC as they are stored, so a round trip holds
// only while both lie outside the first dataSize bytes.
void TVelaDataManager::ChangeBufferEncryption(char* buffer, int direction) {
  if (buffer == nullptr) throw EngineError("Error in TVelaDataManager.ChangeBufferEncryption - buffer 0 pointer.");
  if (!cipher_) cipher_ = MakeTableCipher(password_);
  auto dataSize = static_cast<size_t>(layout_.dataSize);
  char* crcSlot = buffer + layout_.crcOffset;
  const char* id = buffer + layout_.IdOffset();
  if (direction == 1) {
    std::string crc;
    try {
      crc = ComputeCrcText(buffer);
    } catch (const std::exception&) {
      throw EngineError("Error in TVelaDataManager.CountBufferCrc - crc calc error, encoding");
    }
    // The CRC text of the plain data goes into the 13-byte slot before the data is enciphered, and
    // it feeds the IV as well.
    PutShortString(crcSlot, 13, crc);
    try {
      cipher_->Encipher(buffer, dataSize, RecordIv(id, crc));
    } catch (const std::exception&) {
      throw EngineError("Error in TVelaDataManager.ChangeBufferEncryption - encoding error.");
    }
    return;
  }
  std::string stored;
  // A missing or empty CRC still lets the data be deciphered in place, but then throws. Otherwise
  // the stored text must be a prefix of the CRC computed on the deciphered data.
  bool ok = GetShortString(crcSlot, 13, stored) && !stored.empty();
  try {
    cipher_->Decipher(buffer, dataSize, RecordIv(id, stored));
  } catch (const std::exception&) {
    throw EngineError("Error in TVelaDataManager.ChangeBufferEncryption - decoding error.");
  }
  if (ok) {
    std::string computed = ComputeCrcText(buffer);
    ok = computed.compare(0, stored.size(), stored) == 0 && stored.size() <= computed.size();
  }
  if (!ok) throw EngineError("Error in TVelaDataManager.ChangeBufferEncryption - crc calc error, decoding 2");
}

}  // namespace ombrel::engine
