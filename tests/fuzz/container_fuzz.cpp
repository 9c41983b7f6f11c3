// Opens any byte string as a container file, reads every file in it and
// runs the checker. Engine errors are expected; crashes and sanitizer
// reports are not.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/container/container_check.h"
#include "engine/container/engine_error.h"
#include "engine/container/single_file_system.h"

namespace {

// Made once per process: mkstemp makes a new file and writes a unique suffix over the six X in
// place, the descriptor is closed at once and only the name is kept for every input.
const std::string& ScratchPath() {
  static const std::string path = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp ? tmp : "/tmp") + "/fuzz_container_XXXXXX";
    int fd = mkstemp(pattern.data());
    if (fd >= 0) close(fd);
    return pattern;
  }();
  return path;
}

void ReadEverything(ombrel::engine::TVSingleFileSystem& fs) {
  using namespace ombrel::engine;
  std::vector<uint8_t> buffer(1 << 16);
  TDIRManager& dir = fs.Directory();
  for (int i = 0; i < dir.Count(); ++i) {
    const FileRec& item = dir.ReadItem(i);
    if (item.deleted || item.isFolder) continue;
    int handle = fs.FileOpen(dir.GetPath(i), kModeRead);
    if (handle < 0) continue;
    try {
      // At most 64 rounds of 64 KiB, 4 MiB per file, so a damaged size cannot keep the loop going;
      // an error in one file is swallowed so the remaining entries are still read.
      for (int rounds = 0; rounds < 64 && fs.FileRead(handle, buffer.data(), int64_t(buffer.size())) > 0; ++rounds) {
      }
    } catch (const std::exception&) {
    }
    fs.FileClose(handle);
  }
  TSearchRec record;
  // Walks the matches until FindFirst or FindNext returns nonzero, then releases the search
  // record.
  for (int r = fs.FindFirst("*", 16, record); r == 0; r = fs.FindNext(record)) {
  }
  fs.FindClose(record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = ScratchPath();
  // Each input overwrites the same file; "wb" truncates, so an empty input leaves an empty file.
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  try {
    // The constructor throws on bytes it cannot open; the catch lets the checker still run on
    // them.
    ombrel::engine::TVSingleFileSystem fs(path, -1, 8, 4096, "", "", "", false,
                                          ombrel::engine::kModeContainerReadOnly);
    ReadEverything(fs);
  } catch (const std::exception&) {
  }
  // Runs after fs has left its scope, so the container is no longer held open by it.
  ombrel::engine::CheckContainer(path);
  return 0;
}
