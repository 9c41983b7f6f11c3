#pragma once

#include <optional>
#include <string>

namespace ombrel::platform {

// Replaces the file at path by content in one step: the bytes go to a
// temporary file beside it, are flushed to disk, and the temporary file is
// renamed over path. Missing parent folders are created. A reader sees the
// old or the new file, never a mix. Throws std::system_error on failure
// (the old file is then left as it was).
void WriteFileAtomically(const std::string& path, const std::string& content);

// The whole file; nothing when it does not exist. Throws std::system_error
// when it exists but cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

}  // namespace ombrel::platform
