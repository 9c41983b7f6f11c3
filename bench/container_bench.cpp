// Container against plain files, in the same run: a 64 MiB named file
// written and read back in 1 MiB and in 4 KiB pieces, and 2,000 files of
// 4 KiB created. Prints each time and the ratio plain / container (1.0 means
// as fast as plain files). Usage: bench_container [FOLDER] (default $TMPDIR).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/container/single_file_system.h"
#include "platform/file.h"

namespace {

using ombrel::engine::TVSingleFileSystem;
using ombrel::platform::File;
namespace fs = std::filesystem;

// Times the same work on plain files through platform File and inside a TVSingleFileSystem
// container file. Each pair is printed with the ratio plain / container, so a ratio above 1 means
// the container was faster. Bench holds a 64 MiB buffer of pattern bytes. Sequential writes that
// buffer and then reads it back in fixed pieces, and ManyFiles creates many small files. Each
// timing is the best of five repeats through Seconds. Sequential's read steps open the files its
// write steps left behind, so each write step must run before its read step.
constexpr int64_t kTotal = 64LL << 20;
constexpr int kFiles = 2000;
constexpr int kSmall = 4096;

// (Built piecewise: GCC 12 warns wrongly about "f" + std::to_string at -O2.)
std::string Name(int i) {
  // Gives the names f0, f1 and so on up to f1999, so every small file has a distinct name.
  std::string name = std::to_string(i);
  name.insert(name.begin(), 'f');
  return name;
}

// Each job runs five times, so every timed job must be repeatable: the writes recreate their
// files, and ManyFiles' plain job first deletes its folder.
double Seconds(const std::function<void()>& work) {
  double best = 1e9;
  for (int round = 0; round < 5; ++round) {
    auto start = std::chrono::steady_clock::now();
    work();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

void Report(const char* what, double plain, double container) {
  std::printf("%-34s plain %8.3f s  container %8.3f s  ratio %5.2f\n", what, plain, container, plain / container);
}

class Bench {
 public:
  explicit Bench(fs::path folder) : folder_(std::move(folder)), data_(kTotal) {
    // Each byte comes from its index multiplied by a fixed constant and shifted right by 24 bits,
    // so the buffer holds varying bytes rather than one repeated value.
    for (size_t i = 0; i < data_.size(); ++i) data_[i] = char(i * 2654435761u >> 24);
  }

  void Sequential(int64_t piece, const char* label) {
    std::string plainPath = (folder_ / "plain.bin").string();
    std::string containerPath = (folder_ / "bench.edb").string();
    double plainWrite = Seconds([&] {
      File file;
      file.Open(plainPath, File::Access::ReadWrite, File::Share::DenyWrite, File::Disposition::CreateAlways);
      // kTotal is a multiple of both piece sizes used (1 MiB and 4 KiB), so the last write ends
      // exactly at 64 MiB.
      for (int64_t at = 0; at < kTotal; at += piece) file.WriteAt(&data_[size_t(at)], piece, at);
      // Sync forces the data to disk inside the timed work; the container side likewise ends with
      // its own Flush of the handle.
      file.Sync();
    });
    double containerWrite = Seconds([&] {
      // kModeCreate makes a new container on each repeat; the other constructor arguments are the
      // same in every call in this file.
      TVSingleFileSystem c(containerPath, -1, 8, 4096, "", "", "", false, ombrel::engine::kModeCreate);
      int h = c.FileCreate("big.dat");
      for (int64_t at = 0; at < kTotal; at += piece) c.FileWrite(h, &data_[size_t(at)], piece);
      c.Flush(h);
    });
    std::vector<char> back(static_cast<size_t>(piece));
    double plainRead = Seconds([&] {
      File file;
      file.Open(plainPath, File::Access::Read, File::Share::DenyNone, File::Disposition::OpenExisting);
      for (int64_t at = 0; at < kTotal; at += piece) file.ReadAt(back.data(), piece, at);
    });
    double containerRead = Seconds([&] {
      // The container is reopened read-only, and FileRead takes no offset, so the reads follow on
      // from each other; any short read aborts the program.
      TVSingleFileSystem c(containerPath, -1, 8, 4096, "", "", "", false, ombrel::engine::kModeContainerReadOnly);
      int h = c.FileOpen("big.dat", ombrel::engine::kModeRead);
      for (int64_t at = 0; at < kTotal; at += piece)
        if (c.FileRead(h, back.data(), piece) != piece) std::abort();
    });
    std::string w = std::string("write 64 MiB in ") + label;
    std::string r = std::string("read 64 MiB in ") + label;
    Report(w.c_str(), plainWrite, containerWrite);
    Report(r.c_str(), plainRead, containerRead);
  }

  void ManyFiles() {
    fs::path plainFolder = folder_ / "many";
    std::string containerPath = (folder_ / "many.edb").string();
    double plain = Seconds([&] {
      fs::remove_all(plainFolder);
      fs::create_directory(plainFolder);
      for (int i = 0; i < kFiles; ++i) {
        File file;
        file.Open((plainFolder / Name(i)).string(), File::Access::ReadWrite, File::Share::DenyNone,
                  File::Disposition::CreateAlways);
        // Every small file gets the first 4 KiB of the same buffer.
        file.WriteAt(data_.data(), kSmall, 0);
      }
    });
    double container = Seconds([&] {
      TVSingleFileSystem c(containerPath, -1, 8, 4096, "", "", "", false, ombrel::engine::kModeCreate);
      for (int i = 0; i < kFiles; ++i) {
        int h = c.FileCreate(Name(i));
        c.FileWrite(h, data_.data(), kSmall);
        // Each handle is closed before the next file is created, so only one file is open at a
        // time.
        c.FileClose(h);
      }
    });
    Report("create 2000 files of 4 KiB", plain, container);
  }

 private:
  fs::path folder_;
  std::vector<char> data_;
};

}  // namespace

int main(int argc, char** argv) {
  const char* tmp = std::getenv("TMPDIR");
  fs::path folder = fs::path(argc > 1 ? argv[1] : (tmp ? tmp : "/tmp")) / "ombrel_bench_container";
  fs::remove_all(folder);
  fs::create_directories(folder);
  Bench bench(folder);
  bench.Sequential(1 << 20, "1 MiB pieces");
  bench.Sequential(4096, "4 KiB pieces");
  bench.ManyFiles();
  fs::remove_all(folder);
  return 0;
}
