#pragma once

#include "agenda/memory_agenda.h"

namespace ombrel::agenda {

// An agenda for demonstrations around today: a few tasks of several legends
// (one done, one with an alarm, one without time) on today, a crowded day
// later in the month, and day records for every day of the month: a few
// titles, a public holiday and two vacation days.
MemoryAgenda DemoAgenda(app::DateValue today);

}  // namespace ombrel::agenda
