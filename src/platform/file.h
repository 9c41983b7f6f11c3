#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ombrel::platform {

// A disk file handle with Windows-like access and share modes.
//
// Share modes are advisory locks (Linux open-file-description locks, which
// two opens of one process also see), taken on lock bytes far beyond any
// data, so they hold against every opener that uses this class:
//   - every open holds a shared lock on the "opened" byte and fails when
//     another open holds the "exclusive" byte;
//   - Exclusive holds a shared lock on the "exclusive" byte and fails when
//     another open exists;
//   - a writer holds a shared lock on the "writer" byte and fails when
//     another open denies writing;
//   - DenyWrite holds a shared lock on the "deny write" byte and fails when
//     another open writes.
// A failing call returns false (or -1); LastError() then says why, in the
// terms a user is told: the disk is full, a quota is reached, the device
// failed.
class FileFaultInjector;

class File {
 public:
  enum class Access { Read, ReadWrite };
  enum class Error { None, NoSpace, Quota, Device, Other };
  enum class Share { Exclusive, DenyWrite, DenyNone };
  enum class Disposition { OpenExisting, CreateAlways };

  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens path; false when the file cannot be opened or a share mode refuses.
  bool Open(const std::string& path, Access access, Share share, Disposition disposition);
  // Closes; unlocks. Safe on a closed file.
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  bool Writable() const { return access_ == Access::ReadWrite; }

  // Positional I/O; return the bytes moved (short at end of file), -1 on error.
  int64_t ReadAt(void* buffer, int64_t count, int64_t offset) const;
  int64_t WriteAt(const void* buffer, int64_t count, int64_t offset);
  // Scatter read / gather write of consecutive bytes at offset into or from
  // several buffers; same results as above.
  struct Span {
    void* data;
    size_t size;
  };
  int64_t ReadSpansAt(const Span* spans, int count, int64_t offset) const;
  int64_t WriteSpansAt(const Span* spans, int count, int64_t offset);
  int64_t Size() const;              // -1 on error
  bool Truncate(int64_t size);       // sets the end of file
  // Grows the file to size with its blocks reserved on the disk, so that a
  // full disk shows here rather than in a later write into the new range
  // (a plain size change where the file system cannot reserve). A size at
  // or below the current one changes nothing.
  bool Reserve(int64_t size);
  bool Sync();                       // data to disk
  // Asks the system to start sending the written bytes to the disk now,
  // without waiting: a later Sync then has less left to wait for. Only a
  // hint; it reports nothing and makes nothing durable by itself.
  void StartWriteBack();
  void AdviseRandom();               // random-access hint
  // Why the last failing write, size change or sync failed.
  Error LastError() const { return error_; }
  const std::string& Path() const { return path_; }

  // A test seam: while an injector is installed, every write, growth and
  // sync of every File asks it first (see FileFaultInjector). nullptr
  // removes it.
  static void SetFaultInjector(FileFaultInjector* injector);

  // Path operations.
  static bool Exists(const std::string& path);           // a file or folder
  static bool IsDirectory(const std::string& path);
  static bool Delete(const std::string& path);            // a file
  static bool Rename(const std::string& from, const std::string& to);  // fails when `to` exists
  static bool CreateDirectory(const std::string& path);
  // The read-only attribute: the file's write permission for its owner.
  static bool IsReadOnly(const std::string& path);
  static bool SetReadOnly(const std::string& path, bool readOnly);
  // True when the file's attributes can be written back unchanged.
  static bool CanWriteAttributes(const std::string& path);
  // Names (no folder) of the regular files in folder.
  static std::vector<std::string> ListFiles(const std::string& folder);

 private:
  bool Lock(int64_t byte);  // a shared lock
  bool OthersHold(int64_t byte) const;  // another open holds a lock on byte
  bool Failed(Error error) {
    error_ = error;
    return false;
  }
  bool FailedWithErrno();
  // Asks the injector about a write of count bytes at offset: the bytes it
  // lets through (count: all of them).
  int64_t AllowedBytes(int64_t offset, int64_t count);

  int fd_ = -1;
  Access access_ = Access::Read;
  std::string path_;
  Error error_ = Error::None;
};

// Decides, for tests, which writes, growths and syncs of files fail. A write
// may go through whole, in part (the first `allowed` bytes land, then the
// call fails as a full disk makes a write stop short) or not at all.
class FileFaultInjector {
 public:
  struct Verdict {
    int64_t allowed;    // bytes that land; the whole count when the write passes
    File::Error error;  // why the rest fails
  };
  virtual ~FileFaultInjector() = default;
  virtual Verdict OnWrite(const std::string& path, int64_t offset, int64_t count) = 0;
  // A growth of the file to newSize; File::Error::None lets it through.
  virtual File::Error OnGrow(const std::string& path, int64_t newSize) = 0;
  virtual File::Error OnSync(const std::string& path) = 0;
};

}  // namespace ombrel::platform
