/*
 * POSIX file helpers that raise std::system_error from errno. WriteFileAtomically fills a mkstemp
 * file beside the target, syncs and closes it, then renames it over the target. ReadWholeFile
 * reads an opened descriptor to its end in 8192-byte chunks.
 */
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace ombrel::platform {
namespace {

[[noreturn]] void ThrowErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

void WriteAll(int fd, const std::string& content, const std::string& path) {
  size_t done = 0;
  while (done < content.size()) {
    ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    // Signal interruptions are retried, and short writes continue where they stopped.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowErrno(path);
    done += static_cast<size_t>(n);
  }
}

}  // namespace

void WriteFileAtomically(const std::string& path, const std::string& content) {
  const std::filesystem::path target(path);
  if (target.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(target.parent_path(), ec);
    if (ec) throw std::system_error(ec, target.parent_path().string());
  }
  std::string temp = path + ".tmp-XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) ThrowErrno(path);
  try {
    WriteAll(fd, content, temp);
    if (::fsync(fd) != 0) ThrowErrno(temp);
    if (::close(fd) != 0) {
      // fd is cleared before throwing so the catch block does not close it twice.
      fd = -1;
      ThrowErrno(temp);
    }
    fd = -1;
    if (::rename(temp.c_str(), path.c_str()) != 0) ThrowErrno(path);
  } catch (...) {
    // On any failure the temporary file is unlinked and the exception rethrown.
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    throw;
  }
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // A missing file is the only open error that does not throw.
    if (errno == ENOENT) return std::nullopt;
    ThrowErrno(path);
  }
  std::string content;
  char buffer[8192];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // close may overwrite errno, so the read's error is saved around it.
      int saved = errno;
      ::close(fd);
      errno = saved;
      ThrowErrno(path);
    }
    if (n == 0) break;
    content.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return content;
}

}  // namespace ombrel::platform
