#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "agenda/agenda_reader.h"

namespace ombrel::agenda {

// A new title and marks for the JOUR row of a day.
struct DayUpdate {
  app::DateValue quand = 0;  // whole day
  DayRecord record;
};

// The writes and lookups of the task editor, of the alarm scheduler, of the
// task operations of the day panel and of the holiday editor, on top of the
// reads of the grid and the day panel. The data model realises each call
// over its table cursors (named below); MemoryAgenda realises them in
// memory. Every call sees the table's current content.
class AgendaStore : public AgendaReader {
 public:
  // Append then Post on tableTache: stores every field of task but id, which
  // the engine gives as the table's last id plus 1 (known before the Post,
  // so it can go into prog_id); a prog_id of 0 is stored as that new id (a task
  // created on its own). Returns the new id. REQUIRES: task.quand is whole.
  virtual int AppendTask(TaskRow task) = 0;
  // First, then Locate on id (exact match, no options): the row, if any.
  // The alarm answers use tableTacheAlarmeBis; the task editor tableTache.
  virtual std::optional<TaskRow> TaskById(int id) = 0;
  // Locate on task.id, Edit, write quand, heure, texte, couleur, alarme,
  // termine and prog_id, Post. Returns false (nothing written) when no row
  // has that id. REQUIRES: task.quand is whole.
  virtual bool UpdateTask(const TaskRow& task) = 0;
  // Logical deletion of one row: Locate on id, texte := "", termine := 1,
  // Post. Returns false when no row has that id.
  virtual bool ClearTask(int id) = 0;
  // tableTache with its filter off: every row whose prog_id equals progId
  // and whose quand is day or later, in quand order then index order.
  virtual std::vector<TaskRow> TasksOfSeriesFrom(int progId, app::DateValue day) = 0;
  // The later days of a series as the day panel's hint lists them: walking
  // the rows whose prog_id equals progId in the order of ind_heure_texte
  // (tableTache's order under the series filter), the quand of each row
  // after day whose texte is not empty, in the order met, stopping at limit
  // days. REQUIRES: day is whole.
  virtual std::vector<app::DateValue> LaterDaysOfSeries(int progId, app::DateValue day, std::size_t limit) = 0;
  // The walk of tableTacheAlarme from its first row: the rows whose quand
  // equals today, alarme is 0 or more and termine is 0, blank rows included,
  // in the order of ind_heure_texte. REQUIRES: today is whole.
  virtual std::vector<TaskRow> AlarmTasks(app::DateValue today) = 0;

  // The days, on tableJour; every change is in the database file when the
  // call returns.
  //
  // For each update in turn: Locate on quand, Edit, write titre and ferie,
  // Post. A day that has no row is skipped.
  virtual void UpdateDays(const std::vector<DayUpdate>& updates) = 0;
  // The DATES.TXT import of first..last (both included) from the data
  // folder: the range's rows are replaced by the days the file lists. A
  // missing or faulty file shows its warning and changes nothing. Returns
  // whether the days were imported. REQUIRES: first, last whole days.
  virtual bool ImportDays(app::DateValue first, app::DateValue last) = 0;
  // Empties titre and ferie of every row of first..last; the rows stay.
  virtual void ClearDays(app::DateValue first, app::DateValue last) = 0;

  // Runs task writes (AppendTask, UpdateTask, ClearTask) so that they are
  // saved together: when one of them, or the saving, fails, none of them
  // stays and the failure goes on (an engine::EngineWriteError when the disk
  // refused). Groups nest.
  virtual void WriteTogether(const std::function<void()>& writes) { writes(); }
};

}  // namespace ombrel::agenda
