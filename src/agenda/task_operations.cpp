/*
 * Free functions behind the task menu. Each reads rows from AgendaStore as copies, changes fields
 * on the copies, and writes them back with UpdateTask or AppendTask. The writes of multi-row
 * operations run inside WriteTogether.
 */
#include "agenda/task_operations.h"

#include "agenda/agenda_store.h"

namespace ombrel::agenda {
namespace {

// A termine other than 0 or 1 matches only kAll.
bool Concerns(PurgeStatus status, int termine) {
  switch (status) {
    case PurgeStatus::kAll:
      return true;
    case PurgeStatus::kDone:
      return termine == 1;
    case PurgeStatus::kNotDone:
      return termine == 0;
    case PurgeStatus::kNone:
      break;
  }
  return false;
}

// Every task rewritten, saved together; a task whose row has gone is
// skipped. Returns the number of rows written.
int UpdateTogether(AgendaStore& store, const std::vector<TaskRow>& tasks) {
  int written = 0;
  store.WriteTogether([&] {
    // UpdateTask returning false, as for a row that has gone, adds nothing to the count.
    for (const TaskRow& task : tasks) written += store.UpdateTask(task) ? 1 : 0;
  });
  return written;
}

}  // namespace

bool ToggleTaskDone(AgendaStore& store, int id) {
  std::optional<TaskRow> task = store.TaskById(id);
  if (!task) return false;
  // 1 becomes 0; any other value, 2 included, becomes 1.
  task->termine = task->termine == 1 ? 0 : 1;
  return store.UpdateTask(*task);
}

QList<int> TaskIdsOf(AgendaStore& store, app::DateValue day) {
  QList<int> ids;
  for (const TaskRow& task : store.TasksOf(day)) ids.push_back(task.id);
  return ids;
}

int PasteTasks(AgendaStore& store, const QList<int>& ids, app::DateValue day) {
  int pasted = 0;
  store.WriteTogether([&] {
    for (int id : ids) {
      std::optional<TaskRow> task = store.TaskById(id);
      if (!task) continue;
      // Only quand changes; every other field of the copy is kept, prog_id included.
      task->quand = day;
      store.AppendTask(*task);
      ++pasted;
    }
  });
  return pasted;
}

bool PostponeTask(AgendaStore& store, int id, app::DateValue day) {
  std::optional<TaskRow> task = store.TaskById(id);
  if (!task) return false;
  task->quand = day;
  task->termine = 0;
  return store.UpdateTask(*task);
}

int PostponeDay(AgendaStore& store, app::DateValue from, app::DateValue to) {
  std::vector<TaskRow> tasks = store.TasksOf(from);
  for (TaskRow& task : tasks) {
    // Blank rows are moved too; if to equals from, only the done marks change.
    task.quand = to;
    task.termine = 0;
  }
  return UpdateTogether(store, tasks);
}

int PurgeTasks(AgendaStore& store, app::DateValue first, app::DateValue last, PurgeStatus status) {
  if (status == PurgeStatus::kNone) return 0;
  std::vector<TaskRow> purged;
  for (TaskRow& task : store.TasksBetween(first, last)) {
    // Rows already blank are skipped, so they are not counted again; with kDone, a row with
    // termine 2 is skipped too.
    if (task.texte.isEmpty() || !Concerns(status, task.termine)) continue;
    task.texte.clear();
    // Moved out of the returned vector, which is not used after the loop.
    purged.push_back(std::move(task));
  }
  return UpdateTogether(store, purged);
}

}  // namespace ombrel::agenda
