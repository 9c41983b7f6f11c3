/*
 * Provides a file system inside a single container, built over a page manager with three managers
 * on top: free space, directory entries, and per-file page maps. Open handles map a number to a
 * directory entry, a byte position, a mode and the file's page key. Every change goes through
 * Atomically, which, when Batches() holds, runs it inside a batch of the underlying file. If that
 * batch fails or is undone, the header and managers are reloaded from disk and handles whose entry
 * vanished are dropped. Reads and writes move whole page runs straight between the caller's buffer
 * and the pages, and use buffer_ for partial pages.
 */
#include "engine/container/single_file_system.h"

#include <algorithm>
#include <cstring>

#include "engine/container/engine_error.h"
#include "engine/container/password_record.h"
#include "engine/container/vsfs_disk_file.h"
#include "engine/container/vsfs_memory_file.h"
#include "engine/crypto/random_key.h"
#include "platform/file.h"

namespace ombrel::engine {
TVSingleFileSystem::TVSingleFileSystem(const std::string& fileName, int64_t maxPartSize, int extentPageCount,
                                       int pageSize, const std::string& answer, const std::string& question,
                                       const std::string& password, bool inMemory, int openMode)
    : path_(fileName), inMemory_(inMemory), pages_(std::make_unique<TPageFileManager>(inMemory)), password_(password) {
  // An in-memory create of a path that already exists opens that file instead of replacing it.
  if (openMode == kModeCreate && inMemory && platform::File::Exists(fileName)) openMode = kModeContainer;
  if (openMode == kModeCreate) {
    pages_->Create(fileName, maxPartSize, extentPageCount, pageSize, answer, question, password);
    // The managers read through pages_, so they can only be built once the header exists.
    LoadManagers();
  } else if (openMode == kModeSalvage) {
    // Salvage opens only the page layer, read-only; dir_, maps_ and space_ stay empty.
    OpenForSalvage(password);
  } else {
    Open(openMode, password);
  }
}

TVSingleFileSystem::~TVSingleFileSystem() { Close(); }

void TVSingleFileSystem::Open(int openMode, const std::string& password) {
  if (!platform::File::Exists(path_)) throw EngineError("File '" + path_ + "' not found");
  pages_->Open(path_, openMode);
  // On a wrong password the page files are closed before raising, because a constructor that
  // throws never runs the destructor.
  if (!pages_->UnlockWith(password)) {
    pages_->Close();
    throw EngineError("TVSingleFileSystem.Create - invalid password specified, file name = \"" + path_ + "\"");
  }
  try {
    LoadManagers();
  } catch (...) {
    // The same reasoning applies here: Close releases whatever LoadManagers had built before
    // rethrowing.
    Close();
    throw;
  }
}

void TVSingleFileSystem::OpenForSalvage(const std::string& password) {
  if (!platform::File::Exists(path_)) throw EngineError("File '" + path_ + "' not found");
  pages_->Open(path_, kModeContainerReadOnly);
  if (!pages_->UnlockWith(password)) {
    pages_->Close();
    throw EngineError("TVSingleFileSystem.Create - invalid password specified, file name = \"" + path_ + "\"");
  }
  salvageOpen_ = true;
}

// space_ is built first because dir_ and maps_ take it by reference. Re-running this replaces, and
// so destroys, the previous managers. buffer_ holds one page's data area for partial-page I/O.
void TVSingleFileSystem::LoadManagers() {
  space_ = std::make_unique<TFreeSpaceManager>(*pages_);
  dir_ = std::make_unique<TDIRManager>(*pages_, *space_);
  maps_ = std::make_unique<TUserFilePageMapManager>(*pages_, *space_);
  buffer_.assign(static_cast<size_t>(pages_->DataSize()), 0);
}

void TVSingleFileSystem::Close() {
  // Resets run in the reverse order of LoadManagers, since maps_ and dir_ refer to space_ and
  // pages_.
  maps_.reset();
  dir_.reset();
  space_.reset();
  handles_.clear();
  pages_->Close();
}

// Uses its own page manager, so this object's state is untouched; only the header and the password
// record are read.
bool TVSingleFileSystem::CheckPassword(const std::string& path, const std::string& password, bool inMemory) {
  if (!platform::File::Exists(path)) throw EngineError("File '" + path + "' not found");
  TPageFileManager pages(inMemory);
  pages.Open(path, kModeContainerReadOnly);
  bool ok = pages.UnlockWith(password);
  pages.Close();
  return ok;
}

bool TVSingleFileSystem::IsEncrypted(const std::string& path, bool inMemory) {
  if (!platform::File::Exists(path)) throw EngineError("File '" + path + "' not found");
  TPageFileManager pages(inMemory);
  pages.Open(path, kModeContainerReadOnly);
  // Reads only the header, so no password is needed.
  bool encrypted = pages.Header().encrypted == 1;
  pages.Close();
  return encrypted;
}

TUserFileHandle* TVSingleFileSystem::Handle(int handle) {
  auto it = handles_.find(handle);
  return it == handles_.end() ? nullptr : &it->second;
}

void TVSingleFileSystem::OutOfSpace() {
  lastError_ = kErrNoSpace;
  if (onOutOfSpace_) onOutOfSpace_();
}

// ---------------------------------------------------------------- batches

void TVSingleFileSystem::BeginBatch() {
  if (Batches()) pages_->File().BeginBatch();
}

void TVSingleFileSystem::CommitBatch() {
  if (!Batches()) return;
  try {
    pages_->File().CommitBatch();
  } catch (const EngineWriteError& error) {
    NoteFailedBatch(error);
    throw;
  }
}

// Reloads only when the abort leaves no batch open; if a batch is still open, state is left alone.
void TVSingleFileSystem::AbortBatch() {
  if (!Batches() || !pages_->File().InBatch()) return;
  pages_->File().AbortBatch();
  if (!pages_->File().InBatch()) ReloadAfterFailedBatch();
}

// Disk-full and quota failures go through OutOfSpace, so the callback fires; any other write
// failure records kErrDataWrite.
void TVSingleFileSystem::NoteFailedBatch(const EngineWriteError& error) {
  ReloadAfterFailedBatch();
  if (error.cause() == WriteFailure::kDiskFull || error.cause() == WriteFailure::kQuota) OutOfSpace();
  else lastError_ = kErrDataWrite;
}

// An undone batch leaves the in-memory header and managers stale, so both are read again from the
// stream. The fresh directory manager is given one open count per surviving handle; handles whose
// entry is now past the end or deleted are erased.
void TVSingleFileSystem::ReloadAfterFailedBatch() {
  pages_->ReloadHeader();
  LoadManagers();
  for (auto it = handles_.begin(); it != handles_.end();) {
    const int entry = it->second.entry;
    if (entry >= dir_->Count() || dir_->ReadItem(entry).deleted) {
      it = handles_.erase(it);
      continue;
    }
    dir_->AddOpen(entry, 1);
    ++it;
  }
}

// Without batching, change runs directly. Otherwise, a failure to begin returns failed, an
// exception from change aborts the batch and is rethrown, and a write failure at commit returns
// failed after CommitBatch has already reloaded state. Result must be default-constructible.
template <typename Result, typename Change>
Result TVSingleFileSystem::Atomically(Result failed, Change change) {
  if (!Batches()) return change();
  try {
    pages_->File().BeginBatch();
  } catch (const EngineWriteError& error) {
    NoteFailedBatch(error);
    return failed;
  }
  Result result;
  try {
    result = change();
  } catch (...) {
    AbortBatch();
    throw;
  }
  try {
    CommitBatch();
  } catch (const EngineWriteError&) {
    return failed;
  }
  return result;
}

// 1 when either the file has its own password or the whole container is enciphered.
uint8_t TVSingleFileSystem::EncryptionOf(const FileRec& item) const {
  return (item.hasPassword || pages_->Header().encrypted == 1) ? 1 : 0;
}

// On a read-only container the access time is not written and the entry is not checked again.
int TVSingleFileSystem::OpenEntry(int entry, int mode, const std::string& key) {
  if (!ReadOnly()) {
    // The accessed time is no reason to refuse a file: on a full disk it
    // stays as it was.
    Atomically(true, [&] {
      FileRec item = dir_->ReadItem(entry);
      item.accessed = FileTimeNow();
      dir_->WriteItem(entry, item);
      return true;
    });
    // A failed batch above reloads the directory, so the entry is checked again before it is
    // counted as open.
    if (entry >= dir_->Count() || dir_->ReadItem(entry).deleted) return Fail(kErrNotFound);
  }
  dir_->AddOpen(entry, 1);
  // Handle numbers come from a counter and are never reused within this object.
  int handle = nextHandle_++;
  handles_[handle] = TUserFileHandle{entry, 0, mode, key};
  lastError_ = 0;
  return handle;
}

int TVSingleFileSystem::FileCreate(const std::string& name, const std::string& password, const std::string& question,
                                   const std::string& answer) {
  if (ReadOnly()) return Fail(kErrNotFound);
  return Atomically(int{kErrNoSpace}, [&] { return CreateEntry(name, password, question, answer); });
}

// An existing folder blocks creation. An existing file is deleted first, which fails while it is
// open and gives kErrExists. Resolve splits the name into a parent entry and a last component; an
// empty last component is refused.
int TVSingleFileSystem::CreateEntry(const std::string& name, const std::string& password, const std::string& question,
                                    const std::string& answer) {
  int existing = dir_->Find(name);
  if (existing >= 0) {
    if (dir_->ReadItem(existing).isFolder) return Fail(kErrNotFound);
    if (!DeleteFile(name)) return Fail(kErrExists);
  }
  int32_t parent = -1;
  std::string last;
  if (dir_->Resolve(name, parent, last) != 0 || last.empty()) return Fail(kErrNotFound);
  FileRec item = TDIRManager::NewEntry(last, parent, false);
  std::string key;
  if (!password.empty()) {
    // Each protected file gets its own random page key, and the record stores it under the given
    // password.
    key = crypto::RandomKey();
    item.hasPassword = 1;
    item.password = BuildPasswordRecord(key, password, question, answer);
  }
  int index = 0;
  if (!dir_->AddItem(item, index)) {
    OutOfSpace();
    return kErrNoSpace;
  }
  return OpenEntry(index, kModeReadWrite, key);
}

// Empty when the password fails the record's CRC check.
std::string TVSingleFileSystem::FileKeyFor(const FileRec& item, const std::string& password) {
  if (auto key = UnlockPasswordRecord(item.password, password)) return *key;
  return {};
}

int TVSingleFileSystem::FileOpen(const std::string& name, int mode, const std::string& password) {
  // Create mode goes to FileCreate without a recovery question.
  if (mode == kFileModeCreate) return FileCreate(name, password);
  // A read-only container refuses any mode with write bits set, that is (mode & 3) != 0.
  if (ReadOnly() && (mode & 3) != 0) return Fail(kErrNotFound);
  int entry = dir_->Find(name);
  if (entry < 0 || dir_->ReadItem(entry).isFolder) return Fail(kErrNotFound);
  std::string key;
  const FileRec& item = dir_->ReadItem(entry);
  if (item.hasPassword) {
    std::string given = password;
    // Retries until the record unlocks. onPassword_ may replace given; the loop gives up when
    // there is no callback or it returns false. snprintf cuts long names to fit caption.
    while (true) {
      if (auto unlocked = UnlockPasswordRecord(item.password, given)) {
        key = *unlocked;
        break;
      }
      char caption[400];
      std::snprintf(caption, sizeof caption, "Password for \"%s\"", item.fileName.c_str());
      if (!onPassword_ || !onPassword_(caption, "Enter password: ", given)) return Fail(kErrNotFound);
    }
  }
  return OpenEntry(entry, mode, key);
}

void TVSingleFileSystem::FileClose(int handle) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return;
  int entry = it->second.entry;
  // The open count is only lowered when the entry is still in range and its count is positive,
  // since a reload may have rebuilt the directory.
  if (entry < dir_->Count() && dir_->OpenCount(entry) > 0) dir_->AddOpen(entry, -1);
  handles_.erase(it);
}

int64_t TVSingleFileSystem::FileRead(int handle, void* buffer, int64_t count) {
  TUserFileHandle* h = Handle(handle);
  if (h == nullptr) {
    lastError_ = kErrHandle;
    return 0;
  }
  FileRec item = dir_->ReadItem(h->entry);
  if (h->position < 0 || count <= 0) return 0;
  // Reads stop at the file size. For example, with size 10000, position 9000 and count 4096, only
  // 1000 bytes are read.
  count = std::min(count, item.size - h->position);
  if (count <= 0) return 0;
  std::vector<int32_t> pages;
  if (!maps_->GetPages(item, false, h->position, count, pages) || pages.empty())
    throw EngineError("TVSingleFileSystem.FileRead - no pages were found by UFM.");
  const int64_t dataSize = pages_->DataSize();
  // The number of pages the range spans. For example, with a data size of 1000, position 1500 and
  // count 2000, this is 3499/1000 - 1500/1000 + 1 = 3 - 1 + 1 = 3. pages[0] is the page holding
  // position.
  const int64_t needed = (h->position + count - 1) / dataSize - h->position / dataSize + 1;
  if (int64_t(pages.size()) < needed) throw EngineError("TVSingleFileSystem.FileRead - no pages were found by UFM.");
  auto* out = static_cast<uint8_t*>(buffer);
  int64_t done = 0;
  size_t index = 0;
  while (done < count) {
    const int64_t offset = (h->position + done) % dataSize;
    const int64_t piece = std::min(dataSize - offset, count - done);
    if (offset == 0 && piece == dataSize) {  // a run of whole pages straight into the caller's buffer
      // At most 256 whole pages per call; a short run ends the read at the first page that failed.
      int run = static_cast<int>(std::min<int64_t>((count - done) / dataSize, 256));
      int got = pages_->ReadDataPages(&pages[index], run, out + done, h->key);
      done += int64_t(got) * dataSize;
      index += static_cast<size_t>(got);
      if (got < run) break;
      continue;
    }
    // A partial page is read whole into buffer_, and only the needed slice is copied out.
    if (pages_->ReadDataPages(&pages[index], 1, buffer_.data(), h->key) != 1) break;
    std::memcpy(out + done, buffer_.data() + offset, static_cast<size_t>(piece));
    done += piece;
    ++index;
  }
  // The position advances by the bytes actually read, even on a short read.
  if (done < count) lastError_ = pages_->LastError();
  h->position += done;
  return done;
}

int64_t TVSingleFileSystem::FileWrite(int handle, const void* buffer, int64_t count) {
  TUserFileHandle* h = Handle(handle);
  if (h == nullptr) {
    lastError_ = kErrHandle;
    return 0;
  }
  // Nothing is written for a read-only container, a handle without write bits, a negative position
  // or a non-positive count.
  if (ReadOnly() || (h->mode & 3) == 0 || h->position < 0 || count <= 0) return 0;
  const int64_t start = h->position;
  const int64_t done = Atomically(int64_t{0}, [&] { return WriteEntry(h, buffer, count); });
  // The handle is looked up again because a failed batch reload may have erased it, leaving h
  // dangling.
  if (done == 0 && Handle(handle) != nullptr) Handle(handle)->position = start;
  return done;
}

int64_t TVSingleFileSystem::WriteEntry(TUserFileHandle* h, const void* buffer, int64_t count) {
  FileRec item = dir_->ReadItem(h->entry);
  const int64_t dataSize = pages_->DataSize();
  const int64_t start = h->position;
  const int64_t end = start + count;
  const int64_t oldPages = maps_->DataPageCount(item);
  const int64_t firstIndex = start / dataSize;
  // Grows the allocation when the write ends beyond the current pages. For example, with a data
  // size of 1000, two old pages, and a write at 4500 of 100 bytes, the end is 4600, giving five
  // pages. Pages 2 and 3 are zeroed below, and page 4 starts from zeros.
  if (end > oldPages * dataSize) {
    if (!maps_->SetSize(item, end, false)) {
      OutOfSpace();
      return 0;
    }
  }
  // A copy, because the SetSize call at the end may change the maps.
  const std::vector<int32_t> pages = maps_->GetMaps(item).dataPages;
  const uint8_t encryption = EncryptionOf(item);
  // New pages the write does not reach are zero-filled; new pages it reaches
  // in part start from zeros instead of being read.
  std::fill(buffer_.begin(), buffer_.end(), 0);
  // If one of these gap writes fails, the zeroing simply stops.
  for (int64_t i = oldPages; i < firstIndex; ++i)
    if (!pages_->WritePage(pages[size_t(i)], TPageHeader{0, 0, kPageUserData, 0, 0}, buffer_.data(), int(dataSize), {}))
      break;
  const auto* in = static_cast<const uint8_t*>(buffer);
  int64_t done = 0;
  int64_t index = firstIndex;
  bool failed = false;
  while (done < count && !failed) {
    const int64_t offset = (start + done) % dataSize;
    const int64_t piece = std::min(dataSize - offset, count - done);
    if (offset == 0 && piece == dataSize) {
      int run = static_cast<int>(std::min<int64_t>((count - done) / dataSize, 256));
      failed = !pages_->WriteDataPages(&pages[size_t(index)], run, in + done, h->key, encryption);
      if (!failed) {
        done += int64_t(run) * dataSize;
        index += run;
      }
      continue;
    }
    // A partial write into an existing page keeps its other bytes by reading the page first; a
    // failed read ends the loop with done < count.
    if (index < oldPages) {
      if (pages_->ReadDataPages(&pages[size_t(index)], 1, buffer_.data(), h->key) != 1) break;
    } else {
      std::fill(buffer_.begin(), buffer_.end(), 0);
    }
    std::memcpy(buffer_.data() + offset, in + done, static_cast<size_t>(piece));
    failed = !pages_->WriteDataPages(&pages[size_t(index)], 1, buffer_.data(), h->key, encryption);
    if (!failed) {
      done += piece;
      ++index;
    }
  }
  // The size only grows; a write inside the file leaves it unchanged.
  h->position = start + done;
  item.size = std::max(item.size, h->position);
  item.modified = FileTimeNow();
  if (done < count) {
    lastError_ = pages_->LastError();
    // On a short write, pages allocated beyond the reached size are given back, so the allocation
    // matches item.size.
    maps_->SetSize(item, item.size, false);  // give back the pages the size does not cover
  }
  dir_->WriteItem(h->entry, item);
  return done;
}

// Origin 0 is the start, 1 the current position and 2 the end; any other value counts from the
// start. There is no range check, and a negative position makes later reads and writes return 0.
int64_t TVSingleFileSystem::FileSeek(int handle, int origin, int64_t offset) {
  TUserFileHandle* h = Handle(handle);
  if (h == nullptr) return Fail(kErrHandle);
  if (origin == 1) offset += h->position;
  if (origin == 2) offset += dir_->ReadItem(h->entry).size;
  h->position = offset;
  return offset;
}

int64_t TVSingleFileSystem::FileGetSize(int handle) {
  TUserFileHandle* h = Handle(handle);
  if (h == nullptr) return Fail(kErrHandle);
  return dir_->ReadItem(h->entry).size;
}

void TVSingleFileSystem::ZeroTail(const FileRec& item, const std::string& key) {
  const int64_t dataSize = pages_->DataSize();
  // For example, with a data size of 1000 and a size of 2500, page index 2 is read and bytes 500
  // onward are zeroed. A size on a page boundary has no tail; failures are ignored.
  const int64_t offset = item.size % dataSize;
  if (offset == 0 || item.firstMapPageNo == -1) return;
  const auto& pages = maps_->GetMaps(item).dataPages;
  int32_t last = pages[size_t(item.size / dataSize)];
  if (pages_->ReadDataPages(&last, 1, buffer_.data(), key) != 1) return;
  std::fill(buffer_.begin() + offset, buffer_.end(), 0);
  pages_->WriteDataPages(&last, 1, buffer_.data(), key, EncryptionOf(item));
}

int64_t TVSingleFileSystem::FileSetSize(int handle, int64_t size) {
  TUserFileHandle* h = Handle(handle);
  if (h == nullptr) return Fail(kErrHandle);
  if (ReadOnly() || (h->mode & 3) == 0 || size < 0) return Fail(kErrNotFound);
  return Atomically(int64_t{kErrNoSpace}, [&] { return SetEntrySize(h, size); });
}

int64_t TVSingleFileSystem::SetEntrySize(TUserFileHandle* h, int64_t size) {
  FileRec item = dir_->ReadItem(h->entry);
  const bool shrinking = size < item.size;
  // When SetSize fails, the item is still written back as SetSize left it before the out-of-space
  // report.
  if (!maps_->SetSize(item, size, true)) {
    dir_->WriteItem(h->entry, item);
    OutOfSpace();
    return kErrNoSpace;
  }
  item.size = size;
  item.modified = FileTimeNow();
  // Bytes past the end stay zero, so a later growth shows zeros there.
  if (shrinking) ZeroTail(item, h->key);
  dir_->WriteItem(h->entry, item);
  return size;
}

bool TVSingleFileSystem::DeleteFile(const std::string& name) {
  if (ReadOnly()) return false;
  return Atomically(false, [&] { return DeleteEntry(name); });
}

bool TVSingleFileSystem::DeleteEntry(const std::string& name) {
  int entry = dir_->Find(name);
  // Missing entries and open entries are both refused.
  if (entry < 0 || dir_->OpenCount(entry) > 0) return false;
  FileRec item = dir_->ReadItem(entry);
  if (item.isFolder) {
    TSearchRec record;
    // FindFirst returning 0 means the folder has at least one entry, so it is kept.
    int found = dir_->FindFirst(dir_->GetPath(entry) + "\\*", 30, record);
    dir_->FindClose(record);
    if (found == 0) return false;  // only empty folders go
  }
  // Both the data pages and the map pages go back to free space, and the cached map of the first
  // map page is dropped. The entry stays in the directory, marked deleted with size 0.
  if (item.firstMapPageNo != -1) {
    auto maps = maps_->GetMaps(item);
    std::vector<int32_t> freed = maps.dataPages;
    freed.insert(freed.end(), maps.mapPages.begin(), maps.mapPages.end());
    maps_->Forget(item.firstMapPageNo);
    space_->FreePages(freed);
  }
  item.firstMapPageNo = -1;
  item.size = 0;
  item.deleted = 1;
  item.accessed = FileTimeNow();
  dir_->WriteItem(entry, item);
  return true;
}

bool TVSingleFileSystem::RenameFile(const std::string& oldName, const std::string& newName) {
  if (ReadOnly()) return false;
  return Atomically(false, [&] { return RenameEntry(oldName, newName); });
}

bool TVSingleFileSystem::RenameEntry(const std::string& oldName, const std::string& newName) {
  int entry = dir_->Find(oldName);
  if (entry < 0 || dir_->OpenCount(entry) > 0) return false;
  int other = dir_->Find(newName);
  // The new name may resolve to the same entry, such as a change of case only; any other existing
  // entry blocks the rename.
  if (other >= 0 && other != entry) return false;
  size_t cut = newName.find_last_of("\\/");
  if (cut != std::string::npos && cut > 0 && !dir_->DirectoryExists(newName.substr(0, cut)))
    dir_->ForceDirectories(newName.substr(0, cut));
  int32_t parent = -1;
  std::string last;
  if (dir_->Resolve(newName, parent, last) != 0 || last.empty()) return false;
  // Walks the parent chain up from the new parent. At most Count() + 1 steps are taken, so a
  // looping chain cannot run forever.
  for (int32_t up = parent, steps = 0; up >= 0 && steps <= dir_->Count(); up = dir_->ReadItem(up).parentId, ++steps)
    if (up == entry) return false;  // a folder cannot move into itself
  FileRec item = dir_->ReadItem(entry);
  item.deleted = 1;
  dir_->WriteItem(entry, item);
  item.deleted = 0;
  item.fileName = last;
  item.parentId = parent;
  item.modified = item.accessed = FileTimeNow();
  dir_->WriteItem(entry, item);
  return true;
}

bool TVSingleFileSystem::FileExists(const std::string& name) const {
  int entry = dir_->Find(name);
  return entry >= 0 && !dir_->ReadItem(entry).isFolder;
}

bool TVSingleFileSystem::DirectoryExists(const std::string& name) const { return dir_->DirectoryExists(name); }

bool TVSingleFileSystem::CreateDir(const std::string& name) {
  return Atomically(false, [&] { return dir_->CreateDir(name); });
}

bool TVSingleFileSystem::ForceDirectories(const std::string& path) {
  if (ReadOnly()) return false;
  return Atomically(false, [&] { return dir_->ForceDirectories(path); });
}

int TVSingleFileSystem::FindFirst(const std::string& pattern, uint32_t attributes, TSearchRec& record) {
  return dir_->FindFirst(pattern, attributes, record);
}

int TVSingleFileSystem::FindNext(TSearchRec& record) { return dir_->FindNext(record); }

void TVSingleFileSystem::FindClose(TSearchRec& record) { dir_->FindClose(record); }

// Flushes the whole underlying file; the argument is ignored.
void TVSingleFileSystem::Flush(int) { pages_->File().Flush(); }

// Copies every part of the container into one disk file at target.
void TVSingleFileSystem::CopyTo(const std::string& target) {
  TVSFSDiskFile file(target, kModeContainer);
  file.Open(true);
  pages_->File().CopyTo(file);
  file.Close();
}

}  // namespace ombrel::engine
