// Corruption campaign: builds an agenda Jours.edb, makes damaged copies and
// treats each one as the agenda's start-up does: open the database and its
// cursors and read every record; when that fails, the agenda's salvage
// (AgendaSalvage) and a second opening. Each copy runs in a child process so
// that a crash is counted, not fatal.
//
// Damage modes:
//   mixed       a few flipped bytes anywhere, a zeroed page, or a truncation
//               (a third each)
//   tache-page  one data page of TACHE.dat, zeroed or with a few flipped
//               bytes (half each)
//
// A task survives when a task with all its fields as created is in the
// agenda afterwards (each counted once); a task present with other values is
// "altered". "In the file" counts the tasks whose record bytes the damage did
// not touch: no repair can give back more.
//
// usage: bench_corruption FOLDER COPIES [SEED] [TASKS] [MODE]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "agenda/agenda_database.h"
#include "agenda/cursor_agenda.h"
#include "agenda/agenda_salvage.h"
#include "campaign_support.h"
#include "engine/container/page_file_manager.h"
#include "engine/container/single_file_system.h"
#include "engine/container/vsfs_abstract_file.h"
#include "engine/table/vela_data_manager.h"

namespace {

using namespace ombrel::campaign;
using ombrel::agenda::AgendaDatabase;
using ombrel::agenda::AgendaSalvage;
namespace fs = std::filesystem;

// Bytes before page 0 of the container file: page p starts at kPartHeader + p * pageSize. For
// example, page 3 of 4096-byte pages starts at 280 + 12288 = 12568.
constexpr int64_t kPartHeader = 280;

// Written by the child into CaseReport and read back by the parent, which counts each value
// separately.
enum Outcome : int { kOpened = 0, kRepaired = 1, kNotRecovered = 2 };

// What a child reports of one damaged copy.
struct CaseReport {
  // CaseReport crosses the pipe as raw bytes (write and read of sizeof), so its fields stay plain
  // ints.
  int outcome = kNotRecovered;
  // 1 when the page-file manager could open the damaged copy read-only before any repair.
  int headerSurvived = 0;
  int intact = 0;
  int altered = 0;
};

// Where the records of TACHE.dat lie in the base file, to tell which tasks a
// damage touches.
class TaskPlacement {
 public:
  // Opens the base read-only as a container to learn the page size and the physical pages of
  // TACHE.dat, in stream order. It then opens the base as a database to learn where the records
  // start in that stream, their size and their count.
  explicit TaskPlacement(const std::string& base) {
    TVSingleFileSystem container(base, -1, 8, 4096, {}, {}, {}, false, kModeContainerReadOnly);
    pageSize_ = container.PageSize();
    // The first 32 bytes of each page are its header, so each page carries pageSize - 32 bytes of
    // the stream.
    dataSize_ = pageSize_ - 32;
    const int entry = container.Directory().Find("TACHE.dat");
    // pages_[k] is the physical page that holds the k-th chunk of dataSize_ bytes of TACHE.dat.
    pages_ = container.PageMaps().GetMaps(container.Directory().ReadItem(entry)).dataPages;
    TVelaDatabase database;
    database.SetDatabaseName("PLACE");
    database.SetDatabaseFileName(base);
    database.Open();
    TVelaTable table;
    table.SetDatabaseName("PLACE");
    table.SetTableName("TACHE");
    table.Open();
    dataStart_ = table.DataManager()->Layout().dataStart;
    recordSize_ = table.DataManager()->Layout().recordSize;
    records_ = table.DataManager()->RecordCount();
  }

  const std::vector<int32_t>& Pages() const { return pages_; }
  int PageSize() const { return pageSize_; }

  // Record numbers (= task numbers: the base has no deletions) with a data
  // byte in the physical range [from, to) of the file (page headers are not
  // record bytes).
  void Touched(int64_t from, int64_t to, std::set<int>& records) const {
    for (size_t k = 0; k < pages_.size(); ++k) {
      // Maps the physical range into stream offsets for chunk k. For example, with 4096-byte pages
      // and pages_[0] = 5, data starts at 280 + 5 * 4096 + 32 = 20792, so a byte at 20800 gives lo
      // 8 and hi 9.
      const int64_t dataStart = kPartHeader + int64_t(pages_[k]) * pageSize_ + 32;
      const int64_t lo = std::max(from, dataStart) - dataStart + int64_t(k) * dataSize_;
      const int64_t hi = std::min(to, dataStart + dataSize_) - dataStart + int64_t(k) * dataSize_;
      // The range misses this page's data area, including a range that lies only in its header.
      if (lo >= hi) continue;
      // The scan starts at the record holding lo, clamped to 0 when lo is before dataStart_. For
      // example, with dataStart_ 64 and recordSize_ 100, lo 200 starts at record 1, which spans
      // 164 to 264 and is inserted. Bytes before dataStart_ reach no record, because the loop
      // needs dataStart_ < hi.
      for (int64_t r = std::max<int64_t>(0, (lo - dataStart_) / recordSize_);
           r < records_ && dataStart_ + r * recordSize_ < hi; ++r)
        if (dataStart_ + (r + 1) * recordSize_ > lo) records.insert(static_cast<int>(r));
    }
  }

 private:
  int pageSize_ = 0;
  int dataSize_ = 0;
  std::vector<int32_t> pages_;
  int64_t dataStart_ = 0;
  int64_t recordSize_ = 0;
  int records_ = 0;
};

struct Damage {
  // Indexes the mode's list of kind names in main and its per-kind tallies.
  int kind = 0;
  // Its size is subtracted from the task count to give the tasks untouched by the damage.
  std::set<int> touched;  // task numbers whose bytes changed
};

void FlipBytes(std::fstream& stream, int64_t from, int64_t length, std::mt19937& random, const TaskPlacement& place,
               Damage& damage) {
  // Changes 1 to 16 bytes, each XORed with a value from 1 to 255, so the chosen byte differs from
  // what it held.
  const int count = 1 + static_cast<int>(random() % 16);
  for (int i = 0; i < count; ++i) {
    // length must be positive, or the modulo divides by zero.
    const int64_t at = from + static_cast<int64_t>(random() % static_cast<uint64_t>(length));
    stream.seekg(at);
    char byte = 0;
    stream.get(byte);
    stream.seekp(at);
    stream.put(static_cast<char>(byte ^ static_cast<char>(1 + random() % 255)));
    place.Touched(at, at + 1, damage.touched);
  }
}

void ZeroPage(std::fstream& stream, int64_t at, int64_t size, const TaskPlacement& place, Damage& damage) {
  const std::string zeros(static_cast<size_t>(place.PageSize()), '\0');
  stream.seekp(at);
  // Clamped to the file's end so that zeroing a short last page does not lengthen the file.
  const int64_t length = std::min<int64_t>(place.PageSize(), size - at);
  stream.write(zeros.data(), static_cast<std::streamsize>(length));
  place.Touched(at, at + length, damage.touched);
}

Damage DamageMixed(const std::string& file, std::mt19937& random, const TaskPlacement& place) {
  Damage damage;
  const auto size = static_cast<int64_t>(fs::file_size(file));
  std::fstream stream(file, std::ios::binary | std::ios::in | std::ios::out);
  // 0, 1 and 2 each have one chance in three and match the names "flipped bytes", "zeroed page"
  // and "truncated".
  damage.kind = static_cast<int>(random() % 3);
  if (damage.kind == 0) {
    FlipBytes(stream, 0, size, random, place, damage);
  } else if (damage.kind == 1) {
    // Counts whole pages after the header, with at least 1 so the modulo below never divides by
    // zero for a file smaller than a page.
    const int64_t pages = std::max<int64_t>(1, (size - kPartHeader) / place.PageSize());
    const int64_t at = kPartHeader + static_cast<int64_t>(random() % static_cast<uint64_t>(pages)) * place.PageSize();
    ZeroPage(stream, at, size, place, damage);
  } else {
    // The stream is closed before resize_file truncates the file.
    stream.close();
    const auto cut = static_cast<int64_t>(random() % static_cast<uint64_t>(size));
    fs::resize_file(file, static_cast<uint64_t>(cut));
    // Everything from cut to the old end is gone, so every record with a byte there counts as
    // touched.
    place.Touched(cut, size, damage.touched);
  }
  return damage;
}

Damage DamageTachePage(const std::string& file, std::mt19937& random, const TaskPlacement& place) {
  Damage damage;
  const auto size = static_cast<int64_t>(fs::file_size(file));
  std::fstream stream(file, std::ios::binary | std::ios::in | std::ios::out);
  // One of TACHE.dat's pages, chosen uniformly, and its physical offset.
  const int32_t page = place.Pages()[random() % place.Pages().size()];
  const int64_t at = kPartHeader + int64_t(page) * place.PageSize();
  damage.kind = static_cast<int>(random() % 2);
  if (damage.kind == 0) {
    FlipBytes(stream, at, place.PageSize(), random, place, damage);
  } else {
    ZeroPage(stream, at, size, place, damage);
  }
  return damage;
}

// True only when the container's page-file manager opens and closes the file read-only without
// raising.
bool HeaderReads(const std::string& file) {
  try {
    TPageFileManager pages(false);
    pages.Open(file, kModeContainerReadOnly);
    pages.Close();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The agenda's opening: database, the four cursors, every record read.
bool OpenAgenda(AgendaDatabase& database) {
  // The same steps as the agenda's start-up. On failure the database is closed, so that salvage
  // and the second OpenAgenda start from a closed state.
  try {
    database.DataBase().Open();
    database.OpenTables();
    database.ReadEveryRecord();
    return true;
  } catch (const std::exception& error) {
    if (std::getenv("CAMPAIGN_VERBOSE") != nullptr) std::fprintf(stderr, "  open: %s\n", error.what());
    database.Close();
    return false;
  }
}

// Counts the tasks that are exactly as created, and the others (after the
// start-up compaction: every task left that is not one of those).
void CountTasks(AgendaDatabase& database, int taskCount, CaseReport& report) {
  // Keeps a task that appears twice from being counted intact twice.
  std::vector<bool> seen(static_cast<size_t>(taskCount), false);
  ombrel::agenda::CursorAgenda store(database);
  // Only days of the campaign's year are visited, so a task whose date no longer falls in it is
  // not found.
  for (int d = 0; d < kDays; ++d) {
    for (const ombrel::agenda::TaskRow& row : store.TasksOf(kFirstDay + d)) {
      // Reads the task number from the last word of the text: "Tâche numéro 42" gives 42. Text
      // that does not parse gives 0, and then it matches only if it equals task 0's text.
      const int i = row.texte.section(u' ', -1).toInt();
      if (i < 0 || i >= taskCount || seen[static_cast<size_t>(i)]) continue;
      ombrel::agenda::TaskRow expected = CampaignTask(i);
      // CampaignTask leaves prog_id 0, and the created task's series is its own id, i + 1.
      expected.prog_id = i + 1;
      if (row.texte == expected.texte && row.quand == expected.quand && row.heure == expected.heure &&
          row.couleur == expected.couleur && row.alarme == expected.alarme && row.termine == expected.termine &&
          row.prog_id == expected.prog_id) {
        seen[static_cast<size_t>(i)] = true;
        ++report.intact;
      }
    }
  }
  // Every record left in the table that was not counted intact is counted as altered.
  report.altered = database.tableTacheAlarmeBis().RecordCount() - report.intact;
}

CaseReport RunCase(const std::string& file, int taskCount) {
  CaseReport report;
  report.headerSurvived = HeaderReads(file) ? 1 : 0;
  AgendaDatabase database;
  database.DataBase().SetDatabaseFileName(file);
  if (OpenAgenda(database)) {
    report.outcome = kOpened;
  } else {
    // Runs only when the first opening failed. kNotAnAgenda, or a second failed opening, leaves
    // the outcome at kNotRecovered with no tasks counted.
    const AgendaSalvage::Outcome salvage = AgendaSalvage::Run(database.DataBase());
    if (std::getenv("CAMPAIGN_VERBOSE") != nullptr) std::fprintf(stderr, "  salvage: %s\n", salvage.log.c_str());
    if (salvage.result == AgendaSalvage::Result::kNotAnAgenda) return report;
    if (!OpenAgenda(database)) return report;
    report.outcome = kRepaired;
  }
  database.CompactBlankTasks();  // the start-up removes blank tasks: zero-filled records among them
  CountTasks(database, taskCount, report);
  return report;
}

// One tally per damage kind plus one for all copies. Task totals add up only over copies whose
// child finished, and averages divide by that number.
struct Tally {
  int copies = 0, opened = 0, repaired = 0, lost = 0, lostWithHeader = 0, withHeader = 0, crashed = 0;
  int64_t intact = 0, altered = 0, inFile = 0;

  void Print(const char* name, int taskCount) const {
    const int finished = copies - crashed;
    // With no finished copy the average is 0 rather than a division by zero.
    auto average = [&](int64_t total) { return finished > 0 ? static_cast<double>(total) / finished : 0.0; };
    std::printf("%-22s %5d copies: opened as is %4d, repaired %4d, not recovered %3d (%d of them with a sound "
                "container header, which %d copies kept), crashes %d\n",
                name, copies, opened, repaired, lost, lostWithHeader, withHeader, crashed);
    std::printf("%-22s tasks surviving on average %7.1f of %d (%.1f %%), altered %.1f, untouched by the damage %.1f\n", "",
                average(intact), taskCount, 100.0 * average(intact) / taskCount, average(altered), average(inFile));
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s FOLDER COPIES [SEED] [TASKS] [mixed|tache-page]\n", argv[0]);
    return 2;
  }
  const fs::path folder = argv[1];
  const int copies = std::atoi(argv[2]);
  // Without the optional arguments the run uses seed 1, 5000 tasks and the mixed mode.
  const unsigned seed = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 1u;
  const int taskCount = argc > 4 ? std::atoi(argv[4]) : 5000;
  const std::string mode = argc > 5 ? argv[5] : "mixed";
  if (mode != "mixed" && mode != "tache-page") {
    std::fprintf(stderr, "unknown mode '%s'\n", mode.c_str());
    return 2;
  }
  fs::create_directories(folder);
  const std::string base = (folder / "base.edb").string();
  // Removes an earlier base so CreateDatabase starts from no file.
  fs::remove(base);
  CreateAgenda(base, taskCount);
  // Worked out once on the undamaged base, since every copy starts as a byte copy of it.
  const TaskPlacement place(base);
  const std::vector<const char*> kinds =
      mode == "mixed" ? std::vector<const char*>{"flipped bytes", "zeroed page", "truncated"}
                      : std::vector<const char*>{"TACHE page flipped", "TACHE page zeroed"};
  std::vector<Tally> byKind(kinds.size());
  Tally all;
  std::mt19937 random(seed);
  for (int i = 0; i < copies; ++i) {
    const std::string copy = (folder / "Jours.edb").string();
    // Removes everything but the base and the kept crash_ files, so the previous copy and any
    // files its child left do not carry over. copy_file without options also fails when the target
    // exists.
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().filename() != "base.edb" && entry.path().filename().string().rfind("crash_", 0) != 0)
        fs::remove(entry.path());
    fs::copy_file(base, copy);
    // One generator seeded once drives every copy, so the same seed repeats the same sequence of
    // damages.
    const Damage damage = mode == "mixed" ? DamageMixed(copy, random, place) : DamageTachePage(copy, random, place);
    int fds[2];
    if (pipe(fds) != 0) return 1;
    // The child opens, salvages and counts, so a crash ends only the child.
    const pid_t child = fork();
    if (child == 0) {
      close(fds[0]);
      const CaseReport report = RunCase(copy, taskCount);
      // _exit leaves the child without running the parent's cleanup. Status 3 means the report was
      // not written whole.
      _exit(write(fds[1], &report, sizeof report) == sizeof report ? 0 : 3);
    }
    close(fds[1]);
    CaseReport report;
    // A child that died before writing leaves a short read, so got is false.
    const bool got = read(fds[0], &report, sizeof report) == sizeof report;
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Each copy is counted twice: in the all tally and in its kind's tally.
    for (Tally* tally : {&all, &byKind[static_cast<size_t>(damage.kind)]}) {
      ++tally->copies;
      // A copy counts as crashed when the child was killed, exited non-zero, or sent no full
      // report.
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !got) {
        ++tally->crashed;
        continue;
      }
      tally->withHeader += report.headerSurvived;
      if (report.outcome == kOpened) ++tally->opened;
      if (report.outcome == kRepaired) ++tally->repaired;
      if (report.outcome == kNotRecovered) {
        ++tally->lost;
        tally->lostWithHeader += report.headerSurvived;
      }
      tally->intact += report.intact;
      tally->altered += report.altered;
      tally->inFile += taskCount - static_cast<int64_t>(damage.touched.size());
    }
    if (std::getenv("CAMPAIGN_VERBOSE") != nullptr)
      std::fprintf(stderr, "copy %d: %s, outcome %d, header %d, intact %d, altered %d, untouched %d\n", i,
                   kinds[static_cast<size_t>(damage.kind)], report.outcome, report.headerSurvived, report.intact,
                   report.altered, taskCount - static_cast<int>(damage.touched.size()));
    // A copy whose child was killed or sent no report is kept as crash_<i>.edb, which the clean-up
    // above spares.
    if (!WIFEXITED(status) || !got)
      fs::copy_file(copy, folder / ("crash_" + std::to_string(i) + ".edb"), fs::copy_options::overwrite_existing);
  }
  std::printf("mode %s, seed %u, %d tasks\n", mode.c_str(), seed, taskCount);
  for (size_t k = 0; k < kinds.size(); ++k) byKind[k].Print(kinds[k], taskCount);
  all.Print("all", taskCount);
  if (mode == "tache-page") {
    for (size_t k = 0; k < kinds.size(); ++k) {
      const Tally& t = byKind[k];
      const int finished = t.copies - t.crashed;
      if (finished > 0)
        std::printf("%-22s tasks lost per damaged page %.1f (touched by the damage %.1f)\n", kinds[k],
                    taskCount - static_cast<double>(t.intact) / finished,
                    taskCount - static_cast<double>(t.inFile) / finished);
    }
  }
  // The exit status is 1 when any child crashed.
  return all.crashed == 0 ? 0 : 1;
}
