#pragma once

#include <QList>
#include <vector>

#include "agenda/agenda_store.h"

namespace ombrel::agenda {

// The walk of one alarm pass over store.AlarmTasks(today), in index order:
// a row with a time (heure > 0) is due once nowMsOfDay reaches heure minus
// alarme minutes; the due rows come back in order, and the walk ends at the
// first due row whose id is in openAlarms (its window is still open, so it
// holds back the rows after it). Times count in milliseconds of the day, so
// that a pass at exactly the alarm time finds it due.
std::vector<TaskRow> DueAlarmTasks(AgendaStore& store, app::DateValue today, qint64 nowMsOfDay,
                                   const QList<int>& openAlarms);

}  // namespace ombrel::agenda
