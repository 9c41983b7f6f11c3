/*
 * Holds an agenda in three maps: day records by date, each day's task rows sorted by IndexOrder,
 * and an id-to-day map that lets Find, Remove and UpdateTask reach a task without scanning every
 * day. Insert and Remove are the only code that touches both task maps, and they keep them in
 * step. UpdateTask removes and reinserts, so a changed day, time or text lands in its sorted
 * place. New ids follow m_lastId, the highest id seen, and a task with no prog_id becomes its own
 * series.
 */
#include "agenda/memory_agenda.h"

#include <algorithm>

#include "agenda/dates_file.h"
#include "agenda/day_import.h"
#include "app/process_state.h"

namespace ombrel::agenda {
namespace {

// ind_heure_texte: heure, then texte.
bool IndexOrder(const TaskRow& a, const TaskRow& b) {
  // Rows with equal time and text compare equal, so neither is placed before the other.
  if (a.heure != b.heure) return a.heure < b.heure;
  return a.texte < b.texte;
}

}  // namespace

void MemoryAgenda::SetDay(app::DateValue day, DayRecord record) {
  m_days[day] = std::move(record);
}

int MemoryAgenda::AddTask(TaskRow task) {
  // Example: after ids 3 and 7, m_lastId is 7 and a task with id 0 gets 8; an explicit id 5 leaves
  // m_lastId at 7.
  if (task.id == 0) task.id = m_lastId + 1;
  m_lastId = std::max(m_lastId, task.id);
  if (task.prog_id == 0) task.prog_id = task.id;
  Insert(task);
  return task.id;
}

void MemoryAgenda::Insert(const TaskRow& task) {
  std::vector<TaskRow>& day = m_tasks[task.quand];
  // upper_bound keeps the day sorted and puts a new row after any equal rows, so equals stay in
  // insertion order.
  day.insert(std::upper_bound(day.begin(), day.end(), task, IndexOrder), task);
  m_dayOfTask[task.id] = task.quand;
}

void MemoryAgenda::Remove(int id) {
  const auto day = m_dayOfTask.find(id);
  // The id must be present: the lookup is used without testing for end, so callers check Find
  // first.
  std::vector<TaskRow>& tasks = m_tasks[day->second];
  tasks.erase(std::find_if(tasks.begin(), tasks.end(), [id](const TaskRow& t) { return t.id == id; }));
  m_dayOfTask.erase(day);
}

TaskRow* MemoryAgenda::Find(int id) {
  const auto day = m_dayOfTask.find(id);
  if (day == m_dayOfTask.end()) return nullptr;
  // Only the task's own day is scanned, found through m_dayOfTask.
  for (TaskRow& task : m_tasks[day->second])
    if (task.id == id) return &task;
  return nullptr;
}

std::optional<DayRecord> MemoryAgenda::Day(app::DateValue day) {
  const auto found = m_days.find(day);
  if (found == m_days.end()) return std::nullopt;
  return found->second;
}

std::vector<TaskRow> MemoryAgenda::TasksOf(app::DateValue day) {
  const auto found = m_tasks.find(day);
  // A day emptied by Remove keeps its empty vector in the map and also yields no rows.
  if (found == m_tasks.end()) return {};
  return found->second;
}

std::vector<TaskRow> MemoryAgenda::TasksBetween(app::DateValue first, app::DateValue last) {
  std::vector<TaskRow> rows;
  // Both ends are included; rows come day by day, each day in index order.
  for (auto it = m_tasks.lower_bound(first); it != m_tasks.end() && it->first <= last; ++it)
    rows.insert(rows.end(), it->second.begin(), it->second.end());
  return rows;
}

int MemoryAgenda::AppendTask(TaskRow task) {
  // Clearing the id makes AddTask hand out the next one; a nonzero prog_id is kept.
  task.id = 0;
  return AddTask(std::move(task));
}

std::optional<TaskRow> MemoryAgenda::TaskById(int id) {
  if (const TaskRow* task = Find(id)) return *task;
  return std::nullopt;
}

bool MemoryAgenda::UpdateTask(const TaskRow& task) {
  if (Find(task.id) == nullptr) return false;
  Remove(task.id);  // the row moves when its day, time or text changes
  Insert(task);
  return true;
}

bool MemoryAgenda::ClearTask(int id) {
  const std::optional<TaskRow> task = TaskById(id);
  if (!task) return false;
  TaskRow blank = *task;
  // The row keeps its id, day, time and series; only its text goes and it is marked done.
  blank.texte.clear();
  blank.termine = 1;
  return UpdateTask(blank);
}

std::vector<TaskRow> MemoryAgenda::TasksOfSeriesFrom(int progId, app::DateValue day) {
  std::vector<TaskRow> series;
  for (auto it = m_tasks.lower_bound(day); it != m_tasks.end(); ++it)
    for (const TaskRow& task : it->second)
      if (task.prog_id == progId) series.push_back(task);
  return series;
}

// The series in index order over the whole table: time, then text, the
// rows of equal keys in day order.
std::vector<app::DateValue> MemoryAgenda::LaterDaysOfSeries(int progId, app::DateValue day, std::size_t limit) {
  // The whole series is gathered first, so the limit applies in time and text order. Example: rows
  // on day 10 at 09:00, day 11 at 08:00 and day 12 at 10:00, day 9, limit 2: the result is 11,
  // then 10.
  std::vector<TaskRow> series;
  for (const auto& [quand, tasks] : m_tasks)
    for (const TaskRow& task : tasks)
      if (task.prog_id == progId) series.push_back(task);
  std::stable_sort(series.begin(), series.end(), IndexOrder);
  std::vector<app::DateValue> days;
  for (const TaskRow& task : series) {
    if (days.size() >= limit) break;
    if (task.quand > day && !task.texte.isEmpty()) days.push_back(task.quand);
  }
  return days;
}

std::vector<TaskRow> MemoryAgenda::AlarmTasks(app::DateValue today) {
  std::vector<TaskRow> due;
  const auto found = m_tasks.find(today);
  if (found == m_tasks.end()) return due;
  for (const TaskRow& task : found->second)
    if (task.alarme >= 0 && task.termine == 0) due.push_back(task);
  return due;
}

void MemoryAgenda::UpdateDays(const std::vector<DayUpdate>& updates) {
  for (const DayUpdate& update : updates) {
    const auto found = m_days.find(update.quand);
    // Only days that already have a record change; updates for other days are dropped.
    if (found != m_days.end()) found->second = update.record;
  }
}

bool MemoryAgenda::ImportDays(app::DateValue first, app::DateValue last) {
  const std::optional<DatesFile> file = DayImport::CheckedDatesFile(app::DataFolder());
  if (!file) return false;
  // The range is erased first, so a day missing from the file loses its old record; upper_bound
  // keeps last inside the range.
  m_days.erase(m_days.lower_bound(first), m_days.upper_bound(last));
  for (const DatesLine& line : file->lines())
    if (line.quand >= first && line.quand <= last) m_days[line.quand] = DayRecord{line.titre, line.ferie};
  return true;
}

void MemoryAgenda::ClearDays(app::DateValue first, app::DateValue last) {
  // Records are reset to their defaults but kept, so Day still finds them.
  for (auto it = m_days.lower_bound(first); it != m_days.upper_bound(last); ++it) it->second = DayRecord{};
}

}  // namespace ombrel::agenda
