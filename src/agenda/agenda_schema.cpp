/*
 * Declares each agenda table's fields and index on a cursor, and creates both tables with a single
 * cursor. Each Define call clears FieldDefs first, so CreateTables can reuse the cursor without
 * the JOUR fields carrying into TACHE.
 */
#include "agenda/agenda_schema.h"

#include "engine/access/vela_table.h"
#include "engine/table/index_header.h"

namespace ombrel::agenda {

using namespace ombrel::engine;

void AgendaSchema::DefineJour(TVelaTable& table) {
  table.FieldDefs().Clear();
  table.FieldDefs().Add("quand", ftDateTime);
  table.FieldDefs().Add("titre", ftString, kTitreSize);
  table.FieldDefs().Add("ferie", ftInteger);
  // With ixUnique, the index rejects a second row for the same day.
  table.CreateIndexDefs = {{kIndQuand, "quand", "", "", ixUnique}};
}

void AgendaSchema::DefineTache(TVelaTable& table) {
  table.FieldDefs().Clear();
  table.FieldDefs().Add("id", ftAutoInc);
  table.FieldDefs().Add("quand", ftDateTime);
  table.FieldDefs().Add("heure", ftDateTime);
  table.FieldDefs().Add("texte", ftString, kTexteSize);
  table.FieldDefs().Add("couleur", ftInteger);
  table.FieldDefs().Add("alarme", ftInteger);
  table.FieldDefs().Add("termine", ftInteger);
  table.FieldDefs().Add("prog_id", ftInteger);
  // Options 0 leave the index non-unique, so two tasks with equal heure and texte can both be
  // stored.
  table.CreateIndexDefs = {{kIndHeureTexte, "heure;texte", "", "", 0}};
}

void AgendaSchema::CreateTables(const std::string& databaseName) {
  TVelaTable creator;
  creator.SetDatabaseName(databaseName);
  creator.SetTableName(kJour);
  DefineJour(creator);
  creator.CreateTable();
  creator.SetTableName(kTache);
  DefineTache(creator);
  creator.CreateTable();
}

}  // namespace ombrel::agenda
