#pragma once

#include <QString>
#include <string>
#include <vector>

#include "engine/access/table_layout.h"

namespace ombrel::engine {
class TVelaDatabase;
class TVelaTable;
}  // namespace ombrel::engine

namespace ombrel::agenda {

// The repair of the agenda's database file, as the start-up and Reparer run
// it: the engine's RepairDatabase with the agenda's layouts of JOUR and
// TACHE, so that a table whose header is lost is rebuilt from its records,
// a missing table is created, every table gets the indexes of the schema,
// and a salvaged record is kept only when it makes sense to the agenda:
//   JOUR   quand a whole day of the years 1900..2199, ferie 0..3, a titre
//          that decodes;
//   TACHE  quand as above, heure 0 <= heure < 2 (past 1 after a snooze over
//          midnight), couleur one of the twenty legend colours, a texte
//          that decodes (Windows-1252 without undefined bytes or control
//          characters other than tab, CR and LF), alarme -1 or a lead of
//          at most a year, termine 0 or 1, prog_id at least 1
// (a check passes for a field the table does not have).
class AgendaSalvage {
 public:
  enum class Result {
    kNothingLost,   // repaired, every record kept
    kLosses,        // repaired, records or pages lost (see the counts)
    kNotAnAgenda,   // nothing could be read: no container header, or neither table
    kNotStarted,    // no copy of the damaged file could be kept: nothing changed
    kFailed,        // the container rebuild failed or was cancelled: nothing changed
  };
  struct TableCount {
    int kept = 0;
    int lost = 0;
  };
  struct Outcome {
    Result result = Result::kNothingLost;
    QString damagedCopy;      // the kept copy of the damaged file, empty when none
    TableCount jours;
    TableCount taches;
    long long spaceNeeded = 0;  // kNotStarted: bytes the copy and the repair need
    long long spaceFree = -1;   //   and bytes free (-1: unknown)
    std::string log;          // the engine's log
  };

  // The layouts handed to the engine's repair.
  static std::vector<engine::TTableLayout> Layouts();
  // Repairs the database's file. REQUIRES: database disconnected, with its
  // DatabaseFileName set. Engine errors other than an unreadable container
  // (busy table, ...) go on.
  static Outcome Run(engine::TVelaDatabase& database);

  static bool DayMakesSense(engine::TVelaTable& record);
  static bool TaskMakesSense(engine::TVelaTable& record);
};

}  // namespace ombrel::agenda
