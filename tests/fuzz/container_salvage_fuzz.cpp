// Salvages any byte string as a damaged container file: the rebuild must
// not crash, and a rebuild that reports success leaves a container that the
// checker finds healthy and whose every file reads.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/container/container_check.h"
#include "engine/container/single_file_system.h"
#include "platform/file.h"

namespace {

using namespace ombrel::engine;

const std::string& ScratchFolder() {
  static const std::string folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp ? tmp : "/tmp") + "/fuzz_salvage_XXXXXX";
    return std::string(mkdtemp(pattern.data()));
  }();
  return folder;
}

void ReadEverything(TVSingleFileSystem& fs) {
  std::vector<uint8_t> buffer(1 << 16);
  TDIRManager& dir = fs.Directory();
  for (int i = 0; i < dir.Count(); ++i) {
    const FileRec& item = dir.ReadItem(i);
    if (item.deleted || item.isFolder) continue;
    const int handle = fs.FileOpen(dir.GetPath(i), kModeRead);
    if (handle < 0) __builtin_trap();  // the rebuild wrote an entry it cannot open
    while (fs.FileRead(handle, buffer.data(), int64_t(buffer.size())) > 0) {
    }
    fs.FileClose(handle);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = ScratchFolder() + "/damaged.edb";
  for (const std::string& name : ombrel::platform::File::ListFiles(ScratchFolder()))
    ombrel::platform::File::Delete(ScratchFolder() + "/" + name);
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  bool rebuilt = false;
  try {
    TVSingleFileSystem damaged(path, -1, 8, 4096, "", "", "", false, kModeSalvage);
    std::string log;
    rebuilt = damaged.SalvageFile(log, false);
    if (rebuilt) ReadEverything(damaged);
  } catch (const std::exception&) {
    return 0;  // no header: nothing to salvage
  }
  if (rebuilt && !CheckContainer(path).problems.empty()) __builtin_trap();
  return 0;
}
