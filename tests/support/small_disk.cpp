/*
 * Mounts a size-limited tmpfs on a test folder inside a private mount namespace, and records in
 * why_ the step that failed if mounting cannot be done. Free reads the space left through statvfs.
 * Fill appends blocks of bytes to a file until Free drops to the requested limit. The destructor
 * detaches the mount only if it was made.
 */
#include "support/small_disk.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

namespace ombrel::test {

SmallDisk::SmallDisk(const std::string& folder, int64_t bytes) : folder_(folder) {
  // Gives this process its own copy of the mount table. Without it, the tmpfs would appear on the
  // host.
  if (::unshare(CLONE_NEWNS) != 0) {
    why_ = std::string("no mount namespace of its own (unshare: ") + std::strerror(errno) + ")";
    return;
  }
  // Mounts made here must not travel back to the namespace this one copied.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    why_ = std::string("mounts cannot be made private (") + std::strerror(errno) + ")";
    return;
  }
  // The size caps the whole file system. mode=0700 keeps its root folder to the owner.
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
  if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    why_ = std::string("no tmpfs can be mounted (") + std::strerror(errno) + ")";
    return;
  }
  mounted_ = true;
}

SmallDisk::~SmallDisk() {
  // MNT_DETACH unmounts even if files below the folder are still open.
  if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
}

int64_t SmallDisk::Free() const {
  struct statvfs info {};
  if (::statvfs(folder_.c_str(), &info) != 0) return -1;
  // f_bavail counts blocks free to an unprivileged user. Multiplied by the block size it gives
  // bytes, and -1 means statvfs failed.
  return static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
}

void SmallDisk::Fill(const std::string& name, int64_t leave) {
  std::ofstream filler(folder_ + "/" + name, std::ios::binary | std::ios::app);
  const std::vector<char> block(4096, 'f');
  // Free is checked before each 4096-byte block, so the loop can end up to a block below leave.
  // For example, with leave 10000 and 12288 free, one block is written and the loop stops at 8192.
  // A failed write or flush, as on a full disk, also ends the loop.
  while (Free() > leave && filler.write(block.data(), std::streamsize(block.size())) && filler.flush()) {
  }
}

}  // namespace ombrel::test
