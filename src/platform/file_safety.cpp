/*
 * Path helpers for durable updates: SameFile compares the device and file numbers that stat gives,
 * while SyncFile and SyncFolder open the path read-only and fsync it.
 */
#include "platform/file_safety.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ombrel::platform {
namespace {

bool SyncPath(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | flags);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  // The descriptor is always closed; a failed fsync or a failed close gives false.
  return ::close(fd) == 0 && synced;
}

}  // namespace

bool SameFile(const std::string& first, const std::string& second) {
  struct stat a {};
  struct stat b {};
  if (::stat(first.c_str(), &a) != 0 || ::stat(second.c_str(), &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool SyncFile(const std::string& path) { return SyncPath(path, 0); }

bool SyncFolder(const std::string& path) { return SyncPath(path, O_DIRECTORY); }

}  // namespace ombrel::platform
