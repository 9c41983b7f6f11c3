#include "agenda/memory_agenda.h"

#include <algorithm>

namespace ombrel::agenda {
namespace {

// ind_heure_texte: heure, then texte.
bool IndexOrder(const TaskRow& a, const TaskRow& b) {
  if (a.heure != b.heure) return a.heure < b.heure;
  return a.texte < b.texte;
}

}  // namespace

void MemoryAgenda::SetDay(app::DateValue day, DayRecord record) {
  m_days[day] = std::move(record);
}

int MemoryAgenda::AddTask(TaskRow task) {
  if (task.id == 0) task.id = m_lastId + 1;
  m_lastId = std::max(m_lastId, task.id);
  if (task.prog_id == 0) task.prog_id = task.id;
  std::vector<TaskRow>& day = m_tasks[task.quand];
  day.insert(std::upper_bound(day.begin(), day.end(), task, IndexOrder), task);
  return task.id;
}

std::optional<DayRecord> MemoryAgenda::Day(app::DateValue day) {
  const auto found = m_days.find(day);
  if (found == m_days.end()) return std::nullopt;
  return found->second;
}

std::vector<TaskRow> MemoryAgenda::TasksOf(app::DateValue day) {
  const auto found = m_tasks.find(day);
  if (found == m_tasks.end()) return {};
  return found->second;
}

}  // namespace ombrel::agenda
