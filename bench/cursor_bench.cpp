// 100,000 agenda-shaped tasks in a real Jours.edb, reached through the table
// cursor on the (heure, texte) index. Three ratios:
//  (a) Refresh then First ... end of data of one day's tasks with an
//      OnFilterRecord day predicate, against a plain loop over the same
//      records in the same index order calling the same predicate on the
//      day read with its NULL bit;
//  (b) 10,000 look-ups of a task by id (Locate through the id index)
//      against SQLite's look-up by rowid;
//  (c) 10,000 Append + Post through the cursor against SQLite inserts in one
//      transaction (both on files in the same folder).
#include <sqlite3.h>
#include <unistd.h>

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

constexpr int kRecords = 100000;
constexpr int kLookups = 10000;
constexpr int kAppends = 10000;
constexpr double kFirstDay = 40179;  // 1 January 2010
constexpr int kDays = 365;

std::string TextOf(std::mt19937& random) {
  static const char* words[] = {"rendez-vous", "dentiste", "courses", "anniversaire", "appeler", "banque",
                                "garage", "Pierre", "Marie", "bureau"};
  std::string text;
  while (text.size() < 40) text += std::string(words[random() % 10]) + " ";
  text.resize(40);
  return text;
}

bool IsSelectedDay(double day, double selected) { return day == selected; }

}  // namespace

int main() {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("ombrel_cursor_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::mt19937 random(7);
  {
    TVelaDatabase database;
    database.SetDatabaseName("CLD");
    database.SetDatabaseFileName((folder / "Jours.edb").string());
    database.Open();
    TVelaTable table;
    table.SetDatabaseName("CLD");
    table.SetTableName("TACHE");
    ombrel::bench::DefineTaskTable(table);
    table.CreateTable();
    table.SetIndexName("ind_heure_texte");
    table.CacheSize = kRecords + kAppends;  // the whole table in the record cache, as the agenda's tables are
    table.Open();

    // Filling goes straight to table storage; the cursor then sees it all.
    TVelaDataManager& storage = *table.DataManager();
    const TRecordLayout& layout = storage.Layout();
    ombrel::bench::AppendStoredRecords(storage, kRecords, [&](size_t i, auto&& put) {
      const double day = DateCodec::ToDateTimeField(kFirstDay + static_cast<double>(random() % kDays));
      const double time = DateCodec::ToDateTimeField(static_cast<double>(random() % 96) / 96.0 + 0.001);
      const std::string text = TextOf(random);
      const int32_t colour = 255, alarm = -1, done = 0, series = static_cast<int32_t>(i + 1);
      put(0, &day, 8);
      put(1, &time, 8);
      put(2, text.c_str(), text.size() + 1);
      put(3, &colour, 4);
      put(4, &alarm, 4);
      put(5, &done, 4);
      put(6, &series, 4);
    });

    // (a) one day's tasks through OnFilterRecord against a plain loop.
    const double selected = kFirstDay + 100;
    table.OnFilterRecord = [&](TDataSet& dataSet, bool& accept) {
      accept = IsSelectedDay(dataSet.FieldByName("quand").AsDateTime(), selected);
    };
    table.SetFiltered(true);
    int cursorRows = 0, plainRows = 0;
    const double cursorWalk = Best(5, [&] {
      cursorRows = 0;
      table.Refresh();
      for (table.First(); !table.Eof(); table.Next()) ++cursorRows;
    });
    const int index = storage.IndexNumber("ind_heure_texte");
    const double plainWalk = Best(5, [&] {
      plainRows = 0;
      std::vector<int32_t> order = storage.IndexList(index);
      for (int32_t r : order) {
        // The value as a reader must take it: NULL (bit 0 of the NULL map)
        // reads as no day.
        const char* record = storage.GetRecord(r);
        double milliseconds = 0;
        if ((record[layout.nullMapOffset] & 1) == 0) std::memcpy(&milliseconds, record + layout.fieldOffsets[0], 8);
        const double day = milliseconds == 0 ? 0 : DateCodec::FromDateTimeField(milliseconds);
        if (IsSelectedDay(day, selected)) ++plainRows;
      }
    });
    if (cursorRows != plainRows) throw std::runtime_error("the walks disagree");
    const double refreshOnly = Best(5, [&] { table.Refresh(); });
    table.SetFiltered(false);

    // (b) look-ups by id.
    std::vector<int32_t> ids(kLookups);
    for (int32_t& id : ids) id = 1 + static_cast<int32_t>(random() % kRecords);
    int64_t cursorSum = 0;
    const double cursorLookup = Seconds([&] {
      for (int32_t id : ids)
        if (table.Locate("id", {id}, 0)) cursorSum += table.FieldByName("prog_id").AsInteger();
    });

    sqlite3* db = nullptr;
    Check(sqlite3_open((folder / "reference.db").string().c_str(), &db), db);
    Check(sqlite3_exec(db,
                       "CREATE TABLE tache (id INTEGER PRIMARY KEY, quand REAL, heure REAL, texte TEXT, couleur INT,"
                       " alarme INT, termine INT, prog_id INT); CREATE INDEX ind_heure_texte ON tache(heure, texte);",
                       nullptr, nullptr, nullptr),
          db);
    sqlite3_stmt* insert = nullptr;
    Check(sqlite3_prepare_v2(db, "INSERT INTO tache VALUES (NULL, ?, ?, ?, 255, -1, 0, ?)", -1, &insert, nullptr),
          db);
    auto insertRow = [&](int i) {
      sqlite3_bind_double(insert, 1, kFirstDay + static_cast<double>(random() % kDays));
      sqlite3_bind_double(insert, 2, static_cast<double>(random() % 96) / 96.0);
      const std::string text = TextOf(random);
      sqlite3_bind_text(insert, 3, text.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(insert, 4, i + 1);
      Check(sqlite3_step(insert), db);
      sqlite3_reset(insert);
    };
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    for (int i = 0; i < kRecords; ++i) insertRow(i);
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* select = nullptr;
    Check(sqlite3_prepare_v2(db, "SELECT prog_id FROM tache WHERE rowid = ?", -1, &select, nullptr), db);
    int64_t sqliteSum = 0;
    const double sqliteLookup = Seconds([&] {
      for (int32_t id : ids) {
        sqlite3_bind_int(select, 1, id);
        if (sqlite3_step(select) == SQLITE_ROW) sqliteSum += sqlite3_column_int(select, 0);
        sqlite3_reset(select);
      }
    });
    if (cursorSum != sqliteSum) throw std::runtime_error("the look-ups disagree");

    // (c) appends.
    const double cursorAppend = Seconds([&] {
      for (int i = 0; i < kAppends; ++i) {
        table.Append();
        table.FieldByName("quand").SetAsDateTime(kFirstDay + static_cast<double>(random() % kDays));
        table.FieldByName("heure").SetAsDateTime(static_cast<double>(random() % 96) / 96.0 + 0.001);
        table.FieldByName("texte").SetAsString(TextOf(random));
        table.FieldByName("couleur").SetAsInteger(255);
        table.FieldByName("alarme").SetAsInteger(-1);
        table.FieldByName("termine").SetAsInteger(0);
        table.FieldByName("prog_id").SetAsInteger(table.FieldByName("id").AsInteger());
        table.Post();
      }
    });
    const double sqliteAppend = Seconds([&] {
      Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
      for (int i = 0; i < kAppends; ++i) insertRow(kRecords + i);
      Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    });
    sqlite3_finalize(insert);
    sqlite3_finalize(select);
    sqlite3_close(db);

    std::printf("(a) day walk, %d of %d rows: cursor %.2f ms, plain loop %.2f ms, ratio %.2f (target <= 3)\n",
                cursorRows, kRecords, cursorWalk * 1e3, plainWalk * 1e3, cursorWalk / plainWalk);
    std::printf("    of which Refresh %.2f ms\n", refreshOnly * 1e3);
    std::printf("(b) %d look-ups by id: cursor %.2f ms, SQLite %.2f ms, ratio %.2f (target <= 2)\n", kLookups,
                cursorLookup * 1e3, sqliteLookup * 1e3, cursorLookup / sqliteLookup);
    std::printf("(c) %d appends: cursor %.2f ms, SQLite %.2f ms, ratio %.2f (target <= 1.5)\n", kAppends,
                cursorAppend * 1e3, sqliteAppend * 1e3, cursorAppend / sqliteAppend);
  }
  std::filesystem::remove_all(folder);
  return 0;
}
