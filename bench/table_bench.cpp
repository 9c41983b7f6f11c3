// 100,000 agenda-shaped tasks (id, day, time, 40-character text, four
// integers) with an index on (time, text) besides the id index: append all,
// 10,000 look-ups by id, a full scan in (time, text) order, 10,000 updates
// that move records in that index, 10,000 deletes, then the close (ours:
// flush, index file, container closed; SQLite: commit and close). Ours runs
// in a container file (TVSFSPlainFileSystem), as the agenda does; the same
// work runs in SQLite on a file in the same folder, in one transaction, with
// the same two indexes. Each
// phase prints its time ratio (ours / SQLite); then the peak memory of our
// part.
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/container/vsfs_plain_file_system.h"
#include "engine/table/byte_io.h"
#include "engine/table/vela_data_manager.h"
#include "bench_timing.h"

namespace {

using ombrel::bench::Seconds;
using namespace ombrel::engine;

// A fresh folder under TMPDIR (or /tmp), removed with the object.
class ScratchFolder {
 public:
  // mkdtemp replaces the XXXXXX in place and creates the folder; if that fails, the constructor
  // throws before any work starts.
  ScratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/bench_table_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder");
    path_ = pattern;
  }
  // Removes the folder and everything in it, so each engine's files are deleted at the end of
  // their round.
  ~ScratchFolder() { std::filesystem::remove_all(path_); }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The database manager stand-in: one container file.
class ContainerSource : public TTableStoreSource {
 public:
  explicit ContainerSource(const std::string& path) : store_(path, "", false, false, dfmNormal, true) {}
  // Every store number is served by the one container.
  TAbstractPlainFileSystem* GetStoreHandle(int) override { return &store_; }

 private:
  TVSFSPlainFileSystem store_;
};

constexpr int kRecords = 100000;
constexpr int kLookups = 10000;
constexpr int kUpdates = 10000;
constexpr int kDeletes = 10000;

struct Task {
  int32_t day, time;
  std::string text;
  int32_t a, b, c, d;
};

std::vector<Task> MakeTasks() {
  static const char* words[] = {"rendez-vous", "dentiste", "r\xE9union", "courses", "anniversaire", "appeler",
                                "\xE9\x63ole", "m\xE9\x64\x65\x63in", "banque", "garage", "Pierre", "Marie"};
  std::mt19937 random(42);
  std::vector<Task> tasks;
  for (int i = 0; i < kRecords; ++i) {
    Task t;
    // No comment on the day base; time below is in milliseconds in quarter-hour steps, e.g. slot
    // 34 gives 34 * 15 * 60000 = 30,600,000.
    t.day = 733773 + static_cast<int32_t>(random() % 3650);
    t.time = static_cast<int32_t>(random() % 96) * 15 * 60000;
    while (t.text.size() < 40) t.text += std::string(words[random() % 12]) + " ";
    // Words are added until the text reaches at least 40 characters, then it is cut to exactly 40,
    // so the last word may be split.
    t.text.resize(40);
    // a goes to couleur, which both look-ups read back; b, c and d fill the other integer fields.
    t.a = static_cast<int32_t>(random() % 20);
    t.b = static_cast<int32_t>(random() % 2);
    t.c = static_cast<int32_t>(random() % 100);
    t.d = 0;
    tasks.push_back(t);
  }
  return tasks;
}

// ru_maxrss is the process's highest resident size so far, in KiB on Linux. It never decreases, so
// later reads include earlier peaks.
long PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

struct Times {
  double append, lookup, scan, update, remove, close;
};

// --- ours

class Ours {
 public:
  // db_ is declared first, so it is initialised before table_, and db_.get() is valid for both
  // data managers.
  explicit Ours(const std::string& path)
      : db_(std::make_unique<ContainerSource>(path)), table_(std::make_unique<TVelaDataManager>("TACHE", db_.get())) {
    TTableCreateParams params;
    params.fields = {{"id", ftAutoInc, 0, false}, {"quand", ftDate, 0, false}, {"heure", ftTime, 0, false},
                     {"texte", ftString, 40, false}, {"couleur", ftInteger, 0, false},
                     {"alarme", ftInteger, 0, false}, {"termine", ftInteger, 0, false},
                     {"prog_id", ftInteger, 0, false}};
    params.indexes = {{"ind_heure_texte", "heure;texte", "", "", 0}};
    TVelaDataManager creator("TACHE", db_.get());
    // The cache size is set in link_ before CreateTable, which receives the link.
    link_.cacheSize = kRecords;
    creator.CreateTable(params, &link_);
    // The table that creator made is then opened through table_; a non-zero result means the open
    // failed.
    if (table_->ConnectDataset(&link_) != 0) throw std::runtime_error("open failed");
  }
  // Closing in the destructor covers an engine whose Run never reached Close.
  ~Ours() { Close(); }

  // Flushes, saves the index file and closes the table and the container.
  void Close() {
    // Close runs only once, although both Run (as its last phase) and the destructor call it.
    if (table_ == nullptr) return;
    table_->DisconnectDataset(&link_);
    // The table is destroyed before the container it stores into.
    table_.reset();
    db_.reset();
  }

  // Field numbers follow the slots Append fills: 0 is the day, 1 the time, 2 the text, and 3 to 6
  // the four integers.
  void Put(std::vector<char>& rec, int field, const void* value, size_t size) {
    const TRecordLayout& layout = table_->Layout();
    // The whole slot is zeroed first, so a value shorter than the field leaves zeros after it.
    std::memset(rec.data() + layout.fieldOffsets[static_cast<size_t>(field)], 0,
                static_cast<size_t>(table_->Fields()[static_cast<size_t>(field)].size));
    std::memcpy(rec.data() + layout.fieldOffsets[static_cast<size_t>(field)], value, size);
    // Clears the field's bit in the null map: field 5 clears bit 5 of the first byte, and field 9
    // clears bit 1 of the second.
    rec[static_cast<size_t>(layout.nullMapOffset + field / 8)] &= static_cast<char>(~(1 << (field % 8)));
  }

  void Append(const std::vector<Task>& tasks) {
    for (const Task& t : tasks) {
      std::vector<char> rec = table_->NewRecordBuffer();
      Put(rec, 0, &t.day, 4);
      Put(rec, 1, &t.time, 4);
      Put(rec, 2, t.text.c_str(), t.text.size() + 1);
      Put(rec, 3, &t.a, 4);
      Put(rec, 4, &t.b, 4);
      Put(rec, 5, &t.c, 4);
      Put(rec, 6, &t.d, 4);
      table_->qvAppendRecord(rec.data(), 0);
    }
  }

  int32_t FindById(int32_t id) {
    std::vector<char> key = table_->NewRecordBuffer();
    table_bytes::PutInt32(key.data() + table_->Layout().IdOffset(), id);
    // FindKey gives a position in index 0; a position at or past RecordCount means there is no
    // entry there.
    int32_t p = table_->FindKey(0, key.data());
    if (p >= table_->RecordCount()) return -1;
    int32_t r = table_->IndexEntry(0, p);
    // The position is turned into a record number, and that record's id is compared with the id
    // sought, because the position may hold another id. An id already deleted gives -1.
    return table_bytes::GetInt32(table_->GetRecord(r) + table_->Layout().IdOffset()) == id ? r : -1;
  }

  int64_t Lookup(const std::vector<int32_t>& ids) {
    int64_t sum = 0;
    for (int32_t id : ids) {
      int32_t r = FindById(id);
      // fieldOffsets[3] holds t.a, the same value Lite::Lookup reads from column 4, so the two
      // checksums can agree.
      if (r >= 0) sum += table_bytes::GetInt32(table_->GetRecord(r) + table_->Layout().fieldOffsets[3]);
    }
    return sum;
  }

  int64_t Scan() {
    int64_t sum = 0;
    int index = table_->IndexNumber("ind_heure_texte");
    // Positions walk ind_heure_texte in order; the summed time slot matches column 2 in
    // Lite::Scan.
    for (int32_t p = 0; p < table_->RecordCount(); ++p)
      sum += table_bytes::GetInt32(table_->GetRecord(table_->IndexEntry(index, p)) + table_->Layout().fieldOffsets[1]);
    return sum;
  }

  void Update(const std::vector<int32_t>& ids, const std::vector<int32_t>& times) {
    for (size_t i = 0; i < ids.size(); ++i) {
      int32_t r = FindById(ids[i]);
      if (r < 0) continue;
      // The update starts from a copy of the stored record, so only the time changes, and the
      // update moves the record within the time index.
      std::vector<char> rec(table_->GetRecord(r), table_->GetRecord(r) + table_->Layout().recordSize);
      Put(rec, 1, &times[i], 4);
      table_->qvUpdateRecord(rec.data(), 1, r);
    }
  }

  void Delete(const std::vector<int32_t>& ids) {
    for (int32_t id : ids) {
      int32_t r = FindById(id);
      // When an id repeats in deletes, its second search finds nothing and is skipped.
      if (r >= 0) table_->qvDeleteRecord(0, r);
    }
  }

 private:
  std::unique_ptr<ContainerSource> db_;
  TDatasetLink link_;
  std::unique_ptr<TVelaDataManager> table_;
};

// --- SQLite

class Lite {
 public:
  explicit Lite(const std::string& path) {
    sqlite3_open(path.c_str(), &db_);
    Exec("CREATE TABLE tache(id INTEGER PRIMARY KEY, quand INT, heure INT, texte TEXT, couleur INT, alarme INT, "
         "termine INT, prog_id INT)");
    Exec("CREATE INDEX ind_heure_texte ON tache(heure, texte)");
    // All phases run inside this one transaction, so the COMMIT in Close puts its cost in the
    // close phase.
    Exec("BEGIN");
  }
  ~Lite() { Close(); }

  void Close() {
    if (db_ == nullptr) return;
    Exec("COMMIT");
    sqlite3_close(db_);
    db_ = nullptr;
  }
  void Exec(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db_, sql, -1, &s, nullptr);
    return s;
  }

  void Append(const std::vector<Task>& tasks) {
    sqlite3_stmt* s = Prepare("INSERT INTO tache VALUES(NULL, ?, ?, ?, ?, ?, ?, ?)");
    for (const Task& t : tasks) {
      sqlite3_bind_int(s, 1, t.day);
      sqlite3_bind_int(s, 2, t.time);
      // SQLITE_STATIC is used because the text stays in tasks until the step has run.
      sqlite3_bind_text(s, 3, t.text.c_str(), static_cast<int>(t.text.size()), SQLITE_STATIC);
      sqlite3_bind_int(s, 4, t.a);
      sqlite3_bind_int(s, 5, t.b);
      sqlite3_bind_int(s, 6, t.c);
      sqlite3_bind_int(s, 7, t.d);
      sqlite3_step(s);
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
  }

  int64_t Lookup(const std::vector<int32_t>& ids) {
    sqlite3_stmt* s = Prepare("SELECT * FROM tache WHERE id = ?");
    int64_t sum = 0;
    for (int32_t id : ids) {
      sqlite3_bind_int(s, 1, id);
      // Column 4 is couleur, which holds t.a.
      if (sqlite3_step(s) == SQLITE_ROW) sum += sqlite3_column_int(s, 4);
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    return sum;
  }

  int64_t Scan() {
    sqlite3_stmt* s = Prepare("SELECT * FROM tache ORDER BY heure, texte");
    int64_t sum = 0;
    while (sqlite3_step(s) == SQLITE_ROW) sum += sqlite3_column_int(s, 2);
    sqlite3_finalize(s);
    return sum;
  }

  void Update(const std::vector<int32_t>& ids, const std::vector<int32_t>& times) {
    sqlite3_stmt* s = Prepare("UPDATE tache SET heure = ? WHERE id = ?");
    for (size_t i = 0; i < ids.size(); ++i) {
      sqlite3_bind_int(s, 1, times[i]);
      sqlite3_bind_int(s, 2, ids[i]);
      sqlite3_step(s);
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
  }

  void Delete(const std::vector<int32_t>& ids) {
    sqlite3_stmt* s = Prepare("DELETE FROM tache WHERE id = ?");
    for (int32_t id : ids) {
      sqlite3_bind_int(s, 1, id);
      sqlite3_step(s);
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
  }

 private:
  sqlite3* db_ = nullptr;
};

// The phases run in a fixed order, with look-ups and the scan before updates and deletes, so both
// see all 100,000 records. checksum gathers each engine's look-up and scan sums.
template <typename Engine>
Times Run(Engine& engine, const std::vector<Task>& tasks, const std::vector<int32_t>& lookups,
          const std::vector<int32_t>& updates, const std::vector<int32_t>& times,
          const std::vector<int32_t>& deletes, int64_t& checksum) {
  Times t{};
  t.append = Seconds([&] { engine.Append(tasks); });
  t.lookup = Seconds([&] { checksum += engine.Lookup(lookups); });
  t.scan = Seconds([&] { checksum += engine.Scan(); });
  t.update = Seconds([&] { engine.Update(updates, times); });
  t.remove = Seconds([&] { engine.Delete(deletes); });
  t.close = Seconds([&] { engine.Close(); });
  return t;
}

}  // namespace

int main() {
  std::vector<Task> tasks = MakeTasks();
  std::mt19937 random(7);
  std::vector<int32_t> lookups, updates, times, deletes;
  // Ids are drawn from 1 to kRecords, the row ids SQLite gives the inserts in order; a draw may
  // repeat.
  for (int i = 0; i < kLookups; ++i) lookups.push_back(1 + static_cast<int32_t>(random() % kRecords));
  for (int i = 0; i < kUpdates; ++i) {
    updates.push_back(1 + static_cast<int32_t>(random() % kRecords));
    times.push_back(static_cast<int32_t>(random() % 96) * 15 * 60000);
  }
  for (int i = 0; i < kDeletes; ++i) deletes.push_back(1 + static_cast<int32_t>(random() % kRecords));

  // Each engine runs three times, alternating; the best time of each phase
  // counts, so that a busy machine disturbs the ratios less.
  long before = PeakKiB();
  long oursPeak = 0;
  int64_t oursSum = 0, liteSum = 0;
  // Starting far above any real time lets the first round's values always win the minimum.
  Times ours{1e9, 1e9, 1e9, 1e9, 1e9, 1e9}, lite = ours;
  auto best = [](Times& into, const Times& t) {
    into = {std::min(into.append, t.append), std::min(into.lookup, t.lookup), std::min(into.scan, t.scan),
            std::min(into.update, t.update), std::min(into.remove, t.remove), std::min(into.close, t.close)};
  };
  for (int round = 0; round < 3; ++round) {
    {
      ScratchFolder folder;
      // engine is declared after folder, so it is destroyed, and closed, before the folder is
      // removed.
      Ours engine(folder.File("Jours.edb"));
      best(ours, Run(engine, tasks, lookups, updates, times, deletes, oursSum));
    }
    // Read after the first ours round and before any SQLite work, because the peak only grows.
    if (round == 0) oursPeak = PeakKiB();
    {
      ScratchFolder folder;
      Lite engine(folder.File("jours.sqlite"));
      best(lite, Run(engine, tasks, lookups, updates, times, deletes, liteSum));
    }
  }
  std::printf("%-28s %10s %10s %8s\n", "phase", "ours (s)", "SQLite (s)", "ratio");
  auto row = [](const char* name, double a, double b) { std::printf("%-28s %10.4f %10.4f %8.2f\n", name, a, b, a / b); };
  row("append 100,000", ours.append, lite.append);
  row("10,000 look-ups by id", ours.lookup, lite.lookup);
  row("scan in (time, text) order", ours.scan, lite.scan);
  row("10,000 moving updates", ours.update, lite.update);
  row("10,000 deletes", ours.remove, lite.remove);
  row("close (flush / commit)", ours.close, lite.close);
  std::printf("peak memory: %.1f MiB (before the work %.1f MiB; SQLite runs after ours)\n", oursPeak / 1024.0,
              before / 1024.0);
  // Each sum covers three rounds of look-ups and scans, so equal values show that both engines
  // found the same data.
  std::printf("checksums: %lld %lld\n", static_cast<long long>(oursSum), static_cast<long long>(liteSum));
  return 0;
}
