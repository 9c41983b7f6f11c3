#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/container/vsfs_abstract_file.h"
#include "engine/container/vsfs_journal.h"

namespace ombrel::engine {

// The container's logical byte stream, spread over one or more part files.
// Each part starts with a 280-byte part header; each carries
// (maximum part size - 280) logical bytes. Part files after the first are
// named after the container path followed by 1, 2, ...
//
// Errors: "TVSFSHugeFile.InternalOpen - File is already open.",
// "File <name> has corrupted header." (no valid chain),
// "TVSFSHugeFile.Seek - Offset < 0 from file beginning.",
// "TVSFSHugeFile.ReadBuffer - Stream read error",
// "TVSFSHugeFile.WriteBuffer - Stream write error",
// "TVSFSHugeFile.DeleteLastPartFile - No parts to delete.",
// "File part size is too small. Minimal part size is 380".
//
// Batches make a group of writes all-or-nothing. Between BeginBatch and
// CommitBatch the writes and size changes stay in memory (reads see them).
// The commit first saves the bytes they overwrite in the rollback journal
// beside the container (vsfs_journal.h), then writes them, then clears the
// journal. When a write fails half-way the saved bytes go back at once; when
// even that fails, reads keep showing the stream as it was and the journal
// stays, to be written back by the next batch or the next opening. Opening a
// container whose journal is intact writes it back first (a read-only
// opening only reads through it). Writes outside batches go straight to the
// parts, as for a container being built.
class TVSFSHugeFile {
 public:
  explicit TVSFSHugeFile(bool inMemory) : inMemory_(inMemory) {}
  ~TVSFSHugeFile();
  TVSFSHugeFile(const TVSFSHugeFile&) = delete;
  TVSFSHugeFile& operator=(const TVSFSHugeFile&) = delete;

  // Creates the first part (replacing a file of that name) with its header.
  // maxPartSize -1 takes the rule of the volume's file system.
  void Create(const std::string& path, int64_t maxPartSize, int mode);
  // Opens an existing chain; the first part may carry the container after
  // other bytes (found by scanning for the two signatures). An intact
  // journal beside it is written back (or read through when read-only).
  void Open(const std::string& path, int mode);
  // Flushes and closes every part; staged writes are dropped. The journal is
  // deleted unless it still has bytes to give back.
  void Close();
  bool IsOpen() const { return !parts_.empty(); }

  int64_t Size() const { return staging_ == Staging::kNone ? size_ : stagedSize_; }
  int64_t Seek(int64_t offset, int origin);
  int64_t Position() const { return position_; }
  // Bytes moved at the position (advancing it); fewer on a part error.
  int64_t Read(void* buffer, int64_t count);
  int64_t Write(const void* buffer, int64_t count);
  // Scatter read / gather write of consecutive logical bytes at the position;
  // one system call when the bytes lie in one part.
  int64_t ReadSpans(const platform::File::Span* spans, int count);
  int64_t WriteSpans(const platform::File::Span* spans, int count);
  void ReadBuffer(void* buffer, int64_t count);
  void WriteBuffer(const void* buffer, int64_t count);
  // Sets the logical size, adding or deleting parts. False on failure.
  bool SetSize(int64_t size);
  // Sends the parts to the disk; inside a batch, makes its commit do so.
  // Raises EngineWriteError "TVSFSHugeFile.Flush - Stream flush error" when
  // the system reports a failure.
  void Flush();
  // Starts sending the parts' written bytes to the disk without waiting, so
  // that the next Flush has less left to wait for (outside batches).
  void StartWriteBack();

  // Batches (above). Begin and commit nest; only the outermost pair writes.
  // BeginBatch first finishes giving back the bytes of a failed batch and
  // raises EngineWriteError when it still cannot. CommitBatch raises
  // EngineWriteError "TVSFSHugeFile.WriteBuffer - Stream write error" (or the
  // flush text) when the batch did not reach the disk; the stream then reads
  // as before the batch. AbortBatch drops the staged writes (outermost only).
  void BeginBatch();
  void CommitBatch();
  void AbortBatch();
  bool InBatch() const { return depth_ > 0; }
  // A failed batch's bytes still wait to be written back.
  bool RestorePending() const { return staging_ == Staging::kRestore; }
  // Why the last write, size change or flush of a part or of the journal failed.
  WriteFailure LastFailure() const { return failure_; }
  const std::string& Path() const { return path_; }
  int64_t MaxPartSize() const { return maxPartSize_; }
  int PartCount() const { return static_cast<int>(parts_.size()); }
  bool InMemory() const { return inMemory_; }

  // Writes a single-part copy: a part header with the current maximum part
  // size and the whole logical stream in 524288-byte blocks.
  void CopyTo(TVSFSAbstractFile& target);

  // Renames the parts of the closed container at oldPath and rewrites the
  // next-part names. False when a part cannot be renamed.
  static bool RenameContainer(const std::string& oldPath, const std::string& newPath);
  // Deletes every part of the closed container at path, and its journal.
  static bool DeleteContainer(const std::string& path);
  // Names of the part files of the container at path, first part first.
  static std::vector<std::string> PartPaths(const std::string& path);
  // The maximum part size for a container on the volume of path.
  static int64_t PartSizeForVolume(const std::string& path);

 private:
  struct Part {
    std::unique_ptr<TVSFSAbstractFile> file;
    int64_t base = 0;  // offset of the part header within the file
  };
  std::unique_ptr<TVSFSAbstractFile> MakeFile(const std::string& path) const;
  int64_t PerPart() const { return maxPartSize_ - 280; }
  int64_t FindStart(TVSFSAbstractFile& file) const;
  void WritePartHeader(Part& part, const std::string& nextName);
  bool AddPart();
  void DeleteLastPartFile();
  // The parts as they are on the disk, at position_.
  int64_t Transfer(void* buffer, int64_t count, bool write);
  int64_t TransferSpans(const platform::File::Span* spans, int count, bool write);
  bool SetPartsSize(int64_t size);
  bool WriteAt(int64_t offset, const uint8_t* data, int64_t count);
  void ReadAt(int64_t offset, uint8_t* out, int64_t count);  // zeros past the end
  bool SyncParts();

  // Staging: the logical stream as the batch (or the pending restore) shows it.
  enum class Staging { kNone, kBatch, kRestore };
  struct Block {
    std::unique_ptr<uint8_t[]> bytes;  // the block as staged (kBlock bytes)
    std::vector<uint8_t> original;     // as it is on the disk, when it lies below size_
    bool unread = false;               // original still to be read (the block was staged whole)
  };
  static constexpr int64_t kBlock = 4096;
  // The staged block, made on first use from the disk's bytes; a block that
  // is about to be written whole reads its original only at the commit.
  Block& Touch(int64_t number, bool whole = false);
  // Puts in journal what the staged blocks change in the bytes below limit
  // (reading the originals still unread, neighbours in one read), and lets
  // the originals go.
  void JournalChanges(TVSFSJournal& journal, int64_t limit);
  // Stages count bytes at offset, part of a write that covers [coverStart,
  // coverEnd): the blocks that write covers whole need no reading.
  void Stage(int64_t offset, const uint8_t* data, int64_t count, int64_t coverStart, int64_t coverEnd);
  void StagedResize(int64_t size);
  int64_t StagedRead(int64_t offset, uint8_t* out, int64_t count);
  void Commit();
  bool WriteJournal(const TVSFSJournal& journal);
  void ClearJournal();
  // Writes the journal's bytes back and gives the stream its old size;
  // false when the disk refused.
  bool Restore(const TVSFSJournal& journal);
  void EnterRestore(TVSFSJournal journal);
  void RecoverFromJournal();
  void DropStaging();
  [[noreturn]] void FailBatch(const std::string& message);

  bool inMemory_;
  int mode_ = 0;
  std::string path_;
  int64_t maxPartSize_ = 0;
  int64_t size_ = 0;      // logical size on the disk
  int64_t position_ = 0;  // logical position
  std::vector<Part> parts_;

  Staging staging_ = Staging::kNone;
  int depth_ = 0;                        // nesting of BeginBatch
  bool durable_ = false;                 // the commit syncs the journal and the parts
  std::map<int64_t, Block> blocks_;      // staged blocks by number
  int64_t stagedSize_ = 0;               // logical size as staged
  int64_t zeroFrom_ = 0;                 // disk bytes from here on read as zeros (a staged cut)
  TVSFSJournal pending_;                 // the bytes a failed batch still has to give back
  platform::File journal_;               // opened at the first commit, kept until Close
  WriteFailure failure_ = WriteFailure::kUnknown;
};

}  // namespace ombrel::engine
