/*
 * Implements File on POSIX descriptors: positional and vectored I/O, size changes, syncs and path
 * helpers. Share modes are built from shared open-file-description locks on four bytes near the
 * top of the offset range. Open takes its locks in a fixed order and, after each one, uses
 * F_OFD_GETLK to ask whether another open holds the byte that conflicts with it. Every write,
 * growth and sync first asks the process-wide fault injector when one is installed. Failures store
 * a File::Error in error_ for LastError.
 */
#include "platform/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstdio>

namespace ombrel::platform {
namespace {

// Lock bytes, far beyond any data the engine writes.
constexpr int64_t kOpenedByte = 0x7FFFFFFF00000000LL;
// The role bytes follow the opened byte one by one; every lock covers one byte, so no two roles
// ever overlap.
constexpr int64_t kWriterByte = kOpenedByte + 1;
constexpr int64_t kDenyWriteByte = kOpenedByte + 2;
constexpr int64_t kExclusiveByte = kOpenedByte + 3;

// Shared by every File in the process; nullptr means no injector.
FileFaultInjector* g_faults = nullptr;

// Maps the errors a user can act on; every other errno becomes Other.
File::Error ErrorOfErrno(int code) {
  switch (code) {
    case ENOSPC: return File::Error::NoSpace;
    case EDQUOT: return File::Error::Quota;
    case EIO: return File::Error::Device;
    default: return File::Error::Other;
  }
}

// A one-byte lock at an absolute offset; the F_OFD_ commands require l_pid to be 0.
struct flock LockRecord(int64_t byte, short type) {
  struct flock record {};
  record.l_type = type;
  record.l_whence = SEEK_SET;
  record.l_start = static_cast<off_t>(byte);
  record.l_len = 1;
  record.l_pid = 0;
  return record;
}

}  // namespace

File::~File() { Close(); }

File::File(File&& other) noexcept
    : fd_(other.fd_), access_(other.access_), path_(std::move(other.path_)), error_(other.error_) {
  other.fd_ = -1;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    access_ = other.access_;
    path_ = std::move(other.path_);
    error_ = other.error_;
    other.fd_ = -1;
  }
  return *this;
}

void File::SetFaultInjector(FileFaultInjector* injector) { g_faults = injector; }

bool File::FailedWithErrno() { return Failed(ErrorOfErrno(errno)); }

int64_t File::AllowedBytes(int64_t offset, int64_t count) {
  if (g_faults == nullptr) return count;
  FileFaultInjector::Verdict verdict = g_faults->OnWrite(path_, offset, count);
  if (verdict.allowed >= count) return count;
  error_ = verdict.error;
  return std::max<int64_t>(verdict.allowed, 0);
}

bool File::Lock(int64_t byte) {
  struct flock record = LockRecord(byte, F_RDLCK);
  // F_OFD_SETLK does not wait: a conflicting write lock makes it fail at once. Only shared locks
  // are taken, so opens never block each other here; the conflicts are found by OthersHold.
  return ::fcntl(fd_, F_OFD_SETLK, &record) == 0;
}

bool File::OthersHold(int64_t byte) const {
  struct flock record = LockRecord(byte, F_WRLCK);
  if (::fcntl(fd_, F_OFD_GETLK, &record) != 0) return true;
  // Probes with a write lock, which conflicts with a shared lock held by any other open; the
  // kernel answers F_UNLCK when none does, and this description's own lock never conflicts. A
  // failed probe counts as held, so it refuses the open.
  return record.l_type != F_UNLCK;
}

bool File::Open(const std::string& path, Access access, Share share, Disposition disposition) {
  Close();
  // O_CLOEXEC keeps the descriptor, and with it the locks, out of programs started through exec.
  int flags = O_CLOEXEC | (access == Access::ReadWrite ? O_RDWR : O_RDONLY);
  // CreateAlways creates a missing file with mode 0644 less the umask; without O_TRUNC, truncation
  // can wait for the share checks. OpenExisting fails on a missing file.
  if (disposition == Disposition::CreateAlways) flags |= O_CREAT;
  int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) return false;
  struct stat info {};
  // A directory can be opened read-only, so it is refused here, as is a file that fstat cannot
  // describe.
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    return false;
  }
  // Set before locking because Lock, OthersHold and Close all use fd_.
  fd_ = fd;
  access_ = access;
  path_ = path;
  error_ = Error::None;
  // Only shared locks: they work on descriptors opened for reading too.
  bool ok = Lock(kOpenedByte) && !OthersHold(kExclusiveByte);
  // Exclusive also fails when another open holds the opened byte, which every open takes first;
  // two Exclusive opens of one file each see the other's byte and refuse.
  if (ok && share == Share::Exclusive) ok = Lock(kExclusiveByte) && !OthersHold(kOpenedByte);
  // e.g. a DenyWrite reader is open and a ReadWrite open follows: the second finds the deny-write
  // byte held and closes. The reverse order fails on the writer byte.
  if (ok && access == Access::ReadWrite) ok = Lock(kWriterByte) && !OthersHold(kDenyWriteByte);
  if (ok && share == Share::DenyWrite) ok = Lock(kDenyWriteByte) && !OthersHold(kWriterByte);
  // Truncation only once the share modes allowed the open.
  if (ok && disposition == Disposition::CreateAlways) ok = ::ftruncate(fd_, 0) == 0;
  // Close drops whatever locks this attempt took.
  if (!ok) Close();
  return ok;
}

void File::Close() {
  if (fd_ >= 0) ::close(fd_);  // closing the description drops its locks
  fd_ = -1;
}

int64_t File::ReadAt(void* buffer, int64_t count, int64_t offset) const {
  // Loops because pread may move fewer bytes than asked: EINTR retries, 0 means end of file, and
  // an error after some bytes answers the bytes read so far.
  if (fd_ < 0 || count < 0 || offset < 0) return -1;
  auto* p = static_cast<char*>(buffer);
  int64_t done = 0;
  while (done < count) {
    ssize_t n = ::pread(fd_, p + done, static_cast<size_t>(count - done), static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return done > 0 ? done : -1;
    if (n == 0) break;
    done += n;
  }
  return done;
}

int64_t File::WriteAt(const void* buffer, int64_t count, int64_t offset) {
  if (fd_ < 0 || count < 0 || offset < 0 || access_ != Access::ReadWrite) {
    error_ = Error::Other;
    return -1;
  }
  // Below count only when the injector cuts the write; error_ then already holds the verdict's
  // error.
  const int64_t allowed = AllowedBytes(offset, count);
  const auto* p = static_cast<const char*>(buffer);
  int64_t done = 0;
  while (done < allowed) {
    ssize_t n = ::pwrite(fd_, p + done, static_cast<size_t>(allowed - done), static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    // pwrite answering 0 ends the loop as a failure, but only a negative result sets error_ from
    // errno.
    if (n <= 0) {
      if (n < 0) FailedWithErrno();
      return done > 0 ? done : -1;
    }
    done += n;
  }
  // A write cut short by the injector reports the bytes that landed, or -1 when none did, as a
  // disk that fills would.
  if (done < count) return done > 0 ? done : -1;  // the injector stopped it
  return done;
}

namespace {

// Runs preadv / pwritev until every span moved, the end of file or an error.
template <typename Call>
int64_t Vectored(const File::Span* spans, int count, int64_t offset, Call call) {
  std::vector<iovec> vectors;
  vectors.reserve(static_cast<size_t>(count));
  // Span and iovec have the same members in the same order: a data pointer and then a size.
  for (int i = 0; i < count; ++i) vectors.push_back({spans[i].data, spans[i].size});
  int64_t done = 0;
  size_t first = 0;
  while (first < vectors.size()) {
    // At most IOV_MAX buffers go into one call; the rest follow on the next turn.
    int pieces = static_cast<int>(std::min<size_t>(vectors.size() - first, IOV_MAX));
    ssize_t n = call(&vectors[first], pieces, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    // A read at end of file answers 0 and a failure with nothing moved answers -1; errno is left
    // as the call set it.
    if (n <= 0) return done > 0 ? done : (n < 0 ? -1 : 0);  // errno tells why
    done += n;
    size_t moved = static_cast<size_t>(n);
    while (first < vectors.size() && moved >= vectors[first].iov_len) moved -= vectors[first++].iov_len;
    if (first < vectors.size()) {
      vectors[first].iov_base = static_cast<char*>(vectors[first].iov_base) + moved;
      vectors[first].iov_len -= moved;
    }
  }
  return done;
}

}  // namespace

int64_t File::ReadSpansAt(const Span* spans, int count, int64_t offset) const {
  if (fd_ < 0 || offset < 0) return -1;
  int fd = fd_;
  // With count 0 the loop never runs and the answer is 0.
  return Vectored(spans, count, offset, [fd](const iovec* v, int n, off_t at) { return ::preadv(fd, v, n, at); });
}

int64_t File::WriteSpansAt(const Span* spans, int count, int64_t offset) {
  if (fd_ < 0 || offset < 0 || access_ != Access::ReadWrite) {
    error_ = Error::Other;
    return -1;
  }
  int64_t total = 0;
  // The whole gather write goes to the injector as one request of total bytes.
  for (int i = 0; i < count; ++i) total += static_cast<int64_t>(spans[i].size);
  const int64_t allowed = AllowedBytes(offset, total);
  std::vector<Span> cut;
  if (allowed < total) {  // only the bytes the injector lets through are written
    int64_t left = allowed;
    for (int i = 0; i < count && left > 0; ++i) {
      // e.g. spans of 4 and 6 bytes with 7 bytes allowed become spans of 4 and 3.
      size_t size = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(spans[i].size)));
      cut.push_back({spans[i].data, size});
      left -= static_cast<int64_t>(size);
    }
    spans = cut.data();
    count = static_cast<int>(cut.size());
  }
  int fd = fd_;
  // Cleared so that a short write without an error (pwritev answering 0) can be told apart below
  // from one that failed.
  errno = 0;
  int64_t done =
      Vectored(spans, count, offset, [fd](const iovec* v, int n, off_t at) { return ::pwritev(fd, v, n, at); });
  // Only a shortfall against allowed counts as a write failure here; a cut made by the injector
  // keeps the error that AllowedBytes stored.
  if (done < allowed) {
    if (errno != 0) FailedWithErrno();
    else Failed(Error::Other);
  }
  // A partial write answers the bytes that landed; -1 only when nothing moved. Zero spans answer
  // 0.
  if (done < total && done <= 0) return -1;
  return done;
}

int64_t File::Size() const {
  struct stat info {};
  if (fd_ < 0 || ::fstat(fd_, &info) != 0) return -1;
  return static_cast<int64_t>(info.st_size);
}

bool File::Truncate(int64_t size) {
  if (fd_ < 0 || size < 0 || access_ != Access::ReadWrite) return Failed(Error::Other);
  // The injector is asked only about growth, never about shrinking; a failed Size() answers -1, so
  // any size counts as growth then.
  if (g_faults != nullptr && size > Size()) {
    Error error = g_faults->OnGrow(path_, size);
    if (error != Error::None) return Failed(error);
  }
  return ::ftruncate(fd_, static_cast<off_t>(size)) == 0 || FailedWithErrno();
}

bool File::Reserve(int64_t size) {
  if (fd_ < 0 || size < 0 || access_ != Access::ReadWrite) return Failed(Error::Other);
  const int64_t current = Size();
  if (current < 0) return FailedWithErrno();
  // A size at or below the current one answers true and leaves the file as it is.
  if (size <= current) return true;
  if (g_faults != nullptr) {
    Error error = g_faults->OnGrow(path_, size);
    if (error != Error::None) return Failed(error);
  }
  int result;
  do {
    // Mode 0 reserves the range past the current end and moves the end of file to size.
    result = ::fallocate(fd_, 0, static_cast<off_t>(current), static_cast<off_t>(size - current));
  } while (result != 0 && errno == EINTR);
  if (result == 0) return true;
  // Only a file system without fallocate support falls back to a plain size change; any other
  // error, a full disk included, fails the call.
  if (errno != EOPNOTSUPP && errno != ENOSYS) return FailedWithErrno();
  return ::ftruncate(fd_, static_cast<off_t>(size)) == 0 || FailedWithErrno();
}

bool File::Sync() {
  if (fd_ < 0) return Failed(Error::Other);
  if (g_faults != nullptr) {
    Error error = g_faults->OnSync(path_);
    if (error != Error::None) return Failed(error);
  }
  // fdatasync flushes the data and the metadata needed to read it back, but not times such as the
  // modification time.
  return ::fdatasync(fd_) == 0 || FailedWithErrno();
}

void File::StartWriteBack() {
  // An offset and a length of 0 cover the whole file; the result is ignored.
  if (fd_ >= 0 && access_ == Access::ReadWrite) ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
}

void File::AdviseRandom() {
  if (fd_ >= 0) ::posix_fadvise(fd_, 0, 0, POSIX_FADV_RANDOM);
}

bool File::Exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

bool File::IsDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool File::Delete(const std::string& path) {
  if (IsDirectory(path)) return false;
  return ::unlink(path.c_str()) == 0;
}

bool File::Rename(const std::string& from, const std::string& to) {
  // rename() would replace the target; callers rely on a refusal instead.
  if (Exists(to) || !Exists(from)) return false;
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool File::CreateDirectory(const std::string& path) { return ::mkdir(path.c_str(), 0755) == 0; }

bool File::IsReadOnly(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  // Only the owner's write bit decides; the group and other bits are not looked at.
  return (info.st_mode & S_IWUSR) == 0;
}

bool File::SetReadOnly(const std::string& path, bool readOnly) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  mode_t mode = info.st_mode & 07777;
  // Read-only clears every write bit, and undoing it gives back only the owner's; e.g. 0664
  // becomes 0444, then 0644.
  mode = readOnly ? (mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
  return ::chmod(path.c_str(), mode) == 0;
}

bool File::CanWriteAttributes(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  // chmod with the current mode changes nothing, but it fails when the caller may not change the
  // mode, e.g. when it does not own the file or the file system is read-only.
  return ::chmod(path.c_str(), info.st_mode & 07777) == 0;
}

std::vector<std::string> File::ListFiles(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return names;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    // Joins the folder and the name with exactly one slash; with an empty folder, the current
    // directory is read and names stay bare.
    std::string full = folder.empty() ? name : (folder.back() == '/' ? folder + name : folder + "/" + name);
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file is listed and a dangling link is
    // not.
    if (::stat(full.c_str(), &info) == 0 && S_ISREG(info.st_mode)) names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

}  // namespace ombrel::platform
