#pragma once

#include <functional>

#include "app/date_helpers.h"
#include "mainwindow/command_group.h"

namespace ombrel::mainwindow {

class TFCalend;

// The task menu of the day panel and the purge: "Reporter la tâche au...",
// "Reporter toutes les tâches au..." (through the postpone dialog),
// "Copier la tâche", "Copier toutes les tâches", "Coller", and "Purger les
// tâches ..." of the Options menu. The clipboard and the pointed task are
// the window's; every change is followed by a refresh of the month grid and
// the day panel, also when it failed half way.
class TTaskCommands : public TCommandGroup {
 public:
  explicit TTaskCommands(TFCalend& window) : m_window(window) {}

  void Register(TCommandDispatcher& dispatcher) override;

 private:
  // Asks the day with the postpone dialog; on "Valider" runs postpone on it.
  void Postpone(const std::function<void(app::DateValue day)>& postpone);
  // Runs change, then refreshes (also when change raises; the error goes on).
  void ChangeThenRefresh(const std::function<void()>& change);

  TFCalend& m_window;
};

}  // namespace ombrel::mainwindow
