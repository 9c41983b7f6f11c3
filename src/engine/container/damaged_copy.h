#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace ombrel::engine {

// The byte copy of a damaged database file that a repair keeps beside it
// before it writes to the file, so that nothing the repair drops is gone.
class TDamagedCopy {
 public:
  struct TResult {
    bool kept = false;
    std::string copy;          // the copy's path when kept
    int64_t spaceNeeded = 0;   // bytes the copy and the repair need
    int64_t spaceFree = -1;    // bytes free on the volume (-1: unknown)
  };

  // Copies the file at path to a free name beside it (NameFor, from now on
  // n = 1, 2, ...) and flushes the copy to disk; a file that exists is never
  // replaced. Not kept, with the reason appended to log (CR LF ends), when
  // the volume cannot hold the copy besides the rebuilt file a repair then
  // writes (twice the file's size), or when the copy cannot be written (a
  // partial copy is removed again).
  static TResult Keep(const std::string& path, std::string& log);

  // "<folder>/<name>-endommage-YYYYMMDD-HHMMSS<.ext>" at local time when, with
  // "-n" before the extension from n = 2 on.
  static std::string NameFor(const std::string& path, std::time_t when, int n);
};

}  // namespace ombrel::engine
