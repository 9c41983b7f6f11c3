/*
 * Holds a named lock as a shared flock on a lock file in a runtime folder, and tests for holders
 * by trying an exclusive lock. A shared lock never blocks other holders, while any holder makes
 * the exclusive attempt fail. Lock files are created but never deleted.
 */
#include "platform/named_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace ombrel::platform {
namespace {

std::string LockPath(const std::string& name, const std::string& folder) {
  return (folder.empty() ? NamedLock::RuntimeFolder() : folder) + "/" + name + ".lock";
}

}  // namespace

std::string NamedLock::RuntimeFolder() {
  for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
    const char* value = std::getenv(variable);
    // Only absolute paths are accepted; a relative or empty value falls through to the next
    // variable or to /tmp.
    if (value != nullptr && value[0] == '/') return value;
  }
  return "/tmp";
}

NamedLock::NamedLock(const std::string& name, const std::string& folder) {
  // The shared lock fails only while some process holds it exclusively, as IsHeld does for a
  // moment. In that case the object ends up not held rather than waiting.
  fd_ = ::open(LockPath(name, folder).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ >= 0 && ::flock(fd_, LOCK_SH | LOCK_NB) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

NamedLock::~NamedLock() {
  if (fd_ >= 0) ::close(fd_);
}

// Opening read-only creates no file, so a lock never taken reads as not held.
bool NamedLock::IsHeld(const std::string& name, const std::string& folder) {
  int fd = ::open(LockPath(name, folder).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool held = false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Any error other than EWOULDBLOCK counts as not held. On success the exclusive lock is
    // released at once, so the probe leaves no trace.
    held = errno == EWOULDBLOCK;
  } else {
    ::flock(fd, LOCK_UN);
  }
  ::close(fd);
  return held;
}

}  // namespace ombrel::platform
