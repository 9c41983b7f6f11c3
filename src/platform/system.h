#pragma once

#include <cstdint>
#include <string>

namespace ombrel::platform {

// Facts about the machine that the storage engine sizes itself by.
class System {
 public:
  // Bytes free for the user on the volume holding path; -1 when unknown.
  static int64_t FreeDiskSpace(const std::string& path);
  // Bytes of physical memory currently available.
  static uint64_t FreePhysicalMemory();
  // Milliseconds from an arbitrary start, never going back.
  static uint64_t TickCount();
  // The volume's file-system family in the names the container's part-size
  // rule knows: "FAT", "FAT32" or "NTFS" (ext4, xfs, btrfs, tmpfs and the
  // like have no practical file-size limit and count as "NTFS").
  static std::string FileSystemName(const std::string& path);
};

}  // namespace ombrel::platform
