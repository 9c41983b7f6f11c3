/*
 * Answers machine queries through POSIX calls. Free disk space and file-system family both go
 * through ExistingAncestor, so a path that does not exist yet is measured on the nearest folder
 * that does. Memory comes from sysconf and ticks from the monotonic clock.
 */
#include "platform/system.h"

#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>

namespace ombrel::platform {
namespace {

constexpr long kMsdosSuperMagic = 0x4d44;  // vfat and msdos share this magic

// statfs needs an existing path: walk up to the nearest existing folder.
std::string ExistingAncestor(const std::string& path) {
  std::filesystem::path p = path.empty() ? "." : path;
  std::error_code ec;
  while (!p.empty() && !std::filesystem::exists(p, ec)) {
    auto parent = p.parent_path();
    // The root's parent_path is the root itself, so the loop stops there.
    if (parent == p) break;
    p = parent;
  }
  // A relative path whose parents run out falls back to ".".
  return p.empty() ? "." : p.string();
}

}  // namespace

int64_t System::FreeDiskSpace(const std::string& path) {
  struct statvfs info {};
  if (::statvfs(ExistingAncestor(path).c_str(), &info) != 0) return -1;
  // f_bavail counts blocks available to unprivileged users, and f_frsize is the block unit it is
  // counted in.
  return static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
}

uint64_t System::FreePhysicalMemory() {
  long pages = ::sysconf(_SC_AVPHYS_PAGES);
  long pageSize = ::sysconf(_SC_PAGESIZE);
  // sysconf returns -1 when it cannot tell, which becomes 0.
  if (pages < 0 || pageSize < 0) return 0;
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

uint64_t System::TickCount() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

std::string System::FileSystemName(const std::string& path) {
  struct statfs info {};
  // A failed query is reported like any file system without a file-size limit.
  if (::statfs(ExistingAncestor(path).c_str(), &info) != 0) return "NTFS";
  if (static_cast<long>(info.f_type) == kMsdosSuperMagic) return "FAT32";
  return "NTFS";
}

}  // namespace ombrel::platform
