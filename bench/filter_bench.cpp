// 100,000 agenda-shaped tasks in a real Jours.edb with an index on "quand".
// Two ratios, each against SQLite on a file in the same folder:
//  (a) the filter "[quand] >= X and [quand] < Y" selecting one month:
//      Refresh (the filter evaluated over the table through the index) and
//      a walk of the visible records reading "id", against SELECT id ...
//      WHERE quand >= ? AND quand < ? with an index on quand. Measured twice:
//      with FieldByName("id") on every record, and with the field looked up
//      once before the walk (a TField* kept, as cursor code usually does;
//      SQLite's statement is likewise prepared once, outside the timing);
//  (b) 10,000 Locate on "id" reading one field, against look-ups by rowid.
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/access/date_codec.h"
#include "engine/access/table_filter.h"
#include "engine/access/vela_database.h"
#include "engine/access/vela_table.h"
#include "engine/table/vela_data_manager.h"
#include "bench_tables.h"
#include "bench_timing.h"
#include "bench_sqlite.h"

namespace {

using ombrel::bench::Best;
using ombrel::bench::Seconds;
using ombrel::bench::Check;
using namespace ombrel::engine;

// Builds a table of kRecords tasks with an index on quand, plus the same rows in an SQLite file.
// It then times a one-month filter walk and 10,000 look-ups by id on both sides and prints each
// cursor / SQLite ratio. Both sides take their dates from the one days vector. The id sums of the
// two sides are compared before anything is printed, and a mismatch throws. The table and database
// objects live in an inner block, so they are destroyed before the folder is removed.
constexpr int kRecords = 100000;
constexpr int kLookups = 10000;
constexpr double kFirstDay = 40179;  // 1 January 2010
constexpr int kDays = 365;
// These two numbers are the SQLite query's bounds; they must cover the same month as the filter
// string below, because the cursor and SQLite sums are required to match.
constexpr double kMarch = 40238;     // 1 March 2010
constexpr double kApril = 40269;     // 1 April 2010

}  // namespace

int main() {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("ombrel_filter_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::mt19937 random(7);
  std::vector<double> days(kRecords);
  // Each value is a day within the year plus a quarter-hour fraction from 0 to 95/96. The two
  // draws per record come in a fixed order from seed 7, so the data is the same on every run.
  for (double& day : days) day = kFirstDay + static_cast<double>(random() % kDays) + (random() % 96) / 96.0;
  {
    TVelaDatabase database;
    database.SetDatabaseName("CLD");
    database.SetDatabaseFileName((folder / "Jours.edb").string());
    database.Open();
    TVelaTable table;
    table.SetDatabaseName("CLD");
    table.SetTableName("TACHE");
    // The put calls below number quand, texte and prog_id as 0, 1 and 2; id, being ftAutoInc, is
    // never passed to put.
    table.FieldDefs().Add("id", ftAutoInc);
    table.FieldDefs().Add("quand", ftDateTime);
    table.FieldDefs().Add("texte", ftString, 100);
    table.FieldDefs().Add("prog_id", ftInteger);
    table.CreateIndexDefs = {{"ind_quand", "quand", "", "", 0}};
    table.CreateTable();
    // The record cache is sized to hold the whole table.
    table.CacheSize = kRecords;
    table.Open();

    TVelaDataManager& storage = *table.DataManager();
    // The rows go straight into table storage, without Append and Post; quand is first converted
    // to its stored datetime form by DateCodec.
    ombrel::bench::AppendStoredRecords(storage, kRecords, [&](size_t i, auto&& put) {
      const double quand = DateCodec::ToDateTimeField(days[i]);
      const std::string text = "tâche " + std::to_string(i);
      const auto series = static_cast<int32_t>(i + 1);
      put(0, &quand, 8);
      put(1, text.c_str(), text.size() + 1);
      put(2, &series, 4);
    });

    sqlite3* db = nullptr;
    Check(sqlite3_open((folder / "reference.db").string().c_str(), &db), db);
    Check(sqlite3_exec(db,
                       "CREATE TABLE tache (id INTEGER PRIMARY KEY, quand REAL, texte TEXT, prog_id INT);"
                       " CREATE INDEX ind_quand ON tache(quand);",
                       nullptr, nullptr, nullptr),
          db);
    sqlite3_stmt* insert = nullptr;
    Check(sqlite3_prepare_v2(db, "INSERT INTO tache VALUES (NULL, ?, ?, ?)", -1, &insert, nullptr), db);
    // All inserts run in one transaction, so they are committed once rather than once per
    // statement.
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    // The row id is given as NULL, so SQLite numbers the rows 1, 2 and so on in insert order, and
    // prog_id is i + 1, as in the table.
    for (int i = 0; i < kRecords; ++i) {
      sqlite3_bind_double(insert, 1, days[static_cast<size_t>(i)]);
      const std::string text = "tâche " + std::to_string(i);
      sqlite3_bind_text(insert, 2, text.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(insert, 3, i + 1);
      Check(sqlite3_step(insert), db);
      sqlite3_reset(insert);
    }
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_finalize(insert);

    // (a) one month through the filter.
    table.SetFilter("[quand] >= '01/03/2010' and [quand] < '01/04/2010'");
    table.SetFiltered(true);
    int64_t cursorIds = 0, sqliteIds = 0;
    const double cursorMonth = Best(5, [&] {
      cursorIds = 0;
      table.Refresh();
      // Here FieldByName runs for every visible record; the walk below differs only in using a
      // field looked up once beforehand.
      for (table.First(); !table.Eof(); table.Next()) cursorIds += table.FieldByName("id").AsInteger();
    });
    TField& idField = table.FieldByName("id");
    int64_t hoistedIds = 0;
    const double cursorMonthHoisted = Best(5, [&] {
      hoistedIds = 0;
      table.Refresh();
      for (table.First(); !table.Eof(); table.Next()) hoistedIds += idField.AsInteger();
    });
    // Refresh alone, so the printout shows how much of the walk's time goes to rebuilding the
    // filtered view.
    const double refreshOnly = Best(5, [&] { table.Refresh(); });
    // The parsed filter is evaluated directly over storage: Parse and PrepareValues are called
    // once, outside the timing, and Evaluate returns bytes in which those equal to 1 are counted;
    // this count is printed but not checked.
    TTableSearchFields fields(storage);
    TSearchParser parser;
    parser.Parse(table.Filter(), fields);
    parser.PrepareValues();
    size_t selected = 0;
    const double evaluationOnly = Best(5, [&] {
      std::vector<uint8_t> bits = TTableFilter(storage, fields).Evaluate(parser);
      selected = static_cast<size_t>(std::count(bits.begin(), bits.end(), uint8_t{1}));
    });
    sqlite3_stmt* month = nullptr;
    Check(sqlite3_prepare_v2(db, "SELECT id FROM tache WHERE quand >= ? AND quand < ?", -1, &month, nullptr), db);
    // The statement is bound and reset inside each repeat so that it can run again; preparing it
    // stays outside the timing.
    const double sqliteMonth = Best(5, [&] {
      sqliteIds = 0;
      sqlite3_bind_double(month, 1, kMarch);
      sqlite3_bind_double(month, 2, kApril);
      while (sqlite3_step(month) == SQLITE_ROW) sqliteIds += sqlite3_column_int(month, 0);
      sqlite3_reset(month);
    });
    sqlite3_finalize(month);
    // Both cursor walks must match the SQLite id sum, which needs the filter's bounds to equal
    // kMarch and kApril and the table ids to equal the SQLite row ids.
    if (cursorIds != sqliteIds || hoistedIds != sqliteIds) throw std::runtime_error("the month filters disagree");
    table.SetFiltered(false);

    // (b) Locate on id.
    std::vector<int32_t> ids(kLookups);
    // The same random ids, from 1 to kRecords, are used on both sides.
    for (int32_t& id : ids) id = 1 + static_cast<int32_t>(random() % kRecords);
    int64_t cursorSum = 0, sqliteSum = 0;
    const double cursorLocate = Best(3, [&] {
      cursorSum = 0;
      for (int32_t id : ids)
        if (table.Locate("id", {id}, 0)) cursorSum += table.FieldByName("prog_id").AsInteger();
    });
    sqlite3_stmt* select = nullptr;
    Check(sqlite3_prepare_v2(db, "SELECT prog_id FROM tache WHERE rowid = ?", -1, &select, nullptr), db);
    const double sqliteLocate = Best(3, [&] {
      sqliteSum = 0;
      for (int32_t id : ids) {
        sqlite3_bind_int(select, 1, id);
        if (sqlite3_step(select) == SQLITE_ROW) sqliteSum += sqlite3_column_int(select, 0);
        sqlite3_reset(select);
      }
    });
    sqlite3_finalize(select);
    sqlite3_close(db);
    if (cursorSum != sqliteSum) throw std::runtime_error("the look-ups disagree");

    std::printf("(a) one month by filter through ind_quand: cursor %.2f ms, SQLite %.2f ms, ratio %.2f (target <= 2)\n",
                cursorMonth * 1e3, sqliteMonth * 1e3, cursorMonth / sqliteMonth);
    std::printf("    the same with the \"id\" field looked up once: cursor %.2f ms, ratio %.2f (target <= 2)\n",
                cursorMonthHoisted * 1e3, cursorMonthHoisted / sqliteMonth);
    std::printf("    of which Refresh %.2f ms, the filter's evaluation over the table %.2f ms (%zu records)\n",
                refreshOnly * 1e3, evaluationOnly * 1e3, selected);
    std::printf("(b) %d Locate on id: cursor %.2f ms, SQLite %.2f ms, ratio %.2f (target <= 2)\n", kLookups,
                cursorLocate * 1e3, sqliteLocate * 1e3, cursorLocate / sqliteLocate);
  }
  std::filesystem::remove_all(folder);
  return 0;
}
