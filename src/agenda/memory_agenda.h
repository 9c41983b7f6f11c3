#pragma once

#include <map>
#include <unordered_map>

#include "agenda/agenda_store.h"

namespace ombrel::agenda {

// The agenda held in memory: days and tasks keyed by their day, each day's
// tasks kept in index order. Used by the tests, the demonstration agenda and,
// until the database is connected, the running program (empty).
class MemoryAgenda : public AgendaStore {
 public:
  // Sets (or replaces) the day record of day. REQUIRES: day is whole.
  void SetDay(app::DateValue day, DayRecord record);
  // Adds a task on task.quand; gives it the next id when task.id is 0 and
  // its own id as prog_id when prog_id is 0. Returns the id.
  int AddTask(TaskRow task);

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
  // Reads DATES.TXT from the process's data folder.
  bool ImportDays(app::DateValue first, app::DateValue last) override;
  void ClearDays(app::DateValue first, app::DateValue last) override;

 private:
  TaskRow* Find(int id);
  void Insert(const TaskRow& task);
  void Remove(int id);

  std::map<app::DateValue, DayRecord> m_days;
  std::map<app::DateValue, std::vector<TaskRow>> m_tasks;  // each day kept in index order
  std::unordered_map<int, app::DateValue> m_dayOfTask;     // id -> quand
  int m_lastId = 0;
};

}  // namespace ombrel::agenda
