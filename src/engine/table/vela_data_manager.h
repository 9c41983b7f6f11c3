#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/table/blob_storage.h"
#include "engine/table/buffer_log_array.h"
#include "engine/table/index_header.h"
#include "engine/table/index_list.h"
#include "engine/table/key_comparator.h"
#include "engine/table/records_array.h"
#include "engine/table/table_cipher.h"
#include "engine/table/table_definitions.h"
#include "engine/table/table_format.h"

namespace ombrel::engine {

// The storage of one table in one store: its ".dat" (headers and fixed-size
// records), ".idx" (index definitions and sorted record lists), and, with
// BLOB fields, ".bif" (BLOB headers) and ".bdf" (BLOB blocks). Cursors on the
// same table share one object. Records are cached in pages; changes go to a
// write-back log that is written by size, count or age; every index is kept
// in step with each change.
//
// Record numbers are physical (0 .. RecordCount() - 1); deleting a record
// moves the last one into its slot. Every operation takes the object's
// re-entrant lock. Failures raise EngineError with the engine's texts.
//
// Every flush is one batch of the store (TAbstractPlainFileSystem): the
// files show all of it or, when a write fails, none of it. A failed flush
// leaves the table as the files hold it, that is as the last successful
// flush left it: the changes made since are dropped, the error (an
// EngineWriteError when the disk refused) goes on to the caller, and the
// table takes changes again once the disk does. Opening a table whose ".dat"
// holds fewer records than its header counts (what a crash or a full disk
// left) opens the whole records and mends the header.
class TVelaDataManager {
 public:
  TVelaDataManager(std::string tableName, TTableStoreSource* databaseManager);
  ~TVelaDataManager();  // closes an open table (flushing it)
  TVelaDataManager(const TVelaDataManager&) = delete;
  TVelaDataManager& operator=(const TVelaDataManager&) = delete;

  // --- Cursors and life cycle ---
  // Attaches a cursor; the first one opens the table. Returns 0 or the
  // negative OpenTable code (the cursor is then detached again).
  int ConnectDataset(TDatasetLink* link);
  // Detaches a cursor. Returns true when it was the last: the owner then
  // frees this object, which closes the table.
  bool DisconnectDataset(TDatasetLink* link);
  // 4 temporary, 3 memory, 0 the database's own kind.
  int DetectFileStoreMode() const;
  // 0 opened; -1 no ".dat"; -3 wrong or empty password; -4 an exception
  // while opening; -5 BLOB headers unreadable.
  int OpenTable();
  // Flushes, saves the index file, trims ".dat", closes the files. A failed
  // flush is reported through TTableHooks and closing goes on.
  void CloseTable();
  // Creates the table's files on a closed object and leaves it closed.
  // link: the creating cursor (store kind, password); may be nullptr.
  void CreateTable(const TTableCreateParams& params, const TDatasetLink* link);
  void DeleteTable();
  void RenameTable(const std::string& newName);
  // Copies an in-memory table into the database's own store.
  void SaveTable();
  void FlushBuffers();
  // Writes the ".idx" file anew from memory when the change counter in its
  // first 4 bytes differs from the table's (a backup then holds current
  // indexes).
  void SaveIndexFileIfStale();
  void SetAutoFlush(bool on);
  // Holds the auto-flush check while a group of changes is made that must
  // reach the files together (nests); the caller then flushes, or drops the
  // group with DiscardPendingChanges.
  void HoldAutoFlush(bool hold);
  // Drops every change not yet flushed: the table reads as its files.
  void DiscardPendingChanges();
  bool GetEncrypted();
  void SetRepairMode(bool on) { repairMode_ = on; }
  // Sets the highest AutoInc value (the next new record gets value + 1); the
  // headers are written at the next flush.
  void SetHighestAutoInc(int32_t value);

  // --- Records ---
  // -1 the AutoInc field, -2 unknown; names compare without regard to case.
  int InternalGetFieldNo(const std::string& name) const;
  // The plain record r in the cache. REQUIRES: 0 <= r < RecordCount().
  const char* GetRecord(int32_t r);
  // A hint that these records are read next: the processor is asked to
  // fetch those whose page is in the cache. Loads and changes nothing;
  // numbers out of range are passed over.
  void PrefetchRecords(const int32_t* records, size_t count);
  // A new record buffer: zero, every NULL bit set, id = highest AutoInc + 1.
  std::vector<char> NewRecordBuffer() const;
  // Each returns the record's position in the active index (-1 for none).
  int32_t qvAppendRecord(const char* buffer, int activeIndex);
  int32_t qvUpdateRecord(const char* buffer, int activeIndex, int32_t r);
  // Returns the position of the record that took r's place (or where r was).
  int32_t qvDeleteRecord(int activeIndex, int32_t r);
  // Deletes these records (in any order; repeats count once) as
  // qvDeleteRecord would from the highest down (BLOB rows included), with
  // the same recorded changes, but brings each index list in step in one
  // pass at the end instead of searching it twice per record. Raises
  // "TVelaDataManager.qvDeleteRecords - invalid record Number, recPos = N"
  // (nothing deleted) for a number out of range.
  void qvDeleteRecords(std::vector<int32_t> records);
  // direction 1 enciphers, 0 deciphers the data area of a record in place.
  void ChangeBufferEncryption(char* buffer, int direction);

  // --- BLOBs ---
  void qvAddBLOBRecord();
  void qvDeleteBLOBRecord(int32_t r);
  void DeleteBLOBValue(int fieldNo, int32_t r);
  void WriteBLOBValue(const std::vector<char>* stream, int fieldNo, int32_t r);
  void ReadBLOBValue(std::vector<char>& stream, int fieldNo, int32_t r);
  static bool IsStreamGraphic(const std::vector<char>& stream);

  // --- Indexes ---
  void AddIndex(const std::string& name, const std::string& fieldNames, bool noSave,
                const std::string& caseInsFields, const std::string& descFields, uint8_t options);
  void InternalAddIndex(const std::string& name, const std::vector<std::string>& fieldNames, bool allDescending,
                        bool allCaseInsensitive, uint8_t options, const std::vector<bool>& caseInsensitive,
                        const std::vector<bool>& descending);
  bool IndexExists(const std::string& name) const;
  std::string AddTemporaryIndex(const std::string& fieldNames, const std::string& descFields,
                                const std::string& caseInsFields);
  void BuildIndex(int i, bool progress = false);
  void RebuildIndexes();
  // Position of record r in index i, or -1.
  int32_t FindRecord(int i, int32_t r);
  // First position whose key is not before key's (key: a record buffer).
  int32_t FindKey(int i, const char* key, int partialChars = -1);
  int IndexCount() const { return static_cast<int>(indexes_.size()); }
  int IndexNumber(const std::string& name) const;  // -1 when unknown
  const IndexHeaderType& IndexHeader(int i) const { return indexes_[static_cast<size_t>(i)].header; }
  bool IndexValid(int i) const { return indexes_[static_cast<size_t>(i)].valid; }
  // The list's key order was checked (a list loaded from the index file is
  // checked when it is first used to answer a query).
  bool IndexChecked(int i) const { return indexes_[static_cast<size_t>(i)].checked; }
  // Entry at position p of index i (built first if needed).
  int32_t IndexEntry(int i, int32_t p);
  std::vector<int32_t> IndexList(int i);
  // Calls visit(recordNo) for the entries at positions [from, to) of index
  // i, in order (the index built first if needed), without copying the list.
  // REQUIRES: visit does not change the table.
  template <typename Visit>
  void VisitIndexRange(int i, int32_t from, int32_t to, Visit visit);
  int CompareRecords(int i, const char* a, const char* b, int partialChars = -1) const;

  // --- State ---
  // Changes whenever the records may have changed: with every change, and
  // when a failed flush or a discard brought the table back to its files
  // (the change counter alone may then come back to an earlier value).
  int64_t ChangeStamp() const {
    return static_cast<int64_t>(static_cast<uint64_t>(reloads_) << 32 | static_cast<uint32_t>(header_.changeCounter));
  }
  // One change of the records, as appends, updates and deletes make them.
  struct TRecordChange {
    enum class Kind : uint8_t { kAppend, kUpdate, kDelete };
    Kind kind;
    int32_t record;  // the record appended, updated or deleted
    int32_t moved;   // delete: the former last record, now at `record`; -1 when none moved
  };
  // The record changes that led from ChangeStamp() == stamp to the present,
  // oldest first, for a caller that keeps its own view of the records in
  // step. False when they are not all known: too many since, or the records
  // changed otherwise (a reload, a rebuild, emptying, a failed change).
  bool ChangesSince(int64_t stamp, std::vector<TRecordChange>& changes);
  bool IsOpen() const { return open_; }
  bool IsReadOnly() const { return readOnly_; }
  const std::string& TableName() const { return tableName_; }
  int32_t RecordCount() const { return header_.recordCount; }
  const TTableHeader& Header() const { return header_; }
  const std::vector<TFieldHeader>& Fields() const { return fields_; }
  const TRecordLayout& Layout() const { return layout_; }
  bool HasBlobs() const { return hasBlobs_; }
  const TBlobStorage& Blobs() const { return blobs_; }
  bool CachingOn() const { return cacheOn_; }
  // Changes wait in the write-back log: the files are behind the table.
  bool HasPendingWrites() const { return log_ && !log_->Empty(); }
  std::recursive_mutex& Lock() { return mutex_; }
  // The ".dat" file object while open (for checks); nullptr otherwise.
  TAbstractFile* DataFile() const { return dat_; }

 private:
  // An index list is valid when it holds every record once (built, loaded
  // from the index file with the table's change counter, or kept in step
  // with the changes since), and checked once its key order is known to be
  // right. A list loaded from the file is taken as it is (its record numbers
  // were checked to be a permutation) and stays in `saved` until it is
  // first needed: its entries are then made from the records, and before it
  // answers its first query its order is checked in one pass (a list out of
  // order is rebuilt). Changes keep an unchecked list in step without
  // checking it: a list that was out of order stays out of order under
  // inserts and removals, so the check still catches it.
  struct IndexState {
    IndexHeaderType header;
    TIndexList list;
    bool valid = false;
    bool checked = false;
    std::vector<int32_t> saved;  // the list as loaded, until its entries are made
    std::unique_ptr<TKeyComparator> comparator;
    void Invalidate() {
      valid = checked = false;
      std::vector<int32_t>().swap(saved);
    }
  };

  // Life cycle (vela_data_manager.cpp)
  TAbstractPlainFileSystem* Store();
  void OpenFiles(bool create);
  TAbstractFile* OpenOne(const std::string& ext, bool create);
  void CloseFiles();
  void ResetState();
  void ReadTableHeader();
  void ComputeLayout();
  void WriteTableHeaders();
  int32_t DiskChangeCounter();
  void TrimDataFile();
  bool CheckPassword();
  void CreateCache();
  void ConvertToCurrentTable();
  void FixBlobRows();
  void AutoFlushCheck();
  void WriteLogAndHeaders();
  // Writes through one batch of the store. When anything fails, the batch is
  // dropped and (outermost call, open table) the table reloaded from its
  // files before the error goes on.
  void WriteAtomically(const std::function<void()>& body);
  // The table as its files hold it: the log dropped, the header, the BLOB
  // headers and the records read again, every index to be rebuilt.
  void ReloadFromFiles();
  // Lowers the record count to the records the ".dat" holds whole; true
  // when it did (the change counter then moves, so that the index lists
  // are rebuilt).
  bool CountWholeRecords();
  // Where the log finds the records it does not hold when it writes spans.
  TqvBufferLogArray::DiskImage DiskImage();
  void ValidateCreateNames(const TTableCreateParams& params) const;
  // The headers, BLOB files and indexes of a table being created (its files
  // open).
  void MakeNewTableFiles(const TTableCreateParams& params);
  // Increments the change counter; it wraps (only equality matters).
  void CountChange() {
    header_.changeCounter = static_cast<int32_t>(static_cast<uint32_t>(header_.changeCounter) + 1u);
  }

  // Records (vela_data_manager_records.cpp)
  void LoadRecords(int32_t first, int32_t count, char* out);
  // Record r through the cache, unchecked: for callers holding the lock with
  // a valid record number.
  const char* RecordAt(int32_t r) { return cache_->Record(r, header_.recordCount); }
  // Record r leaves the table: the last record takes its slot (cache and
  // write-back log), the count drops by one and the change is noted with
  // the stamp taken before it.
  void TakeLastRecordInto(int32_t r, int64_t before);
  // Asks the processor for record r when its page is in the cache. REQUIRES:
  // r valid.
  void PrefetchRecord(int32_t r);
  void BringIndexesUpToDate();
  bool MaintainAllIndexes();
  void RaiseAutoInc(const char* buffer);
  // Keeps change in recentChanges_; before: ChangeStamp() before the change.
  void NoteChange(TRecordChange change, int64_t before);
  void LogRecord(int32_t r, const char* buffer);
  std::string ComputeCrcText(const char* buffer);

  // BLOBs (vela_data_manager_blob.cpp)
  int BlobRank(int fieldNo) const;
  int32_t BlobFieldCount() const;
  void LoadBlobHeaders();
  void SaveBlobHeaders(bool force);
  std::vector<char> Compress(const std::vector<char>& data);
  std::vector<char> Decompress(const std::vector<char>& data, int32_t originalSize);

  // Indexes (vela_data_manager_index.cpp)
  void AddAutomaticIndexes(bool all);
  // FindRecord and FindKey for callers that hold the lock (r valid).
  int32_t SearchRecord(int i, int32_t r);
  int32_t SearchKey(int i, const char* key, int partialChars = -1);
  // Inserts record r (its contents: record) at its place; returns the position.
  int32_t InsertEntry(IndexState& index, const char* record, int32_t r);
  void LoadIndexes();
  // Calls use(recordOf) with recordOf(r) the plain record r: through the
  // cache, or, when the cache cannot hold the table, from one read of every
  // record.
  void WithEveryRecord(const std::function<void(const std::function<const char*(int32_t)>&)>& use);
  // Makes the entries of a list loaded from the index file (no-op otherwise).
  void MakeSavedEntries(IndexState& index);
  bool InKeyOrder(const IndexState& index);
  void SaveIndexFile();
  void RebuildAllIndexes();
  void MakeComparator(IndexState& index);
  static std::vector<std::string> SplitNames(const std::string& list);

  std::vector<TDatasetLink*> links_;  // attached cursors
  bool repairMode_ = false;           // relaxes BLOB checks, cuts no file
  TTableHeader header_;
  std::vector<TFieldHeader> fields_;
  std::vector<IndexState> indexes_;
  int32_t cacheSize_ = 1000;
  std::string password_;
  bool caching_ = true;               // the cursor's caching choice
  bool cacheOn_ = false;              // the cache holds whole pages of records
  int storeKind_ = 0;
  TAbstractPlainFileSystem* store_ = nullptr;
  bool open_ = false;
  bool readOnly_ = false;
  bool forcedReadOnly_ = false;
  bool hasBlobs_ = false;
  bool autoFlush_ = true;
  int flushHolds_ = 0;                // HoldAutoFlush nesting
  int batchDepth_ = 0;                // WriteAtomically nesting
  uint32_t reloads_ = 0;              // reloads from the files, for ChangeStamp
  // The latest record changes with the stamps before and after each, oldest
  // first (ChangesSince); a change of the stamp without an entry breaks the
  // chain, so nothing else needs to clear it.
  struct LoggedChange {
    int64_t before, after;
    TRecordChange change;
  };
  std::deque<LoggedChange> recentChanges_;
  bool headersDirty_ = false;        // table header changed without a record change
  bool blobsDirty_ = false;           // BLOB headers changed since the last save
  uint64_t burstTick_ = 0;            // tick of the last change
  int burstCount_ = 0;                // changes within 1000 ms of each other
  TAbstractFile* dat_ = nullptr;
  TAbstractFile* idx_ = nullptr;
  TAbstractFile* bif_ = nullptr;
  TAbstractFile* bdf_ = nullptr;
  std::unique_ptr<TqvRecordsArray> cache_;
  TBlobStorage blobs_;
  int32_t blobBlockSize_ = 512;
  std::vector<int> blobRanks_;        // per field: rank among the BLOB fields, -1
  std::unique_ptr<TqvBufferLogArray> log_;
  std::unique_ptr<TTableCipher> cipher_;
  TRecordLayout layout_;
  std::vector<char> scratch_;         // a copy of the record FindRecord looks for
  uint32_t idxChangeCounter_ = 0;     // change counter of the ".idx" as loaded or saved
  std::recursive_mutex mutex_;
  std::string tableName_;
  TTableStoreSource* databaseManager_;
};

template <typename Visit>
void TVelaDataManager::VisitIndexRange(int i, int32_t from, int32_t to, Visit visit) {
  std::lock_guard lock(mutex_);
  BuildIndex(i);
  const TIndexList& list = indexes_[static_cast<size_t>(i)].list;
  from = std::max(from, int32_t{0});
  int32_t left = std::min(to, list.Count()) - from;
  if (left <= 0) return;
  list.VisitFrom(from, [&](const TIndexEntry& entry) {
    visit(entry.recordNo);
    return --left > 0;
  });
}

}  // namespace ombrel::engine
