#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "app/date_helpers.h"
#include "app/settings.h"

namespace ombrel::agenda {

// A row of the day table JOUR.
struct DayRecord {
  QString titre;  // the day's title, possibly empty
  int ferie = 0;  // 1 public holiday, 2 vacation, 3 both, 0 none
};

// A row of the task table TACHE.
struct TaskRow {
  int id = 0;
  app::DateValue quand = 0;  // whole day
  app::DateValue heure = 0;  // time as a fraction of a day; 0 means no time
  QString texte;             // empty for a blank (deleted) task; may hold CR LF
  app::ColourValue couleur = 0;
  int alarme = -1;  // lead in minutes, -1 no alarm
  int termine = 0;  // 1 done
  int prog_id = 0;
};

// What the month grid and the day panel read from the agenda: the day record
// of a day and the tasks of a day. CursorAgenda implements it over the
// database (Locate on tableJour; the rows tableTache's day filter passes,
// through a day index of TACHE); MemoryAgenda implements it in memory.
class AgendaReader {
 public:
  virtual ~AgendaReader() = default;

  // The JOUR row whose quand equals day, if any. REQUIRES: day is whole.
  virtual std::optional<DayRecord> Day(app::DateValue day) = 0;
  // Every TACHE row whose quand equals day, blank tasks included, in the
  // order of index ind_heure_texte: heure, then texte (so tasks without time
  // come first). REQUIRES: day is whole.
  virtual std::vector<TaskRow> TasksOf(app::DateValue day) = 0;
  // The tasks of every day from first to last (both included), day after
  // day, each day as TasksOf gives it. REQUIRES: first, last whole days.
  virtual std::vector<TaskRow> TasksBetween(app::DateValue first, app::DateValue last) = 0;
};

}  // namespace ombrel::agenda
