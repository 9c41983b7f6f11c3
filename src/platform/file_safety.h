#pragma once

#include <string>

namespace ombrel::platform {

// True when both paths name one existing file, whatever the form of the
// names: symbolic links, "." and "..", hard links, and names that differ
// only in letter case on a file system that ignores it all compare equal
// (the device and the file number are compared). False when either path
// names nothing.
bool SameFile(const std::string& first, const std::string& second);

// Flushes a file's data to the disk; false when it cannot be opened or
// flushed.
bool SyncFile(const std::string& path);
// Flushes a folder's entries (the renames made in it) to the disk; false
// when it cannot be opened or flushed.
bool SyncFolder(const std::string& path);

}  // namespace ombrel::platform
