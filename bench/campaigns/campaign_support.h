#pragma once
// The agenda database the reliability campaigns damage, and the reading
// that tells whether it is usable.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "agenda/agenda_database.h"
#include "agenda/agenda_schema.h"
#include "agenda/cursor_agenda.h"
#include "app/legend.h"
#include "engine/access/field.h"
#include "engine/access/vela_database.h"
#include "engine/access/vela_table.h"

namespace ombrel::campaign {

using namespace ombrel::engine;

constexpr double kFirstDay = 40179;  // 1 January 2010
constexpr int kDays = 365;

// Task i as the campaigns create it: on day kFirstDay + i % 365 at one of 48
// half hours, a legend colour, an alarm on every fourth, every third done,
// its own series (prog_id 0: the new id).
inline agenda::TaskRow CampaignTask(int i) {
  agenda::TaskRow task;
  task.quand = kFirstDay + i % kDays;
  task.heure = (i % 48) / 48.0;
  task.texte = QStringLiteral("Tâche numéro %1").arg(i);
  task.couleur = app::kLegendColours[static_cast<size_t>(i % 20)];
  task.alarme = i % 4 == 0 ? 10 : -1;
  task.termine = i % 3 == 0 ? 1 : 0;
  return task;
}

// A Jours.edb with the agenda's two tables: a year of days and `tasks` tasks
// (task i has id i + 1).
inline void CreateAgenda(const std::string& file, int tasks) {
  {
    TVelaDatabase database;
    database.SetDatabaseName("BASE");
    database.SetDatabaseFileName(file);
    database.CreateDatabase();
    database.Open();
    agenda::AgendaSchema::CreateTables("BASE");
    TVelaTable table;
    table.SetDatabaseName("BASE");
    table.SetTableName(agenda::AgendaSchema::kJour);
    table.Open();
    for (int d = 0; d < kDays; ++d) {
      table.Append();
      table.FieldByName("quand").SetAsDateTime(kFirstDay + d);
      table.FieldByName("titre").SetAsString("jour " + std::to_string(d));
      table.FieldByName("ferie").SetAsInteger(d % 7 == 0);
      table.Post();
    }
  }
  agenda::AgendaDatabase database;
  database.DataBase().SetDatabaseFileName(file);
  database.DataBase().Open();
  database.OpenTables();
  agenda::CursorAgenda store(database);
  for (int i = 0; i < tasks; ++i) store.AppendTask(CampaignTask(i));
}

// Opens the database and reads every task and day; the number of tasks, or
// -1 when anything fails.
inline int ReadAll(const std::string& file) {
  try {
    TVelaDatabase database;
    database.SetDatabaseName("CHK");
    database.SetDatabaseFileName(file);
    database.Open();
    TVelaTable days;
    days.SetDatabaseName("CHK");
    days.SetTableName("JOUR");
    days.Open();
    for (days.First(); !days.Eof(); days.Next()) days.FieldByName("titre").AsString();
    TVelaTable tasks;
    tasks.SetDatabaseName("CHK");
    tasks.SetTableName("TACHE");
    tasks.Open();
    int count = 0;
    for (tasks.First(); !tasks.Eof(); tasks.Next()) {
      tasks.FieldByName("texte").AsString();
      tasks.FieldByName("heure").AsDateTime();
      ++count;
    }
    return count;
  } catch (const std::exception& error) {
    if (std::getenv("CAMPAIGN_VERBOSE") != nullptr) std::fprintf(stderr, "  open: %s\n", error.what());
    return -1;
  }
}

// RepairDatabase on the file, reporting its log or error when asked.
inline void RepairFileDatabase(const std::string& file, bool deleteCorrupted) {
  try {
    TVelaDatabase database;
    database.SetDatabaseName("REP");
    database.SetDatabaseFileName(file);
    std::string log;
    const bool result = database.RepairDatabase(log, deleteCorrupted);
    if (std::getenv("CAMPAIGN_VERBOSE") != nullptr) std::fprintf(stderr, "  repair %d: %s\n", result, log.c_str());
  } catch (const std::exception& error) {
    if (std::getenv("CAMPAIGN_VERBOSE") != nullptr) std::fprintf(stderr, "  repair raised: %s\n", error.what());
  }
}

}  // namespace ombrel::campaign
