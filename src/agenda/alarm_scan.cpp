/*
 * Narrows the store's alarm tasks of today down to those now due, stopping at one whose alarm
 * window is still open.
 */
#include "agenda/alarm_scan.h"

#include <cmath>

namespace ombrel::agenda {
namespace {


}  // namespace

std::vector<TaskRow> DueAlarmTasks(AgendaStore& store, app::DateValue today, qint64 nowMsOfDay,
                                   const QList<int>& openAlarms) {
  std::vector<TaskRow> due;
  for (TaskRow& task : store.AlarmTasks(today)) {
    if (!(task.heure > 0)) continue;
    // Example: an heure of 0.5 (noon) with an alarme of 15 is due from 15 minutes before noon.
    if (nowMsOfDay < app::Milliseconds(task.heure) - task.alarme * app::kMsPerMinute) continue;
    if (openAlarms.contains(task.id)) break;
    due.push_back(std::move(task));
  }
  return due;
}

}  // namespace ombrel::agenda
