#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/container/dir_manager.h"
#include "engine/container/free_space_manager.h"
#include "engine/container/page_file_manager.h"
#include "engine/container/search_rec.h"
#include "engine/container/user_file_page_map_manager.h"

namespace ombrel::engine {

// Container error codes (results of failed calls and LastError()).
enum ContainerError : int {
  kErrNotFound = -1,        // unknown name, folder, missing folder, password not given
  kErrHandle = -6,          // handle not open
  kErrRepairRename = -15,   // repair: rebuilt file could not take the name
  kErrExists = -16,         // create: a file of that name is open
  kErrNoSpace = -17,        // no page could be allocated
  kErrRepairMap = -18,      // repair: a page list could not be read
  kErrRepairPage = -19,     // repair: a page could not be read
};

constexpr int kModeCreate = -1;        // Create(): a new container
constexpr int kModeSalvage = -2;       // only the header and pages: for SalvageFile
constexpr int kFileModeCreate = 0xFFFF;  // FileOpen(): create the file

// An open file of the container.
struct TUserFileHandle {
  int entry = -1;         // directory entry index
  int64_t position = 0;
  int mode = 0;
  std::string key;        // the file's own page key, empty without password
};

// A single-file container: a small file system of named files and folders
// in fixed-size pages of one (or more) disk files, or of memory.
//
// Everything is written when it changes; a read-only container never writes.
// Each change reaches the disk whole or not at all: it is a batch of its own
// (TVSFSHugeFile), or part of the caller's batch (BeginBatch). A change whose
// batch could not be written is undone and reported as the failure of its
// call (a short FileWrite, kErrNoSpace, false).
// Structural errors raise EngineError with the engine's texts; file calls
// return negative codes (ContainerError, PageError) and keep LastError().
class TVSingleFileSystem {
 public:
  // Asked for a file's password; false when the user cancels.
  using PasswordCallback = std::function<bool(const std::string& caption, const std::string& prompt, std::string& password)>;
  using ProgressCallback = std::function<void(int percent, bool& cancel)>;
  using OutOfSpaceCallback = std::function<void()>;

  // Opens or creates. openMode kModeCreate makes a new container (replacing
  // a file of that name; an in-memory one opens an existing file instead);
  // kModeSalvage opens only the header and the pages of a container whose
  // free-space maps or directory may not load: SalvageFile is then the only
  // call allowed (it leaves the container open normally on success);
  // otherwise 34 (read-write, deny write) or 64 (read-only). A new container
  // is enciphered exactly when a password is given. Raises "File 'path' not
  // found", the header texts, "TVSingleFileSystem.Create - invalid password
  // specified, file name = \"path\"" and the manager texts.
  TVSingleFileSystem(const std::string& fileName, int64_t maxPartSize, int extentPageCount, int pageSize,
                     const std::string& answer, const std::string& question, const std::string& password,
                     bool inMemory, int openMode);
  ~TVSingleFileSystem();
  TVSingleFileSystem(const TVSingleFileSystem&) = delete;
  TVSingleFileSystem& operator=(const TVSingleFileSystem&) = delete;

  // True when the container at path accepts password (always when it is
  // not enciphered). Raises like opening.
  static bool CheckPassword(const std::string& path, const std::string& password, bool inMemory = false);
  // The encrypted flag of the closed container at path.
  static bool IsEncrypted(const std::string& path, bool inMemory = false);

  // Creates (replacing) and opens a file; a handle or a negative code.
  int FileCreate(const std::string& name, const std::string& password = {}, const std::string& question = {},
                 const std::string& answer = {});
  // Opens a file (mode 0xFFFF creates); a handle (1, 2, 3, ... never reused)
  // or a negative code.
  int FileOpen(const std::string& name, int mode, const std::string& password = {});
  void FileClose(int handle);
  int64_t FileRead(int handle, void* buffer, int64_t count);
  int64_t FileWrite(int handle, const void* buffer, int64_t count);
  int64_t FileSeek(int handle, int origin, int64_t offset);
  int64_t FileSetSize(int handle, int64_t size);
  int64_t FileGetSize(int handle);
  bool DeleteFile(const std::string& name);
  bool RenameFile(const std::string& oldName, const std::string& newName);
  bool FileExists(const std::string& name) const;
  bool DirectoryExists(const std::string& name) const;
  bool CreateDir(const std::string& name);
  bool ForceDirectories(const std::string& path);
  int FindFirst(const std::string& pattern, uint32_t attributes, TSearchRec& record);
  int FindNext(TSearchRec& record);
  void FindClose(TSearchRec& record);
  bool IsEncrypted() const { return pages_->Header().encrypted == 1; }
  int64_t GetSize() const { return pages_->StreamSize(); }
  // Sends the container to the disk (inside a batch: at its commit). Raises
  // EngineWriteError when the system reports a failure.
  void Flush(int handle);

  // Batches of the caller: every change between BeginBatch and CommitBatch
  // reaches the disk together, or none does. They nest; the outermost commit
  // writes. CommitBatch raises EngineWriteError when the batch did not reach
  // the disk; the container then reads as before the batch (its handles of
  // files the batch created are closed). AbortBatch drops the changes. A
  // container in memory, read-only or being built (SetJournaled(false))
  // writes at once and ignores these calls.
  void BeginBatch();
  void CommitBatch();
  void AbortBatch();
  // Off for a container being built, which is thrown away whole when its
  // building fails: its writes then go straight to the disk.
  void SetJournaled(bool on) { journaled_ = on; }
  // Whether changes go through batches (journaled, on disk, writable).
  bool Batches() const { return journaled_ && !inMemory_ && !ReadOnly(); }
  // Why the last write to the disk failed.
  WriteFailure LastWriteFailure() const { return pages_->File().LastFailure(); }
  // Rebuilds the container into a new one and swaps them; the old file is
  // deleted after the swap. A page that cannot be read is a critical error
  // (false, the container stays as it was) or, with deleteCorrupted, leaves
  // its file out ("File ... deleted."). The log gets CR LF line ends.
  bool RepairFile(std::string& log, bool deleteCorrupted, const std::string& newPassword = {},
                  const std::string& question = {}, const std::string& answer = {}, bool rekey = false);
  // The same rebuild for a damaged container: every page that reads is
  // kept, a page whose checksum fails keeps its stored bytes when its header
  // is sane, any other page of a file is zero-filled (TContainerSalvage says
  // which pages belong to which file); the log says per file how many pages
  // were damaged. With deleteCorrupted, a file none of whose pages could be
  // read is left out. Returns false (container unchanged) on a critical
  // error, lack of space or cancel.
  bool SalvageFile(std::string& log, bool deleteCorrupted);
  // Of the last SalvageFile: file pages kept as stored or zero-filled, and
  // directory entries that could not be read.
  int DamagedPages() const { return damagedPages_; }
  int LostEntries() const { return lostEntries_; }
  // Writes a single-part copy of the container into a new file at target.
  void CopyTo(const std::string& target);

  int LastError() const { return lastError_; }
  bool ReadOnly() const { return pages_->ReadOnly(); }
  const std::string& Path() const { return path_; }
  bool InMemory() const { return inMemory_; }
  int PageSize() const { return pages_->PageSize(); }
  int ExtentPageCount() const { return pages_->Header().extentPageCount; }
  void SetPasswordCallback(PasswordCallback callback) { onPassword_ = std::move(callback); }
  void SetProgressCallback(ProgressCallback callback) { onProgress_ = std::move(callback); }
  void SetOutOfSpaceCallback(OutOfSpaceCallback callback) { onOutOfSpace_ = std::move(callback); }

  // The layers, for inspection and repair.
  TPageFileManager& Pages() { return *pages_; }
  TFreeSpaceManager& Space() { return *space_; }
  TDIRManager& Directory() { return *dir_; }
  TUserFilePageMapManager& PageMaps() { return *maps_; }

 private:
  void Open(int openMode, const std::string& password);
  void OpenForSalvage(const std::string& password);
  void Close();
  bool Rebuild(std::string& log, bool deleteCorrupted, bool salvage, const std::string& newPassword,
               const std::string& question, const std::string& answer, bool rekey);
  // Puts the rebuilt container at newPath in place of this one and reopens.
  bool SwapWithRebuilt(const std::string& newPath, const std::string& password);
  void LoadManagers();
  TUserFileHandle* Handle(int handle);
  int Fail(int code) {
    lastError_ = code;
    return code;
  }
  void OutOfSpace();
  // Runs change as a batch of its own (part of the caller's when one is
  // open); returns `failed` when the batch could not be written.
  template <typename Result, typename Change>
  Result Atomically(Result failed, Change change);
  void NoteFailedBatch(const EngineWriteError& error);
  // Reads the header, the free-space maps and the directory again after a
  // batch was undone, and closes the handles of files that are gone.
  void ReloadAfterFailedBatch();
  // The changes of the file calls, run inside their batches.
  int CreateEntry(const std::string& name, const std::string& password, const std::string& question,
                  const std::string& answer);
  int64_t WriteEntry(TUserFileHandle* h, const void* buffer, int64_t count);
  int64_t SetEntrySize(TUserFileHandle* h, int64_t size);
  bool DeleteEntry(const std::string& name);
  bool RenameEntry(const std::string& oldName, const std::string& newName);
  std::string FileKeyFor(const FileRec& item, const std::string& password);
  int OpenEntry(int entry, int mode, const std::string& key);
  uint8_t EncryptionOf(const FileRec& item) const;
  void ZeroTail(const FileRec& item, const std::string& key);

  std::string path_;
  bool inMemory_;
  std::unique_ptr<TPageFileManager> pages_;
  std::unique_ptr<TFreeSpaceManager> space_;
  std::unique_ptr<TDIRManager> dir_;
  std::unique_ptr<TUserFilePageMapManager> maps_;
  std::map<int, TUserFileHandle> handles_;
  int nextHandle_ = 1;
  std::string password_;     // given at opening
  bool journaled_ = true;    // changes go through batches
  bool salvageOpen_ = false;  // opened with kModeSalvage: no managers
  int damagedPages_ = 0;      // of the last rebuild
  int lostEntries_ = 0;
  int lastError_ = 0;
  PasswordCallback onPassword_;
  ProgressCallback onProgress_;
  OutOfSpaceCallback onOutOfSpace_;
  std::vector<uint8_t> buffer_;  // page-sized work area of reads and writes
};

}  // namespace ombrel::engine
