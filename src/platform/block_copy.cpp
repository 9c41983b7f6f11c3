/*
 * Copies a file with raw POSIX calls and reports the outcome in a BlockCopyResult. FileDescriptor
 * closes each descriptor on every early return. ReadFully and WriteFully retry on EINTR and after
 * short transfers. DenyWrites takes a read lock on the whole source before any data is copied.
 */
#include "platform/block_copy.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace ombrel::platform {
namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Hands the descriptor back so the caller can close it and check the result.
  int Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// Reads until size bytes or the end of the file; -1 on error.
ssize_t ReadFully(int fd, char* buffer, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::read(fd, buffer + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

bool WriteFully(int fd, const char* buffer, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd, buffer + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool DenyWrites(int fd) {
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  // Zero l_start and l_len lock the whole file, including later growth; F_OFD_SETLK fails at once
  // instead of waiting when a conflicting lock is held.
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

}  // namespace

BlockCopyResult CopyInBlocks(const std::string& source, const std::string& destination, size_t blockSize) {
  BlockCopyResult result;
  FileDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0 || !DenyWrites(in.get())) {
    result.status = BlockCopyResult::Status::kSourceNotOpened;
    return result;
  }
  FileDescriptor out(::open(destination.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (out.get() < 0) {
    result.status = BlockCopyResult::Status::kDestinationNotCreated;
    return result;
  }
  std::vector<char> buffer(blockSize);
  ssize_t got = 0;
  // Example with blockSize 4: a 10-byte source reads 4, 4, 2 and stops at the short read, giving
  // blocksRead 3 and bytes 10. An 8-byte source needs a third, empty read, giving blocksRead 3 and
  // bytes 8.
  do {
    got = ReadFully(in.get(), buffer.data(), blockSize);
    ++result.blocksRead;
    if (got < 0) {
      result.status = BlockCopyResult::Status::kReadFailed;
      return result;
    }
    if (!WriteFully(out.get(), buffer.data(), static_cast<size_t>(got))) {
      result.status = BlockCopyResult::Status::kWriteFailed;
      return result;
    }
    result.bytes += static_cast<uint64_t>(got);
  } while (static_cast<size_t>(got) == blockSize);
  // A close error on the destination is reported as a write failure; the source closes in its
  // destructor.
  if (::close(out.Release()) != 0) result.status = BlockCopyResult::Status::kWriteFailed;
  return result;
}

}  // namespace ombrel::platform
