/*
 * Creates an agenda database file at path, makes its tables through AgendaSchema under a fixed
 * alias and appends one jour row per dates line. Create deletes a partial file on any exception
 * and rethrows it.
 */
#include "agenda/new_agenda_file.h"

#include <QFile>

#include "agenda/agenda_schema.h"
#include "agenda/agenda_text.h"
#include "engine/access/field.h"
#include "engine/access/vela_database.h"
#include "engine/access/vela_table.h"

namespace ombrel::agenda {

using namespace ombrel::engine;

namespace {

constexpr const char* kAlias = "OMBREL_NEW_AGENDA";

void Fill(const std::string& path, const std::vector<DatesLine>& days) {
  TVelaDatabase database;
  database.SetName("NewAgendaDatabase");
  // The tables below reach this database through the same alias.
  database.SetDatabaseName(kAlias);
  database.SetDatabaseFileName(path);
  database.CreateDatabase();
  database.Open();
  AgendaSchema::CreateTables(kAlias);
  TVelaTable jour;
  jour.SetDatabaseName(kAlias);
  jour.SetTableName(AgendaSchema::kJour);
  jour.Open();
  for (const DatesLine& line : days) {
    jour.Append();
    jour.FieldByName("quand").SetAsDateTime(line.quand);
    jour.FieldByName("ferie").SetAsInteger(line.ferie);
    // Titles are converted with ToStoredText before storage.
    jour.FieldByName("titre").SetAsString(ToStoredText(line.titre));
    jour.Post();
  }
  jour.Close();
  database.Close();
}

}  // namespace

int NewAgendaFile::Create(const QString& path, const std::vector<DatesLine>& days) {
  try {
    // encodeName gives the path in the file system's encoding.
    Fill(QFile::encodeName(path).toStdString(), days);
  } catch (...) {
    // Removes whatever was written before the failure, then passes the exception on.
    QFile::remove(path);
    throw;
  }
  // One jour row was posted per dates line.
  return static_cast<int>(days.size());
}

}  // namespace ombrel::agenda
