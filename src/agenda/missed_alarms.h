#pragma once

#include <vector>

#include "agenda/agenda_reader.h"

namespace ombrel::agenda {

// An alarm that fell while the agenda was not running or the computer slept.
struct MissedAlarm {
  TaskRow task;
  long long instant = 0;  // when it should have rung, in milliseconds of date-time value: quand + heure - alarme minutes
};

// The alarms that fell after `after` and up to `upTo` (local date-time
// values), oldest first, of the tasks with a time, an alarm and a text that
// are not done; no further back than kMissedAlarmsLookBackDays before upTo.
inline constexpr int kMissedAlarmsLookBackDays = 31;
std::vector<MissedAlarm> MissedAlarmsBetween(AgendaReader& agenda, app::DateValue after, app::DateValue upTo);

// The moment a task's alarm rings, in milliseconds since 1899-12-30 local
// time (the date-time value times a day's milliseconds).
long long AlarmInstantMs(const TaskRow& task);

}  // namespace ombrel::agenda
