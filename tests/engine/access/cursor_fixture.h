#pragma once

#include <exception>
#include <functional>
#include <string>

#include "engine/access/field.h"
#include "engine/access/vela_database.h"
#include "engine/access/vela_table.h"
#include "engine/table/index_header.h"
#include "engine/table/vtbl_exception.h"
#include "support/temp_dir.h"

namespace ombrel::engine::test {

// The text of the error action raises, or "no error".
inline std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "no error";
}

// The code of the VTblException action raises; 0 when it raises nothing, -1
// when it raises another kind of error.
inline int ErrorCodeOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const VTblException& error) {
    return error.ErrorCode();
  } catch (const std::exception&) {
    return -1;
  }
  return 0;
}

// Creates table name in database "CLD" with a field of each comparable
// kind and five indexes: i (integer; ix_i), s (string; ix_s case-sensitive,
// ix_sci case-insensitive), d (date; leads ix_d with i), f (float; ix_f
// descending), w (smallint; none); withNotes adds an unindexed string "notes".
inline void CreateMixedTable(const std::string& name, bool withNotes) {
  TVelaTable creator;
  creator.SetDatabaseName("CLD");
  creator.SetTableName(name);
  creator.FieldDefs().Clear();
  creator.FieldDefs().Add("id", ftAutoInc);
  creator.FieldDefs().Add("i", ftInteger);
  creator.FieldDefs().Add("s", ftString, 10);
  creator.FieldDefs().Add("d", ftDate);
  creator.FieldDefs().Add("f", ftFloat);
  creator.FieldDefs().Add("w", ftSmallint);
  if (withNotes) creator.FieldDefs().Add("notes", ftString, 10);
  creator.CreateIndexDefs = {{"ix_i", "i", "", "", 0},    {"ix_s", "s", "", "", 0}, {"ix_sci", "s", "", "s", 0},
                             {"ix_d", "d;i", "", "", 0}, {"ix_f", "f", "f", "", 0}};
  creator.CreateTable();
}

// The agenda's schema, built through the cursor.
inline void DefineTache(TVelaTable& table) {
  table.FieldDefs().Clear();
  table.FieldDefs().Add("id", ftAutoInc);
  table.FieldDefs().Add("quand", ftDateTime);
  table.FieldDefs().Add("heure", ftDateTime);
  table.FieldDefs().Add("texte", ftString, 100);
  table.FieldDefs().Add("couleur", ftInteger);
  table.FieldDefs().Add("alarme", ftInteger);
  table.FieldDefs().Add("termine", ftInteger);
  table.FieldDefs().Add("prog_id", ftInteger);
  table.CreateIndexDefs = {{"ind_heure_texte", "heure;texte", "", "", 0}};
}

inline void DefineJour(TVelaTable& table) {
  table.FieldDefs().Clear();
  table.FieldDefs().Add("quand", ftDateTime);
  table.FieldDefs().Add("titre", ftString, 60);
  table.FieldDefs().Add("ferie", ftInteger);
  table.CreateIndexDefs = {{"ind_quand", "quand", "", "", ixUnique}};
}

// A data folder with Jours.edb holding the agenda's two tables, reached as
// database "CLD".
class AgendaFiles {
 public:
  AgendaFiles() {
    database.SetName("DataBase");
    database.SetDatabaseName("CLD");
    database.SetDatabaseFileName(FileName());
    database.Open();
    TVelaTable creator;
    creator.SetDatabaseName("CLD");
    creator.SetTableName("TACHE");
    DefineTache(creator);
    creator.CreateTable();
    creator.SetTableName("JOUR");
    DefineJour(creator);
    creator.CreateTable();
  }

  std::string FileName() const { return folder.file("Jours.edb"); }

  ombrel::test::TempDir folder;
  TVelaDatabase database;
};

inline void OpenOn(TVelaTable& table, const std::string& tableName, const std::string& indexName = {}) {
  table.SetDatabaseName("CLD");
  table.SetTableName(tableName);
  table.SetIndexName(indexName);
  table.Open();
}

inline void AppendTask(TVelaTable& table, double day, double time, const std::string& text) {
  table.Append();
  table.FieldByName("quand").SetAsDateTime(day);
  table.FieldByName("heure").SetAsDateTime(time);
  table.FieldByName("texte").SetAsString(text);
  table.FieldByName("couleur").SetAsInteger(255);
  table.FieldByName("alarme").SetAsInteger(-1);
  table.FieldByName("termine").SetAsInteger(0);
  table.FieldByName("prog_id").SetAsInteger(table.FieldByName("id").AsInteger());
  table.Post();
}

}  // namespace ombrel::engine::test
