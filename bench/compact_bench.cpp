// CompactDatabase of an agenda database (default 100,000 tasks) against a
// plain copy of the same file, both timed in the same run; prints the ratio.
//
// usage: bench_compact [TASKS] [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <string>

#include "engine/access/field.h"
#include "engine/access/vela_database.h"
#include "engine/access/vela_table.h"
#include "bench_tables.h"

namespace {

using namespace ombrel::engine;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Builds an agenda database of TASKS tasks (default 100,000) in a temporary folder named after the
// process id. Then, for ROUNDS rounds (default 3), it times a plain copy of the file and a
// CompactDatabase of the same file, keeping the best time of each. CreateAgenda must run first,
// since both timings work on the file it leaves. Each round's database object is new and is only
// given a name and a file before compaction. The printed ratio is best compaction / best copy, so
// 1.00 means compacting costs as much as one copy.
void CreateAgenda(const std::string& file, int tasks) {
  TVelaDatabase database;
  database.SetDatabaseName("BASE");
  database.SetDatabaseFileName(file);
  database.Open();
  TVelaTable table;
  table.SetDatabaseName("BASE");
  table.SetTableName("TACHE");
  ombrel::bench::DefineTaskTable(table);
  table.CreateTable();
  table.Open();
  ombrel::bench::PostTasks(table, tasks, 40179, 3650);  // from 1 January 2010
}

// Wall seconds since start, from the steady clock, so a change of the system clock does not alter
// the measurement.
double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

}  // namespace

int main(int argc, char** argv) {
  // The arguments are read with atoi, so an argument that is not a number reads as 0; with ROUNDS
  // 0 both best times stay at 1e9.
  const int tasks = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  const fs::path folder = fs::temp_directory_path() / ("bench_compact_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string file = (folder / "Jours.edb").string();
  CreateAgenda(file, tasks);
  // Both times start far above any real duration, so the first round's measurement always replaces
  // them.
  double best = 1e9, bestCopy = 1e9;
  for (int round = 0; round < rounds; ++round) {
    const auto copyStart = Clock::now();
    // overwrite_existing lets every round after the first replace copy.edb; without it copy_file
    // would throw on the second round.
    fs::copy_file(file, folder / "copy.edb", fs::copy_options::overwrite_existing);
    bestCopy = std::min(bestCopy, Seconds(copyStart));
    TVelaDatabase database;
    database.SetDatabaseName("CMP");
    database.SetDatabaseFileName(file);
    std::string log;
    const auto start = Clock::now();
    // On failure the log filled by CompactDatabase is printed and the run ends with status 1,
    // before the folder is removed.
    if (!database.CompactDatabase(log)) {
      std::fprintf(stderr, "CompactDatabase failed: %s\n", log.c_str());
      return 1;
    }
    best = std::min(best, Seconds(start));
  }
  // The size is read after the last compaction, so it is the compacted file's size, in decimal
  // megabytes.
  std::printf("tasks %d, file %.1f MB\n", tasks, static_cast<double>(fs::file_size(file)) / 1e6);
  std::printf("CompactDatabase %.3f s, plain copy %.3f s, ratio %.2f (best of %d)\n", best, bestCopy,
              best / bestCopy, rounds);
  fs::remove_all(folder);
  return 0;
}
