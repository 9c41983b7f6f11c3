#include "agenda/missed_alarms.h"

#include <algorithm>
#include <cmath>

namespace ombrel::agenda {

long long AlarmInstantMs(const TaskRow& task) {
  return app::Milliseconds(task.quand) + app::Milliseconds(task.heure) - task.alarme * app::kMsPerMinute;
}

std::vector<MissedAlarm> MissedAlarmsBetween(AgendaReader& agenda, app::DateValue after, app::DateValue upTo) {
  after = std::max(after, upTo - kMissedAlarmsLookBackDays);
  std::vector<MissedAlarm> missed;
  const long long afterMs = app::Milliseconds(after);
  const long long upToMs = app::Milliseconds(upTo);
  if (afterMs >= upToMs) return missed;
  // A snooze past midnight leaves a time above one day: the day before the
  // first one may still hold an alarm of the span.
  const app::DateValue first = std::floor(after) - 1;
  for (TaskRow& task : agenda.TasksBetween(first, std::floor(upTo))) {
    if (task.termine != 0 || task.alarme < 0 || !(task.heure > 0) || task.texte.isEmpty()) continue;
    const long long instant = AlarmInstantMs(task);
    if (instant > afterMs && instant <= upToMs) missed.push_back({std::move(task), instant});
  }
  std::stable_sort(missed.begin(), missed.end(),
                   [](const MissedAlarm& a, const MissedAlarm& b) { return a.instant < b.instant; });
  return missed;
}

}  // namespace ombrel::agenda
