#include "agenda/agenda_file_check.h"

#include <QFile>
#include <QFileInfo>
#include <initializer_list>

#include "agenda/agenda_schema.h"
#include "engine/access/field.h"
#include "engine/access/vela_database.h"
#include "engine/access/vela_table.h"

namespace ombrel::agenda {
namespace {

constexpr const char* kCheckAlias = "CONTROLE_AGENDA";

// Opens the table read-only and reads the named fields of every record;
// raises the engine's error when a field is missing or a record unreadable.
void ReadWholeTable(const char* tableName, std::initializer_list<const char*> fields) {
  engine::TVelaTable table;
  table.SetDatabaseName(kCheckAlias);
  table.SetTableName(tableName);
  table.SetReadOnly(true);
  table.Open();
  for (table.First(); !table.Eof(); table.Next()) {
    for (const char* field : fields) table.FieldByName(field).AsString();
  }
  table.Close();
}

}  // namespace

bool IsReadableAgenda(const QString& path) {
  if (!QFileInfo(path).isFile()) return false;  // opening a missing container would create it
  try {
    engine::TVelaDatabase database;
    database.SetDatabaseName(kCheckAlias);
    database.SetDatabaseFileName(QFile::encodeName(path).toStdString());
    database.SetReadOnly(true);
    database.Open();
    ReadWholeTable(AgendaSchema::kJour, {"quand", "titre", "ferie"});
    ReadWholeTable(AgendaSchema::kTache, {"id", "quand", "heure", "texte", "couleur", "alarme", "termine", "prog_id"});
    database.Close();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace ombrel::agenda
