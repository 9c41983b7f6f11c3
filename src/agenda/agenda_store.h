#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "agenda/agenda_reader.h"

namespace ombrel::agenda {

// The writes and lookups of the task editor and of the alarm scheduler, on
// top of the reads of the grid and the day panel. The data model realises
// each call over its table cursors on TACHE (named below); MemoryAgenda
// realises them in memory. Every call sees the table's current content.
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
  // The walk of tableTacheAlarme from its first row: the rows whose quand
  // equals today, alarme is 0 or more and termine is 0, blank rows included,
  // in the order of ind_heure_texte. REQUIRES: today is whole.
  virtual std::vector<TaskRow> AlarmTasks(app::DateValue today) = 0;

  // Runs writes (the calls above) so that they are saved together: when one
  // of them, or the saving, fails, none of them stays and the failure goes
  // on (an engine::EngineWriteError when the disk refused). Groups nest.
  virtual void WriteTogether(const std::function<void()>& writes) { writes(); }
};

}  // namespace ombrel::agenda
