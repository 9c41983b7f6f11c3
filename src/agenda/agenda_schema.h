#pragma once

#include <string>

namespace ombrel::engine {
class TVelaTable;
}

namespace ombrel::agenda {

// The agenda's two tables as stored in Jours.edb.
//
// JOUR   quand    ftDateTime  the day (whole day)
//        titre    ftString    kTitreSize bytes of Windows-1252 text
//        ferie    ftInteger   1 holiday + 2 vacation
//        index "ind_quand" on quand, unique (one row per day)
// TACHE  id       ftAutoInc   the task's identity, given at Append
//        quand    ftDateTime  the day (whole day)
//        heure    ftDateTime  time of day as a fraction (above 1 after a
//                             snooze past midnight; 0: no time)
//        texte    ftString    kTexteSize bytes of Windows-1252 text
//        couleur  ftInteger   colour value, its 32 bits as a signed integer
//        alarme   ftInteger   lead in minutes, -1 none
//        termine  ftInteger   1 done, 0 not done
//        prog_id  ftInteger   id of the series' first task
//        index "ind_heure_texte" on heure then texte
class AgendaSchema {
 public:
  static constexpr int kTitreSize = 255;
  static constexpr int kTexteSize = 255;
  static constexpr const char* kJour = "JOUR";
  static constexpr const char* kTache = "TACHE";
  static constexpr const char* kIndQuand = "ind_quand";
  static constexpr const char* kIndHeureTexte = "ind_heure_texte";

  // Fills the cursor's FieldDefs and CreateIndexDefs for the table.
  static void DefineJour(engine::TVelaTable& table);
  static void DefineTache(engine::TVelaTable& table);
  // Creates both tables with their indexes in the database named
  // databaseName (connected). Replaces tables of those names.
  static void CreateTables(const std::string& databaseName);
};

}  // namespace ombrel::agenda
