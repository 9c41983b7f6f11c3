#pragma once

#include <cstdint>
#include <string>

namespace ombrel::test {

// A real, small file system for tests that need a disk that fills up: a
// tmpfs of `bytes` mounted on `folder` in a mount namespace of this process
// alone (nothing outside the process sees it, and it goes with the
// process). Mounting needs the right to make mounts (root, or a user
// namespace that allows them); without it Mounted() is false and Why() says
// what failed, for the test to skip.
class SmallDisk {
 public:
  SmallDisk(const std::string& folder, int64_t bytes);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }
  // Fills the disk with a file named `name` until `leave` bytes or fewer
  // stay free; Free() after deleting it gives them back.
  void Fill(const std::string& name, int64_t leave);
  int64_t Free() const;

 private:
  std::string folder_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace ombrel::test
