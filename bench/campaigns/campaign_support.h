#pragma once
// The agenda-shaped database the reliability campaigns damage, and the
// reading that tells whether it is usable.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/access/field.h"
#include "engine/access/vela_database.h"
#include "engine/access/vela_table.h"
#include "engine/table/index_header.h"
#include "bench_tables.h"

namespace ombrel::campaign {

using namespace ombrel::engine;

constexpr double kFirstDay = 40179;  // 1 January 2010

inline void CreateAgenda(const std::string& file, int tasks) {
  TVelaDatabase database;
  database.SetDatabaseName("BASE");
  database.SetDatabaseFileName(file);
  database.Open();
  TVelaTable table;
  table.SetDatabaseName("BASE");
  table.SetTableName("JOUR");
  table.FieldDefs().Add("quand", ftDateTime);
  table.FieldDefs().Add("titre", ftString, 60);
  table.FieldDefs().Add("ferie", ftInteger);
  table.CreateIndexDefs = {{"ind_quand", "quand", "", "", ixUnique}};
  table.CreateTable();
  table.Open();
  for (int d = 0; d < 365; ++d) {
    table.Append();
    table.FieldByName("quand").SetAsDateTime(kFirstDay + d);
    table.FieldByName("titre").SetAsString("jour " + std::to_string(d));
    table.FieldByName("ferie").SetAsInteger(d % 7 == 0);
    table.Post();
  }
  table.Close();
  table.SetTableName("TACHE");
  ombrel::bench::DefineTaskTable(table);
  table.CreateTable();
  table.Open();
  ombrel::bench::PostTasks(table, tasks, kFirstDay, 365);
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
