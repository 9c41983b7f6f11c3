/*
 * Keeps a byte-for-byte copy of a file beside it before a repair writes to the file. Keep probes
 * the file's size, checks that the volume can hold twice that, takes the first name from NameFor
 * that does not exist yet, then streams the bytes with CopyBytes and flushes them. Each failure
 * appends one CR LF-ended line to log and returns a result whose kept stays false.
 */
#include "engine/container/damaged_copy.h"

#include <vector>

#include "platform/file.h"
#include "platform/system.h"

namespace ombrel::engine {
namespace {

constexpr char kEol[] = "\r\n";
// 1 MiB. The copy reads and writes one block of this size at a time.
constexpr int64_t kBlock = 1 << 20;

bool CopyBytes(const std::string& from, const std::string& to) {
  using platform::File;
  File source;
  File target;
  if (!source.Open(from, File::Access::Read, File::Share::DenyNone, File::Disposition::OpenExisting)) return false;
  // CreateAlways truncates the target, but Keep only passes names that did not exist.
  if (!target.Open(to, File::Access::ReadWrite, File::Share::DenyNone, File::Disposition::CreateAlways)) return false;
  std::vector<char> block(static_cast<size_t>(kBlock));
  // Each block is written at the same offset it was read from. A file whose size is an exact
  // multiple of kBlock ends with one extra read that returns 0, and that read stops the loop.
  for (int64_t at = 0;; at += kBlock) {
    const int64_t got = source.ReadAt(block.data(), kBlock, at);
    if (got < 0) return false;
    if (got > 0 && target.WriteAt(block.data(), got, at) != got) return false;
    if (got < kBlock) break;
  }
  return target.Sync();
}

}  // namespace

std::string TDamagedCopy::NameFor(const std::string& path, std::time_t when, int n) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  // A dot right after the last slash does not start an extension, so "/d/.cfg" keeps ".cfg" in its
  // stem. A dot before the last slash, as in "/a.b/c", is not an extension either.
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  const std::string stem = hasExtension ? path.substr(0, dot) : path;
  const std::string extension = hasExtension ? path.substr(dot) : std::string();
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string name = stem;
  name.append("-endommage-").append(stamp);
  // For "/d/base.db" with n = 2 this gives "/d/base-endommage-<stamp>-2.db". For n = 1 there is no
  // suffix.
  if (n > 1) name.append("-").append(std::to_string(n));
  return name.append(extension);
}

TDamagedCopy::TResult TDamagedCopy::Keep(const std::string& path, std::string& log) {
  TResult result;
  int64_t size = -1;
  {
    platform::File probe;
    if (probe.Open(path, platform::File::Access::Read, platform::File::Share::DenyNone,
                   platform::File::Disposition::OpenExisting))
      size = probe.Size();
  }
  // A negative size covers both a failed open and a failed Size call.
  if (size < 0) {
    log += "Could not read \"" + path + "\" to keep a copy of it. Nothing was changed." + kEol;
    return result;
  }
  result.spaceNeeded = 2 * size;
  result.spaceFree = platform::System::FreeDiskSpace(path);
  // A spaceFree of -1 (unknown) does not stop the copy; only a known shortfall does.
  if (result.spaceFree >= 0 && result.spaceFree < result.spaceNeeded) {
    log += "Not enough space to keep a copy of the damaged file: " + std::to_string(result.spaceNeeded) +
           " bytes needed with the repair, " + std::to_string(result.spaceFree) + " free. Nothing was changed." +
           kEol;
    return result;
  }
  // One timestamp serves every candidate, so the candidates differ only in their "-n" suffix.
  const std::time_t now = std::time(nullptr);
  std::string name;
  for (int n = 1;; ++n) {
    name = NameFor(path, now, n);
    if (!platform::File::Exists(name)) break;
  }
  if (!CopyBytes(path, name)) {
    platform::File::Delete(name);
    log += "Could not write a copy of the damaged file to \"" + name + "\". Nothing was changed." + kEol;
    return result;
  }
  result.kept = true;
  result.copy = name;
  return result;
}

}  // namespace ombrel::engine
