// 100,000 agenda-shaped tasks in a real Jours.edb, the cursor on an index
// on "heure" (so that "quand" is not the cursor's order). Two ratios, each
// against SQLite on a file in the same folder:
//  (a) 2,000 Locate on "prog_id;quand" (prog_id has no index, quand has
//      one) reading "texte", against SELECT texte ... WHERE prog_id = ? AND
//      quand = ? with an index on quand;
//  (b) a day master (one record per day) moved over every day of the year,
//      the linked detail cursor walked each time reading "id", against
//      SELECT id ... WHERE quand = ? per day.
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_tables.h"
#include "engine/access/data_source.h"
#include "engine/access/date_codec.h"
#include "engine/access/vela_database.h"
#include "engine/access/vela_table.h"
#include "engine/table/vela_data_manager.h"
#include "bench_timing.h"
#include "bench_sqlite.h"

namespace {

using ombrel::bench::Best;
using ombrel::bench::Seconds;
using ombrel::bench::Check;
using namespace ombrel::engine;

// Task days are drawn from kDays consecutive days starting at kFirstDay, so every task matches
// exactly one JOUR record in part (b).
constexpr int kRecords = 100000;
constexpr int kLookups = 2000;
constexpr double kFirstDay = 40179;  // 1 January 2010
constexpr int kDays = 365;

// day is a whole day number; hour is a fraction of a day in quarter-hour steps, from 0 to 95/96.
struct Task {
  double day;
  double hour;
};

// Each record gets four values through put: the date, the date plus the time, a numbered text with
// its terminator, and the series number i + 1. The SQLite side stores that same number in prog_id,
// so a pick finds the same record on both sides.
void FillTasks(TVelaTable& table, const std::vector<Task>& tasks) {
  ombrel::bench::AppendStoredRecords(*table.DataManager(), tasks.size(), [&](size_t i, auto&& put) {
    const double quand = DateCodec::ToDateTimeField(tasks[i].day);
    const double heure = DateCodec::ToDateTimeField(tasks[i].day + tasks[i].hour);
    const std::string text = "tâche " + std::to_string(i);
    const auto series = static_cast<int32_t>(i + 1);
    put(0, &quand, 8);
    put(1, &heure, 8);
    put(2, text.c_str(), text.size() + 1);
    put(6, &series, 4);
  });
}

// Builds the same tasks in SQLite with an index on quand only, so its look-up in (a) also filters
// prog_id without an index.
sqlite3* ReferenceDatabase(const std::filesystem::path& file, const std::vector<Task>& tasks) {
  sqlite3* db = nullptr;
  Check(sqlite3_open(file.string().c_str(), &db), db);
  Check(sqlite3_exec(db,
                     "CREATE TABLE tache (id INTEGER PRIMARY KEY, quand REAL, heure REAL, texte TEXT, prog_id INT);"
                     " CREATE INDEX ind_quand ON tache(quand);",
                     nullptr, nullptr, nullptr),
        db);
  sqlite3_stmt* insert = nullptr;
  Check(sqlite3_prepare_v2(db, "INSERT INTO tache VALUES (NULL, ?, ?, ?, ?)", -1, &insert, nullptr), db);
  // One transaction covers all 100,000 inserts; without it each insert would commit on its own.
  Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
  for (size_t i = 0; i < tasks.size(); ++i) {
    sqlite3_bind_double(insert, 1, tasks[i].day);
    sqlite3_bind_double(insert, 2, tasks[i].day + tasks[i].hour);
    const std::string text = "tâche " + std::to_string(i);
    // SQLITE_TRANSIENT makes SQLite copy the text, because text is destroyed at the end of each
    // iteration.
    sqlite3_bind_text(insert, 3, text.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 4, static_cast<int>(i + 1));
    Check(sqlite3_step(insert), db);
    sqlite3_reset(insert);
  }
  Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
  sqlite3_finalize(insert);
  return db;
}

}  // namespace

int main() {
  // The process id keeps concurrent runs from sharing a folder.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("ombrel_locate_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  // With this fixed seed, every run builds the same tasks and then draws the same picks from this
  // generator.
  std::mt19937 random(11);
  std::vector<Task> tasks(kRecords);
  for (Task& task : tasks)
    task = {kFirstDay + static_cast<double>(random() % kDays), static_cast<double>(random() % 96) / 96.0};
  {
    TVelaDatabase database;
    database.SetDatabaseName("CLD");
    database.SetDatabaseFileName((folder / "Jours.edb").string());
    database.Open();
    TVelaTable creator;
    creator.SetDatabaseName("CLD");
    creator.SetTableName("TACHE");
    ombrel::bench::DefineTaskTable(creator);
    // ind_quand on TACHE serves the master-detail link of part (b). JOUR gets only the quand field
    // and its own index on it.
    creator.CreateIndexDefs.push_back({"ind_quand", "quand", "", "", 0});
    creator.CreateTable();
    creator.SetTableName("JOUR");
    creator.FieldDefs().Clear();
    creator.FieldDefs().Add("quand", ftDateTime);
    creator.CreateIndexDefs = {{"ind_quand", "quand", "", "", 0}};
    creator.CreateTable();

    TVelaTable table;
    table.SetDatabaseName("CLD");
    table.SetTableName("TACHE");
    table.CacheSize = kRecords;
    table.Open();
    FillTasks(table, tasks);
    // With the cursor ordered by the time index, Locate on prog_id;quand cannot follow the
    // cursor's order.
    table.SetIndexName("ind_heure_texte");
    sqlite3* db = ReferenceDatabase(folder / "reference.db", tasks);

    // (a) Locate on two fields, the indexed one the more selective.
    std::vector<int32_t> picks(kLookups);
    for (int32_t& pick : picks) pick = static_cast<int32_t>(random() % kRecords);
    size_t cursorLength = 0, sqliteLength = 0;
    const double cursorLocate = Best(3, [&] {
      // The total is reset inside the timed body, so it comes from a single pass, whichever pass
      // Best keeps.
      cursorLength = 0;
      for (int32_t i : picks) {
        const std::vector<TVariant> key = {i + 1, TDateValue{tasks[static_cast<size_t>(i)].day}};
        // Each prog_id value is unique, so each pick matches one record. The summed text lengths
        // are checked against SQLite's below.
        if (table.Locate("prog_id;quand", key, 0)) cursorLength += table.FieldByName("texte").AsString().size();
      }
    });
    sqlite3_stmt* select = nullptr;
    // Because prog_id is unique, ORDER BY and LIMIT do not change the row found; they mirror
    // taking the first match.
    Check(sqlite3_prepare_v2(db, "SELECT texte FROM tache WHERE prog_id = ? AND quand = ? ORDER BY heure LIMIT 1",
                             -1, &select, nullptr),
          db);
    const double sqliteLocate = Best(3, [&] {
      sqliteLength = 0;
      for (int32_t i : picks) {
        sqlite3_bind_int(select, 1, i + 1);
        sqlite3_bind_double(select, 2, tasks[static_cast<size_t>(i)].day);
        // sqlite3_column_bytes counts without the terminator, as AsString().size() does, so
        // matching look-ups give equal sums.
        if (sqlite3_step(select) == SQLITE_ROW)
          sqliteLength += static_cast<size_t>(sqlite3_column_bytes(select, 0));
        sqlite3_reset(select);
      }
    });
    sqlite3_finalize(select);
    if (cursorLength != sqliteLength) throw std::runtime_error("the look-ups disagree");

    // (b) A day master over the year, the tasks linked to it.
    TVelaTable days;
    days.SetDatabaseName("CLD");
    days.SetTableName("JOUR");
    days.SetIndexName("ind_quand");
    days.Open();
    // One JOUR record per day of the year, kept in ind_quand order.
    for (int d = 0; d < kDays; ++d) {
      days.Append();
      days.FieldByName("quand").SetAsDateTime(kFirstDay + d);
      days.Post();
    }
    table.SetIndexName("ind_quand");
    TDataSource source(&days);
    // The link on quand through ind_quand limits table, at each master record, to the tasks of
    // that day.
    table.SetMasterFields("quand");
    table.SetMasterSource(&source);
    int64_t cursorIds = 0, sqliteIds = 0;
    // For each master day the detail cursor is walked from First to Eof. Since every task day lies
    // within the year, the id sum counts each task once per pass.
    const double cursorDays = Best(3, [&] {
      cursorIds = 0;
      for (days.First(); !days.Eof(); days.Next())
        for (table.First(); !table.Eof(); table.Next()) cursorIds += table.FieldByName("id").AsInteger();
    });
    // Detaching here keeps the link out of the SQLite timing. It also stops table from referring
    // to source, which is destroyed before table at the end of the block.
    table.SetMasterSource(nullptr);
    sqlite3_stmt* day = nullptr;
    Check(sqlite3_prepare_v2(db, "SELECT id FROM tache WHERE quand = ?", -1, &day, nullptr), db);
    const double sqliteDays = Best(3, [&] {
      sqliteIds = 0;
      for (int d = 0; d < kDays; ++d) {
        sqlite3_bind_double(day, 1, kFirstDay + d);
        while (sqlite3_step(day) == SQLITE_ROW) sqliteIds += sqlite3_column_int(day, 0);
        sqlite3_reset(day);
      }
    });
    sqlite3_finalize(day);
    sqlite3_close(db);
    // This comparison runs after both timings, so a mismatch throws before any ratio is printed.
    if (cursorIds != sqliteIds) throw std::runtime_error("the days disagree");

    std::printf("(a) %d Locate on prog_id;quand: cursor %.2f ms, SQLite %.2f ms, ratio %.2f\n", kLookups,
                cursorLocate * 1e3, sqliteLocate * 1e3, cursorLocate / sqliteLocate);
    std::printf("(b) %d master days with their tasks: cursor %.2f ms, SQLite %.2f ms, ratio %.2f\n", kDays,
                cursorDays * 1e3, sqliteDays * 1e3, cursorDays / sqliteDays);
  }
  // By this point the block above has destroyed the database, the cursors and the SQLite handle.
  std::filesystem::remove_all(folder);
  return 0;
}
