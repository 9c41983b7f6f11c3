// Life cycle of a table's storage: cursors, opening, creating, flushing,
// closing, deleting, renaming and saving an in-memory table.
#include "engine/table/vela_data_manager.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "engine/container/abstract_file.h"
#include "engine/container/engine_error.h"
#include "engine/table/byte_io.h"
#include "engine/table/table_hooks.h"
#include "platform/system.h"

namespace ombrel::engine {

using platform::System;

namespace {

// Deleting, renaming and a failed create all go through these four extensions. ".bif" and ".bdf"
// exist only for tables with BLOB fields, so DeleteTable and RenameTable check that each file
// exists first.
const char* const kExtensions[] = {".bdf", ".bif", ".idx", ".dat"};

// Formats a version for a message with two decimals: 1.2 becomes "1.20". snprintf keeps the text
// within the 64-byte buffer.
std::string TwoDecimals(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// True for a name the engine refuses: a leading or trailing space, a period, a square bracket or a
// control character below 0x20. An empty name passes here. Callers that need it reject an empty
// name themselves: index names in ValidateCreateNames, field names in CreateTable.
bool BadName(const std::string& name) {
  if (name.empty()) return false;
  if (name.front() == ' ' || name.back() == ' ') return true;
  return std::any_of(name.begin(), name.end(), [](char c) {
    // The cast keeps bytes of 0x80 and above from reading as negative, so they are not refused as
    // control characters.
    return c == '.' || c == '[' || c == ']' || static_cast<unsigned char>(c) < 0x20;
  });
}

// Appended after the specific message about a field or index name.
const char kNameAdvice[] =
    "Make sure that the name doen't contain a period (.),"
    "bracket ([]) leading or trailing space, or non-printable "
    "character such as a carriage return";

}  // namespace

// No file is opened here. That waits for the first cursor or for CreateTable. databaseManager is
// used for every store lookup, so it must stay valid while this object lives.
TVelaDataManager::TVelaDataManager(std::string tableName, TTableStoreSource* databaseManager)
    : tableName_(std::move(tableName)), databaseManager_(databaseManager) {}

// CloseTable reports its own flush failures through TTableHooks. Anything that still escapes is
// swallowed here.
TVelaDataManager::~TVelaDataManager() {
  try {
    CloseTable();
  } catch (...) {
    // A destructor must not throw; the close already reported its failure.
  }
}

// ---------------------------------------------------------------- cursors

int TVelaDataManager::DetectFileStoreMode() const {
  // With no cursor this throws. Store() avoids the call and uses kind 0 when no cursor is
  // attached.
  if (links_.empty())
    throw EngineError("TVelaDataManager.DetectFileStoreMode - there is no datasets, datasetList.count = 0");
  // Once a temporary cursor has been seen, any later non-temporary cursor throws. For example,
  // [temporary, normal] throws, while [normal, temporary] returns 4.
  bool temporary = false;
  bool anyMemory = false;
  bool allMemory = true;
  for (const TDatasetLink* link : links_) {
    if (link->temporary) {
      temporary = true;
    } else if (temporary) {
      throw EngineError("TVelaDataManager.DetectFileStoreMode - more then one dataset was opened in temporary mode!");
    }
    if (link->inMemory) anyMemory = true;
    else allMemory = false;
  }
  // Temporary wins before the memory check, so a temporary cursor among mixed memory modes still
  // gives 4.
  if (temporary) return 4;
  if (anyMemory && !allMemory)
    throw EngineError("TVelaDataManager.DetectFileStoreMode - Cannot open table in both InMemory and not InMemory modes.");
  // Every cursor in memory gives 3; none in memory gives 0. A mix has already thrown above.
  return allMemory ? 3 : 0;
}

int TVelaDataManager::ConnectDataset(TDatasetLink* link) {
  std::lock_guard lock(mutex_);
  if (!links_.empty()) {
    // storeKind_ was chosen by Store() when the first cursor opened the table. A later cursor must
    // be in memory exactly when that kind is 3.
    if (link->inMemory != (storeKind_ == 3))
      throw EngineError("TVelaDataManager.ConnectDataset - Cannot open dataset in both InMemory and other modes.");
    // A temporary cursor may only join a table that was opened as temporary (kind 4).
    if (link->temporary && storeKind_ != 4)
      throw EngineError("TVelaDataManager.ConnectDataset - Cannot open dataset in both Temporary and other modes.");
    // For an enciphered table, every later cursor must give exactly the password the table was
    // opened with.
    if (header_.encrypted && link->password != password_)
      throw EngineError("TVelaDataManager.ConnectDataset - Inavlid password for table \"" + tableName_ + "\"");
    // A writable cursor joining a table opened read-only by choice lifts the read-only state.
    // Every open file is switched to writable; if any file stays read-only, the whole table is
    // forced back to read-only.
    if (!link->readOnly && readOnly_ && !forcedReadOnly_) {
      for (TAbstractFile* file : {dat_, idx_, bif_, bdf_})
        if (file != nullptr) file->SetReadOnly(false);
      readOnly_ = false;
      for (TAbstractFile* file : {dat_, idx_, bif_, bdf_})
        if (file != nullptr && file->ReadOnly()) readOnly_ = forcedReadOnly_ = true;
    }
    // When the files forced read-only, the joining cursor's own flag says so.
    if (readOnly_ && forcedReadOnly_) link->readOnly = true;
    links_.push_back(link);
    return 0;
  }
  // The first cursor is pushed before OpenTable, so that Store() picks the store kind from it. Its
  // cache size, password, caching and read-only choices become the table's.
  links_.push_back(link);
  cacheSize_ = link->cacheSize;
  password_ = link->password;
  caching_ = link->caching;
  readOnly_ = link->readOnly;
  int result;
  try {
    // OpenTable takes mutex_ again; the lock is recursive, so this nests.
    result = OpenTable();
  } catch (...) {
    // On an exception or a nonzero code, the cursor is detached again and links_ is left empty as
    // before.
    links_.pop_back();
    throw;
  }
  if (result != 0) {
    links_.pop_back();
    return result;
  }
  if (forcedReadOnly_) link->readOnly = true;
  return 0;
}

// A link that is not attached is ignored. Returns true only when no cursor remains.
bool TVelaDataManager::DisconnectDataset(TDatasetLink* link) {
  std::lock_guard lock(mutex_);
  auto it = std::find(links_.begin(), links_.end(), link);
  if (it != links_.end()) links_.erase(it);
  if (!links_.empty()) {
    // Called for its checks only; its result is dropped. If it throws, the cursor has already been
    // removed.
    DetectFileStoreMode();
    return false;
  }
  // The last cursor closes the table. The owner frees the object.
  CloseTable();
  return true;
}

// ---------------------------------------------------------------- files

TAbstractPlainFileSystem* TVelaDataManager::Store() {
  // The store is chosen once and kept until CloseTable, DeleteTable, RenameTable or a finished
  // create clears store_. With no cursor attached (delete, rename, GetEncrypted on a closed
  // table), kind 0 is used.
  if (store_ == nullptr) {
    storeKind_ = links_.empty() ? 0 : DetectFileStoreMode();
    store_ = databaseManager_->GetStoreHandle(storeKind_);
    if (store_ == nullptr) throw EngineError("TVelaDataManager - no store for table \"" + tableName_ + "\"");
  }
  return store_;
}

// Any store exception becomes the engine's own message, for example "can not open file \"t.idx\",
// bCreated = 0, ReadOnly = 1".
TAbstractFile* TVelaDataManager::OpenOne(const std::string& ext, bool create) {
  TAbstractFile* file = nullptr;
  try {
    file = Store()->OpenFile(tableName_ + ext, create, readOnly_, false);
  } catch (const std::exception&) {
    file = nullptr;
  }
  if (file == nullptr)
    throw EngineError("TVelaDataManager.OpenFiles - can not open file \"" + tableName_ + ext +
                      "\", bCreated = " + std::to_string(create ? 1 : 0) +
                      ", ReadOnly = " + std::to_string(readOnly_ ? 1 : 0));
  // A store that hands back a read-only file for a writable request forces the table read-only.
  // forcedReadOnly_ then keeps later cursors from lifting it.
  if (file->ReadOnly() && !readOnly_) readOnly_ = forcedReadOnly_ = true;
  return file;
}

// Order matters. ".dat" comes first because the headers are read from it when opening. hasBlobs_
// comes from those headers, or from ComputeLayout before a create, and decides whether the BLOB
// files are opened.
void TVelaDataManager::OpenFiles(bool create) {
  dat_ = OpenOne(".dat", create);
  try {
    idx_ = OpenOne(".idx", create);
  } catch (const EngineError&) {
    if (readOnly_) throw;
    idx_ = OpenOne(".idx", true);
  }
  if (!create) ReadTableHeader();
  if (hasBlobs_) {
    bif_ = OpenOne(".bif", create);
    bdf_ = OpenOne(".bdf", create);
  }
}

// Closes in the reverse of opening order. Every pointer is cleared, even when there is no store or
// closing throws.
void TVelaDataManager::CloseFiles() {
  for (TAbstractFile** file : {&bdf_, &bif_, &idx_, &dat_}) {
    if (*file != nullptr && store_ != nullptr) {
      try {
        store_->CloseFile(*file);
      } catch (const std::exception&) {
        // The file object is gone with its store; nothing more to do.
      }
    }
    *file = nullptr;
  }
}

// Clears what was read from the files. It keeps links_, store_, storeKind_, readOnly_, the cursor
// choices, repairMode_, reloads_ and idxChangeCounter_.
void TVelaDataManager::ResetState() {
  header_ = TTableHeader{};
  fields_.clear();
  indexes_.clear();
  cache_.reset();
  log_.reset();
  cipher_.reset();
  blobs_.Reset(512, 0);
  blobRanks_.clear();
  recentChanges_.clear();
  layout_ = TRecordLayout{};
  hasBlobs_ = false;
  blobsDirty_ = false;
  open_ = false;
  forcedReadOnly_ = false;
  burstCount_ = 0;
}

// blobRanks_ gives each field its position among the BLOB fields. For three fields whose first and
// third are BLOB types, the ranks are [0, -1, 1] and hasBlobs_ becomes true.
void TVelaDataManager::ComputeLayout() {
  layout_ = TRecordLayout::Compute(header_, fields_);
  blobRanks_.assign(fields_.size(), -1);
  int rank = 0;
  for (size_t i = 0; i < fields_.size(); ++i)
    if (IsBlobType(fields_[i].type)) blobRanks_[i] = rank++;
  hasBlobs_ = rank > 0;
}

// DecodeHeaders throws on an unsupported version or a damaged header. The layout is recomputed
// from what was read.
void TVelaDataManager::ReadTableHeader() {
  TTableFileFormat::DecodeHeaders(*dat_, tableName_, header_, fields_);
  ComputeLayout();
}

// Rewrites the whole header block from offset 0. The records are left untouched.
void TVelaDataManager::WriteTableHeaders() {
  std::vector<char> bytes = TTableFileFormat::EncodeHeaders(header_, fields_);
  dat_->SetPosition(0);
  dat_->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

// Reads the change counter as the file holds it; its offset depends on the long or short layout.
// Callers compare it with memory to tell whether the file is behind.
int32_t TVelaDataManager::DiskChangeCounter() {
  char b[4] = {};
  int64_t at = TTableFileFormat::UsesLongLayout(header_.version) ? 280 : 52;
  dat_->SetPosition(at);
  // The bitwise complement never equals the counter itself, so a short read always counts as
  // pending.
  if (dat_->Read(b, 4) != 4) return ~header_.changeCounter;  // differs: the header is written
  return table_bytes::GetInt32(b);
}

// Cuts bytes past the last counted record. For example, dataStart 600 and 10 records of 40 bytes
// give exact = 1000, and a 1030-byte file is cut to 1000. It never grows the file, and it cuts
// nothing when read-only or in repair mode.
void TVelaDataManager::TrimDataFile() {
  int64_t exact = layout_.dataStart + static_cast<int64_t>(header_.recordCount) * layout_.recordSize;
  if (!readOnly_ && !repairMode_ && dat_->GetSize() > exact) dat_->SetSize(exact);
}

// For example, a header counting 10 in a file holding nine and a half records gives whole = 9. The
// count drops, and the change counter moves so that index lists saved with the old counter no
// longer match.
bool TVelaDataManager::CountWholeRecords() {
  const int32_t whole = TTableFileFormat::WholeRecords(dat_->GetSize(), layout_, header_.recordCount);
  if (whole == header_.recordCount) return false;
  header_.recordCount = whole;
  CountChange();
  return true;
}

void TVelaDataManager::WriteAtomically(const std::function<void()>& body) {
  TAbstractPlainFileSystem* store = Store();
  // Nested calls each open a store batch of their own, but only the outermost call reloads on
  // failure, so the reload happens once.
  const bool outermost = batchDepth_ == 0;
  try {
    store->BeginBatch();
    // Raised only after BeginBatch succeeds, and lowered on both paths before the commit or abort,
    // so a throwing commit does not leave the depth raised.
    ++batchDepth_;
    try {
      body();
    } catch (...) {
      --batchDepth_;
      store->AbortBatch();
      throw;
    }
    --batchDepth_;
    store->CommitBatch();
  } catch (...) {
    // A closed table (during a create) has nothing to reload. Its caller removes the files
    // instead.
    if (outermost && open_) ReloadFromFiles();
    throw;
  }
}

void TVelaDataManager::ReloadFromFiles() {
  // Moved first, so ChangeStamp changes even when the counter read back equals an earlier value.
  ++reloads_;
  try {
    log_->Clear();
    ReadTableHeader();
    CountWholeRecords();
    headersDirty_ = false;
    if (hasBlobs_) {
      try {
        LoadBlobHeaders();
      } catch (const std::exception&) {
        // In repair mode an unreadable BLOB header leaves empty BLOB rows instead of failing the
        // reload.
        if (!repairMode_) throw;
        blobs_.Reset(blobBlockSize_, BlobFieldCount());
      }
    }
    blobsDirty_ = false;
    CreateCache();
    for (IndexState& index : indexes_) index.Invalidate();
  } catch (const std::exception&) {
    // Files that cannot be read back cannot be written to with confidence.
    readOnly_ = forcedReadOnly_ = true;
  }
}

void TVelaDataManager::DiscardPendingChanges() {
  std::lock_guard lock(mutex_);
  // Reloads only when something differs from the files: pending log entries, dirty BLOB or table
  // headers, or a change counter on disk that differs from memory's.
  if (open_ && !readOnly_ && (HasPendingWrites() || blobsDirty_ || headersDirty_ ||
                              DiskChangeCounter() != header_.changeCounter))
    ReloadFromFiles();
}

// ---------------------------------------------------------------- open

int TVelaDataManager::OpenTable() {
  std::lock_guard lock(mutex_);
  // A second call on an open table returns 0 and changes nothing.
  if (open_) return 0;
  ResetState();
  bool mended = false;
  try {
    TAbstractPlainFileSystem* store = Store();
    // A memory store skips the existence check. Any other store returns -1 for a missing ".dat"
    // with nothing opened.
    if (store->Kind() != StoreKind::Memory && !store->FileExists(tableName_ + ".dat")) return -1;
    OpenFiles(false);
    // A crash or a full disk can leave fewer records than the header
    // counts: the whole ones open, and the header is mended below.
    mended = CountWholeRecords();
    TrimDataFile();
  } catch (const std::exception&) {
    CloseFiles();
    ResetState();
    return -4;
  }
  try {
    LoadBlobHeaders();
  } catch (const std::exception&) {
    if (!repairMode_) {
      CloseFiles();
      ResetState();
      return -5;
    }
    // Repair mode: empty BLOB rows, marked dirty so that the next flush writes new BLOB headers.
    blobs_.Reset(blobBlockSize_, BlobFieldCount());
    blobsDirty_ = true;
  }
  try {
    // An empty password, or one that fails to decipher the first record, gives -3.
    if (header_.encrypted && !CheckPassword()) {
      CloseFiles();
      ResetState();
      return -3;
    }
    // The write-back log is sized from the free physical memory at open time.
    log_ = std::make_unique<TqvBufferLogArray>(System::FreePhysicalMemory());
    CreateCache();
    LoadIndexes();
    // Any marker other than the two known ones is taken as "defined with an AutoInc field".
    if (header_.autoIncMarker != kMarkerDefined && header_.autoIncMarker != kMarkerHidden)
      header_.autoIncMarker = kMarkerDefined;
    // Versions below 2.2 are rewritten in the current layout; the small tolerance absorbs
    // floating-point header values. This throws on a read-only table.
    if (header_.version < 2.2 - 0.0001) ConvertToCurrentTable();
    // Brings the BLOB rows to the record count, which CountWholeRecords may have lowered above.
    FixBlobRows();
  } catch (...) {
    CloseFiles();
    ResetState();
    throw;
  }
  // Set before the mending flush, so that a flush failing inside WriteAtomically reloads the table
  // from its files.
  open_ = true;
  if (mended && !readOnly_) {
    try {
      FlushBuffers();
    } catch (const std::exception&) {
      // The table opens all the same; the header is mended at a later flush.
    }
  }
  return 0;
}

// A table with no records has nothing to test, so any nonempty password is accepted. Otherwise the
// first record is deciphered, and an EngineError from that means a wrong password.
bool TVelaDataManager::CheckPassword() {
  if (password_.empty()) return false;
  cipher_ = MakeTableCipher(password_);
  if (header_.recordCount == 0) return true;
  std::vector<char> record(static_cast<size_t>(layout_.recordSize));
  dat_->SetPosition(layout_.dataStart);
  dat_->ReadBuffer(record.data(), layout_.recordSize);
  try {
    ChangeBufferEncryption(record.data(), 0);
  } catch (const EngineError&) {
    return false;
  }
  return true;
}

void TVelaDataManager::CreateCache() {
  // Records per page. -1 means 1000; otherwise a third of cacheSize_ plus one, so 300 gives 101
  // and 0 or less gives 1.
  int32_t perPage = cacheSize_ == -1 ? 1000 : std::max(cacheSize_, 0) / 3 + 1;
  uint64_t bytes = static_cast<uint64_t>(layout_.recordSize) * static_cast<uint64_t>(header_.recordCount);
  // Whole pages are cached only when caching is asked for, the records fit in a third of free
  // memory, and 50 pages cover every record. With perPage 101 that allows at most 5050 records.
  // Otherwise the cache holds 25 single-record pages.
  cacheOn_ = caching_ && bytes <= System::FreePhysicalMemory() / 3 &&
             static_cast<int64_t>(perPage) * 50 >= header_.recordCount;
  auto loader = [this](int32_t first, int32_t count, char* out) { LoadRecords(first, count, out); };
  if (cacheOn_) cache_ = std::make_unique<TqvRecordsArray>(layout_.recordSize, 50, perPage, loader);
  else cache_ = std::make_unique<TqvRecordsArray>(layout_.recordSize, 25, 1, loader);
}

void TVelaDataManager::ConvertToCurrentTable() {
  if (readOnly_) throw EngineError("Error in TVelaDataManager.ConvertToCurrentTable - table is in ReadOnly mode!");
  if (hasBlobs_ && header_.version < 1.25)
    throw EngineError("Error in TVelaDataManager.ConvertToCurrentTable - this table format is not supported, version = " +
                      TwoDecimals(header_.version) +
                      "\r\nPlease contact the maker of the database engine to convert this table.");
  double oldVersion = header_.version;
  TRecordLayout old = layout_;
  // The whole table is held in memory twice while it is converted.
  std::vector<char> records(static_cast<size_t>(old.recordSize) * static_cast<size_t>(header_.recordCount));
  dat_->SetPosition(old.dataStart);
  dat_->ReadBuffer(records.data(), static_cast<int64_t>(records.size()));

  header_.version = kCurrentVersion;
  ComputeLayout();
  std::vector<char> converted(static_cast<size_t>(layout_.recordSize) * static_cast<size_t>(header_.recordCount), 0);
  for (int32_t r = 0; r < header_.recordCount; ++r) {
    const char* from = records.data() + static_cast<size_t>(r) * static_cast<size_t>(old.recordSize);
    char* to = converted.data() + static_cast<size_t>(r) * static_cast<size_t>(layout_.recordSize);
    // Copies the data area plus the 4-byte id after it (IdOffset is dataSize). Then the null map,
    // sized as in the new layout, and 13 bytes from the old CRC offset go to their new offsets.
    std::copy(from, from + old.dataSize + 4, to);
    std::copy(from + old.nullMapOffset, from + old.nullMapOffset + layout_.nullMapSize, to + layout_.nullMapOffset);
    std::copy(from + old.crcOffset, from + old.crcOffset + 13, to + layout_.crcOffset);
  }
  // The counter moves, so the saved index file no longer matches the table.
  CountChange();
  WriteAtomically([&] {
    WriteTableHeaders();
    // The records follow directly after the headers, at the position where WriteTableHeaders left
    // off.
    dat_->WriteBuffer(converted.data(), static_cast<int64_t>(converted.size()));
    dat_->SetSize(layout_.dataStart + static_cast<int64_t>(converted.size()));
    log_->Clear();
    CreateCache();
    // Tables older than 2.1 get a case-insensitive "@@"-named index for each string or wide string
    // field that lacks one.
    if (oldVersion < 2.1)
      for (size_t f = 0; f < fields_.size(); ++f) {
        const TFieldHeader& field = fields_[f];
        if ((field.type == ftString || field.type == ftWideString) && !IndexExists("@@" + field.name))
          InternalAddIndex("@@" + field.name, {field.name}, false, true, ixCaseInsensitive, {true}, {false});
      }
    // The comparators are made again because the field offsets moved with the new layout.
    for (IndexState& index : indexes_) MakeComparator(index);
    RebuildAllIndexes();
    FlushBuffers();
    SaveIndexFile();
  });
}

void TVelaDataManager::HoldAutoFlush(bool hold) {
  std::lock_guard lock(mutex_);
  // Releasing more holds than were taken stops at zero.
  flushHolds_ = std::max(0, flushHolds_ + (hold ? 1 : -1));
}

void TVelaDataManager::FixBlobRows() {
  // Trims or pads BLOB rows at the end to the record count, then writes at once.
  if (!hasBlobs_ || blobs_.RowCount() == header_.recordCount) return;
  while (blobs_.RowCount() > header_.recordCount) blobs_.DeleteRow(blobs_.RowCount() - 1);
  while (blobs_.RowCount() < header_.recordCount) blobs_.AddRow();
  blobsDirty_ = true;
  CountChange();
  FlushBuffers();
}

// ---------------------------------------------------------------- flush

void TVelaDataManager::SetAutoFlush(bool on) {
  std::lock_guard lock(mutex_);
  autoFlush_ = on;
  // Turning auto-flush on checks at once, so a log that is already due is written.
  if (on) AutoFlushCheck();
}

void TVelaDataManager::AutoFlushCheck() {
  // Skipped while held, read-only, before a log exists, or while the log says it is not yet due at
  // the current tick.
  if (!autoFlush_ || flushHolds_ > 0 || readOnly_ || !log_ || !log_->NeedsFlush(System::TickCount())) return;
  WriteLogAndHeaders();
}

// Records and BLOB blocks go first, then the sizes and maps that count them,
// the table header last: without a store batch (plain files), a failure
// half-way leaves a header that counts only what was written before it.
void TVelaDataManager::WriteLogAndHeaders() {
  // Inside FlushBuffers this nests in its batch; called by AutoFlushCheck, it is a batch of its
  // own.
  WriteAtomically([&] {
    log_->Write(*dat_, layout_.dataStart, layout_.recordSize, header_.recordCount, bdf_, blobs_.BlockSize(),
                DiskImage());
    // Sets the exact size for the counted records: the file grows after appends and is cut after
    // deletes.
    dat_->SetSize(layout_.dataStart + static_cast<int64_t>(header_.recordCount) * layout_.recordSize);
    SaveBlobHeaders(false);
    WriteTableHeaders();
    headersDirty_ = false;
  });
}

TqvBufferLogArray::DiskImage TVelaDataManager::DiskImage() {
  // The cache holds records as the file does, once the log is written,
  // except for enciphered tables, whose cache holds them deciphered.
  if (header_.encrypted || !cache_) return nullptr;
  // The lambda reads cache_ when it is called, so it is only good while the log write runs.
  return [this](int32_t r) {
    TqvBufferLogArray::ImageRun run;
    run.bytes = cache_->LoadedRun(r, run.count);
    return run;
  };
}

void TVelaDataManager::FlushBuffers() {
  std::lock_guard lock(mutex_);
  // Nothing to do when read-only, with no ".dat" open, or before a log exists.
  if (readOnly_ || dat_ == nullptr || !log_) return;
  // The change counter on disk tells whether anything is pending; BLOB data
  // changes without a record change are pending too.
  if (DiskChangeCounter() == header_.changeCounter && log_->Empty() && !blobsDirty_ && !headersDirty_) return;
  // This batch wraps WriteLogAndHeaders's own, so records, BLOBs, headers and the file flushes
  // commit together.
  WriteAtomically([&] {
    WriteLogAndHeaders();
    // Inside the batch, the store sends it to the disk when it commits.
    dat_->Flush();
    if (bdf_ != nullptr) bdf_->Flush();
    if (bif_ != nullptr) bif_->Flush();
  });
}

// ---------------------------------------------------------------- close

void TVelaDataManager::CloseTable() {
  std::lock_guard lock(mutex_);
  if (open_ && !readOnly_) {
    try {
      // Outside repair mode, BLOB rows that differ from the record count stop the flush. The error
      // is reported and the table still closes without writing.
      if (hasBlobs_ && !repairMode_ && blobs_.RowCount() != header_.recordCount)
        throw EngineError("TVelaDataManager.CloseTable - tableHeader.RecordCount <> blobFileHeader.RecordCount");
      WriteAtomically([&] {
        FlushBuffers();
        // Compared as unsigned so that the wrapping counter matches exactly.
        if (idxChangeCounter_ != static_cast<uint32_t>(header_.changeCounter)) SaveIndexFile();
        TrimDataFile();
      });
    } catch (const std::exception&) {
      // Only reported, and only if a handler is installed. Closing goes on, and the unflushed
      // changes are lost.
      TTableHooks::ReportCloseError(
          "TVelaDataManager.CloseTable - Cannot flush changes. Probably the table is opened by other application.");
    }
  }
  CloseFiles();
  ResetState();
  // Clearing store_ lets the next open choose a store kind from its cursors again.
  store_ = nullptr;
}

// ---------------------------------------------------------------- create

void TVelaDataManager::ValidateCreateNames(const TTableCreateParams& params) const {
  for (const TFieldDef& field : params.fields) {
    if (field.name.size() > 253)
      throw EngineError("Field name must have <= 253 chars. Please shorten field name \"" + field.name + "\"");
    if (BadName(field.name)) throw EngineError("Invalid field name \"" + field.name + "\". " + kNameAdvice);
  }
  for (const TIndexDef& index : params.indexes) {
    if (index.name.size() > 253)
      throw EngineError("Index name must have <= 253 chars. Please shorten index name \"" + index.name + "\"");
    // Field names are checked for emptiness later, in CreateTable.
    if (index.name.empty()) throw EngineError("Index name cannot be not blank. Please set non-blank index name.");
    if (BadName(index.name)) throw EngineError("Invalid index name \"" + index.name + "\". " + kNameAdvice);
  }
}

void TVelaDataManager::CreateTable(const TTableCreateParams& params, const TDatasetLink* link) {
  std::lock_guard lock(mutex_);
  // An open table is refused. On success and on failure alike, the object is left closed.
  if (open_) throw EngineError("TVelaDataManager.CreateTable - table \"" + tableName_ + "\" is open.");
  ValidateCreateNames(params);
  ResetState();
  header_.version = kCurrentVersion;
  header_.autoIncMarker = kMarkerHidden;
  header_.encrypted = params.encrypted ? 1 : 0;
  header_.compression = static_cast<uint8_t>(params.compression);
  blobBlockSize_ = params.blobBlockSize > 0 ? params.blobBlockSize : 512;
  cacheSize_ = params.cacheSize;
  password_ = link != nullptr ? link->password : std::string();
  readOnly_ = false;
  // Without a cursor the database's own store (kind 0) is used. A temporary cursor takes
  // precedence over an in-memory one.
  storeKind_ = link == nullptr ? 0 : (link->temporary ? 4 : (link->inMemory ? 3 : 0));
  store_ = databaseManager_->GetStoreHandle(storeKind_);
  if (store_ == nullptr) throw EngineError("TVelaDataManager - no store for table \"" + tableName_ + "\"");

  bool autoIncFound = false;
  for (const TFieldDef& def : params.fields) {
    // Only the first AutoInc field names the id and is not stored as a field. A second AutoInc
    // field reaches StoredFieldSize, whose -1 raises "Unsupported DB type!".
    if (def.type == ftAutoInc && !autoIncFound) {
      autoIncFound = true;
      header_.autoIncName = def.name;
      header_.autoIncMarker = kMarkerDefined;
      continue;
    }
    if (def.name.empty()) throw EngineError("TVelaDataManager.CreateTable - field name is empty.");
    int32_t size = StoredFieldSize(def.type, def.size);
    // String, byte and wide string fields need a positive stored size, and each gets its own
    // message before the general check below.
    if (def.type == ftString && size <= 0)
      throw EngineError("Error in TVelaDataManager.CreateTable - illegal string size !");
    if (def.type == ftBytes && size <= 0)
      throw EngineError("Error in TVelaDataManager.CreateTable - illegal ftBytes size !");
    if (def.type == ftWideString && size <= 0)
      throw EngineError("Error in TVelaDataManager.CreateTable - illegal wide string size !");
    if (size < 0) throw EngineError("Error in TVelaDataManager.CreateTable - Unsupported DB type!");
    fields_.push_back(TFieldHeader{def.name, def.type, size, def.required});
  }
  // With no AutoInc field, the hidden id gets a random name: "id" plus up to nine digits, drawn
  // again while it matches a field name without regard to case.
  if (!autoIncFound) {
    std::random_device seed;
    std::mt19937 random(seed());
    do {
      header_.autoIncName = "id" + std::to_string(random() % 1000000000u);
    } while (std::any_of(fields_.begin(), fields_.end(),
                         [&](const TFieldHeader& f) { return SameName(f.name, header_.autoIncName); }));
  }
  header_.fieldCount = static_cast<int32_t>(fields_.size());
  ComputeLayout();
  bool made = false;  // the files were created: a failure must not leave them half-made
  try {
    WriteAtomically([&] {
      OpenFiles(true);
      made = true;
      MakeNewTableFiles(params);
    });
  } catch (...) {
    CloseFiles();
    // A store that batches has undone the whole creation itself.
    if (made && !store_->Batches())
      for (const char* ext : kExtensions) store_->DeleteFile(tableName_ + ext);
    ResetState();
    store_ = nullptr;
    throw;
  }
  // On success the files exist but the table stays closed; a cursor opens it later.
  CloseFiles();
  ResetState();
  store_ = nullptr;
}

void TVelaDataManager::MakeNewTableFiles(const TTableCreateParams& params) {
  // The headers are written, then ".dat" is cut to their size, so an older file of the same name
  // leaves no records behind.
  WriteTableHeaders();
  dat_->SetSize(layout_.dataStart);
  if (!hasBlobs_) {
    // Stale BLOB files of an earlier table with this name are removed when the new table has no
    // BLOB fields.
    for (const char* ext : {".bif", ".bdf"})
      if (store_->FileExists(tableName_ + ext)) store_->DeleteFile(tableName_ + ext);
  } else {
    blobs_.Reset(blobBlockSize_, BlobFieldCount());
    bdf_->SetSize(0);
    SaveBlobHeaders(true);
  }
  log_ = std::make_unique<TqvBufferLogArray>(System::FreePhysicalMemory());
  CreateCache();
  AddAutomaticIndexes(params.autoIndexes);
  for (const TIndexDef& def : params.indexes)
    if (def.name[0] != '@') AddIndex(def.name, def.fields, true, def.caseInsFields, def.descFields, def.options);
  SaveIndexFile();
}

// ---------------------------------------------------------------- files as a whole

void TVelaDataManager::DeleteTable() {
  std::lock_guard lock(mutex_);
  TAbstractPlainFileSystem* store = Store();
  for (const char* ext : kExtensions) {
    std::string name = tableName_ + ext;
    // A file that exists but cannot be deleted throws. Files deleted before it stay deleted.
    if (store->FileExists(name) && !store->DeleteFile(name))
      throw EngineError("Error in TVelaDataManager.DeleteTable - " + name + " file cannot be deleted.");
  }
  if (links_.empty()) store_ = nullptr;
}

void TVelaDataManager::RenameTable(const std::string& newName) {
  std::lock_guard lock(mutex_);
  TAbstractPlainFileSystem* store = Store();
  for (const char* ext : kExtensions) {
    std::string from = tableName_ + ext;
    std::string to = newName + ext;
    if (!store->FileExists(from)) continue;
    // When the names differ only in case, the target is the same file and must not be deleted.
    // Otherwise an existing target is deleted first.
    if (!SameName(from, to) && store->FileExists(to) && !store->DeleteFile(to))
      throw EngineError("Error in TVelaDataManager.RenameTable - " + from + " file cannot be overwritten");
    if (!store->RenameFile(from, to))
      throw EngineError("Error in TVelaDataManager.RenameTable - " + from + " file cannot be renamed.");
  }
  // tableName_ changes only after every existing file was renamed.
  tableName_ = newName;
  if (links_.empty()) store_ = nullptr;
}

void TVelaDataManager::SaveTable() {
  std::lock_guard lock(mutex_);
  // Only an open in-memory table is saved; any other table returns silently.
  if (!open_ || store_ == nullptr || store_->Kind() != StoreKind::Memory) return;
  FlushBuffers();
  if (idxChangeCounter_ != static_cast<uint32_t>(header_.changeCounter)) SaveIndexFile();
  TAbstractPlainFileSystem* target = databaseManager_->GetStoreHandle(0);
  // With no store of the database's own kind, or when it is this very store, there is nothing to
  // copy.
  if (target == nullptr || target == store_) return;
  std::vector<TAbstractFile*> files;
  if (hasBlobs_) files = {bdf_, bif_};
  files.push_back(idx_);
  files.push_back(dat_);
  // Each file is copied whole from offset 0, and the source position is put back so that the
  // table's own reads are not disturbed.
  for (TAbstractFile* source : files) {
    try {
      TAbstractFile* copy = target->OpenFile(source->Name(), true, false, false);
      int64_t position = source->GetPosition();
      copy->CopyFrom(*source, 0);
      source->SetPosition(position);
      target->CloseFile(copy);
    } catch (const std::exception&) {
      // A copy that fails leaves the database's store as it was.
    }
  }
}

bool TVelaDataManager::GetEncrypted() {
  std::lock_guard lock(mutex_);
  if (open_) return header_.encrypted != 0;
  // For a closed table, the ".dat" is opened read-only just to decode its header, and it is closed
  // on both paths.
  TAbstractPlainFileSystem* store = Store();
  TAbstractFile* file = store->OpenFile(tableName_ + ".dat", false, true, false);
  TTableHeader header;
  std::vector<TFieldHeader> fields;
  try {
    TTableFileFormat::DecodeHeaders(*file, tableName_, header, fields);
  } catch (...) {
    store->CloseFile(file);
    throw;
  }
  store->CloseFile(file);
  return header.encrypted != 0;
}

}  // namespace ombrel::engine
