#pragma once

#include <functional>

#include "agenda/agenda_store.h"
#include "agenda/task_day_index.h"

namespace ombrel::engine {
class TVelaDataManager;
class TVelaTable;
}

namespace ombrel::agenda {

class AgendaDatabase;

// The agenda as the windows read it, over the main window's cursors: a day
// is located in tableJour by quand; the tasks of a day are the rows
// tableTache's day filter passes for that day, in its index order, read
// through a day index of TACHE (TaskDayIndex) so that neither tableTache nor
// tableTacheAlarme moves and no day costs a walk of the whole table; the
// alarm tasks are today's rows that the alarm filter passes; the later days
// of a series come from the same index, which also groups the rows by
// prog_id, rather than from a walk of the whole table under tableTache's
// series filter (the hint asks for them while the pointer rests). Writes go
// through tableTache (appends) and tableTacheAlarmeBis (changes by id, the
// unfiltered cursor); the other cursors see them at their next Refresh. Days
// are written through tableJour, DATES.TXT being read from the process's
// data folder.
// Every write reaches the file before the call returns (or before its
// WriteTogether group ends): the table storage would otherwise keep a lone
// change in memory until the next one, and a task typed by the user would be
// lost if the program were killed. A write that cannot be saved leaves the
// table as the file holds it and raises engine::EngineWriteError.
// Texts are Windows-1252 in the tables. While the cursors are closed the
// agenda reads as empty.
class CursorAgenda : public AgendaStore {
 public:
  explicit CursorAgenda(AgendaDatabase& database) : m_database(database) {}

  std::optional<DayRecord> Day(app::DateValue day) override;
  std::vector<TaskRow> TasksOf(app::DateValue day) override;
  std::vector<TaskRow> TasksBetween(app::DateValue first, app::DateValue last) override;
  int AppendTask(TaskRow task) override;
  std::optional<TaskRow> TaskById(int id) override;
  bool UpdateTask(const TaskRow& task) override;
  bool ClearTask(int id) override;
  std::vector<TaskRow> TasksOfSeriesFrom(int progId, app::DateValue day) override;
  std::vector<app::DateValue> LaterDaysOfSeries(int progId, app::DateValue day, std::size_t limit) override;
  std::vector<TaskRow> AlarmTasks(app::DateValue today) override;
  void UpdateDays(const std::vector<DayUpdate>& updates) override;
  bool ImportDays(app::DateValue first, app::DateValue last) override;
  void ClearDays(app::DateValue first, app::DateValue last) override;
  // TACHE holds its changes until the group ends, then flushes them at once;
  // a failure drops them all.
  void WriteTogether(const std::function<void()>& writes) override;

  // The task on the current row of a cursor on TACHE.
  static TaskRow ReadTask(engine::TVelaTable& table);

 private:
  // tableTacheAlarmeBis on the row of that id, or false.
  bool LocateTask(int id);
  // The rows accepts keeps, read with tableTache's filter off (switched on
  // again, also after an error), in quand order then index order.
  std::vector<TaskRow> RowsWithoutFilter(const std::function<bool(engine::TVelaTable&)>& accepts);
  // Writes the pending changes of the cursor's table to the database file
  // (TACHE's wait for the end of a WriteTogether group).
  void Flush(engine::TVelaTable& table);
  // TACHE's table storage while tableTache is open, else nullptr.
  engine::TVelaDataManager* OpenTacheStorage();

  AgendaDatabase& m_database;
  TaskDayIndex m_days;
  int m_generation = -1;
  int m_groupDepth = 0;  // WriteTogether nesting: flushes wait for its end
};

}  // namespace ombrel::agenda
