/*
 * Builds a fresh agenda database file for the benchmarks. It creates and opens the database, has
 * the agenda schema create its tables, then fills the day table and the task table. Each table is
 * filled by handing the table's data manager to AppendStoredRecords, so no record goes through the
 * cursor.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "agenda/agenda_reader.h"
#include "agenda/agenda_schema.h"
#include "agenda/agenda_text.h"
#include "bench_tables.h"
#include "engine/access/date_codec.h"
#include "engine/access/vela_database.h"
#include "engine/access/vela_table.h"

namespace ombrel::bench {

// Writes a Jours.edb at path holding these day records and tasks (ids 1, 2,
// ... in order), through the table storage so that 100,000 rows take about a
// second instead of a minute of cursor posts.
inline void WriteAgendaFile(const std::string& path,
                            const std::vector<std::pair<app::DateValue, agenda::DayRecord>>& days,
                            const std::vector<agenda::TaskRow>& tasks) {
  using engine::DateCodec;
  engine::TVelaDatabase database;
  database.SetDatabaseName("BENCH_AGENDA");
  database.SetDatabaseFileName(path);
  database.CreateDatabase();
  database.Open();
  // CreateTables is given the database's name, not the object, so it must be the same name set
  // above, and the database must already be open.
  agenda::AgendaSchema::CreateTables("BENCH_AGENDA");
  // Opens one table of the named database and passes its storage to AppendStoredRecords, which
  // builds each record image through putRecord and flushes once at the end; the table is closed
  // before the next fill starts.
  auto fill = [&](const char* tableName, size_t count, auto&& putRecord) {
    engine::TVelaTable table;
    table.SetDatabaseName("BENCH_AGENDA");
    table.SetTableName(tableName);
    table.Open();
    AppendStoredRecords(*table.DataManager(), count, putRecord);
    table.Close();
  };
  fill(agenda::AgendaSchema::kJour, days.size(), [&](size_t n, auto&& put) {
    const double quand = DateCodec::ToDateTimeField(days[n].first);
    const std::string titre = agenda::ToStoredText(days[n].second.titre);
    put(0, &quand, 8);
    // The size includes the terminating zero, so the text is stored with it.
    put(1, titre.c_str(), titre.size() + 1);
    put(2, &days[n].second.ferie, 4);
  });
  fill(agenda::AgendaSchema::kTache, tasks.size(), [&](size_t n, auto&& put) {
    const agenda::TaskRow& task = tasks[n];
    const double quand = DateCodec::ToDateTimeField(task.quand);
    const double heure = DateCodec::ToDateTimeField(task.heure);
    const std::string texte = agenda::ToStoredText(task.texte);
    const int32_t couleur = static_cast<int32_t>(task.couleur);
    // A prog_id of 0 becomes n + 1, the id the task receives since ids run 1, 2, ... in append
    // order; for example the third task (n = 2) gets series 3.
    const int32_t progId = task.prog_id != 0 ? task.prog_id : static_cast<int32_t>(n + 1);
    put(0, &quand, 8);
    put(1, &heure, 8);
    put(2, texte.c_str(), texte.size() + 1);
    put(3, &couleur, 4);
    put(4, &task.alarme, 4);
    put(5, &task.termine, 4);
    put(6, &progId, 4);
  });
  database.Close();
}

}  // namespace ombrel::bench
