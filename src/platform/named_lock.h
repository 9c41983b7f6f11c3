#pragma once

#include <string>

namespace ombrel::platform {

// A named object that exists while some process holds it, standing for a
// named mutex created "not owned": holding it never blocks anyone, and
// another process can ask whether it is held. Realised as a lock file
// "<name>.lock" with a shared advisory lock (flock).
class NamedLock {
 public:
  // Creates or opens the lock named name in folder (RuntimeFolder() when
  // empty) and holds it for the object's life. Never waits and never throws:
  // when the file cannot be created, held() is false.
  explicit NamedLock(const std::string& name, const std::string& folder = {});
  ~NamedLock();
  NamedLock(const NamedLock&) = delete;
  NamedLock& operator=(const NamedLock&) = delete;

  bool held() const { return fd_ >= 0; }

  // True while any process (this one included) holds the lock name.
  static bool IsHeld(const std::string& name, const std::string& folder = {});
  // $XDG_RUNTIME_DIR, else $TMPDIR, else /tmp.
  static std::string RuntimeFolder();

 private:
  int fd_ = -1;  // open lock file, holding a shared flock
};

}  // namespace ombrel::platform
