#pragma once

#include <QString>
#include <cstddef>

#include "app/settings.h"

namespace ombrel::agenda {

class AgendaStore;

// The most later days of a series that a hint lists.
inline constexpr std::size_t kHintLaterDays = 11;

// The hint of the day panel's task list for task id under column (mini-HTML,
// empty for no hint):
// - column 1 (the bullet): the label of the task's legend;
// - column 2 (the text), task not done and with an alarm lead above 0: the
//   line "Alarme <b>HHhMM</b> minutes avant", followed, when the series has
//   later days, by "Programmée aussi pour le(s)" and up to kHintLaterDays of
//   them ("dddd d mmm yyyy", ascending), then "..." when that many were
//   found;
// - anything else, and id 0 or a task that has gone: no hint.
// Legend labels come from settings.
QString TaskHint(AgendaStore& store, const app::Settings& settings, int id, int column);

}  // namespace ombrel::agenda
