#pragma once

#include <QList>

#include "app/date_helpers.h"

namespace ombrel::agenda {

class AgendaStore;

// The operations on tasks that the day panel and its task menu offer, over
// the agenda's store. The writes of one operation are saved together: they
// are in the database file when the call returns, or, when one fails, none
// of them is and the error goes on. tableTache is left with its day filter
// on, also after an error.

// The done mark of task id flipped: 1 becomes 0, any other value 1. False
// when no row has that id.
bool ToggleTaskDone(AgendaStore& store, int id);

// "Copier toutes les tâches": the id of every row of day, blank ones
// included, in index order.
QList<int> TaskIdsOf(AgendaStore& store, app::DateValue day);

// "Coller": for each id in order, a new row on day with the copied row's
// termine, couleur, texte, heure, alarme and prog_id (so a copy joins its
// series); an id whose row has gone is skipped. Returns the number of rows
// added. REQUIRES: day is whole.
int PasteTasks(AgendaStore& store, const QList<int>& ids, app::DateValue day);

// "Reporter la tâche au...": task id moves to day, its done mark cleared.
// False (nothing changed) when no row has that id, as for id 0.
// REQUIRES: day is whole.
bool PostponeTask(AgendaStore& store, int id, app::DateValue day);

// "Reporter toutes les tâches au...": every row of from, blank ones
// included, moves to to with its done mark cleared; from itself only clears
// the marks. Returns the number of rows written. REQUIRES: both whole.
int PostponeDay(AgendaStore& store, app::DateValue from, app::DateValue to);

// The tasks "Purger les tâches ..." concerns; kNone (no choice made)
// concerns no task.
enum class PurgeStatus { kNone, kAll, kDone, kNotDone };

// Every task of first..last (both included) whose done mark matches status
// gets an empty texte, its done mark unchanged: blank, it leaves the views at
// once and the table at the next start. Returns the number of tasks
// blanked. REQUIRES: first, last whole.
int PurgeTasks(AgendaStore& store, app::DateValue first, app::DateValue last, PurgeStatus status);

}  // namespace ombrel::agenda
