#pragma once

#include <QPoint>
#include <QString>
#include <functional>

#include "app/date_helpers.h"
#include "mainwindow/command_group.h"

namespace ombrel::mainwindow {

class TFCalend;

// The work on tasks from the day panel: its mouse releases (the bullet
// flips the done mark, a click on the text opens the editor, another button
// pops the task menu up), its hints, the task menu's "Reporter la tâche
// au...", "Reporter toutes les tâches au..." (through the postpone dialog),
// "Copier la tâche", "Copier toutes les tâches", "Coller", and "Purger les
// tâches ..." of the Options menu. The clipboard and the pointed task are
// the window's. Every change is followed by a refresh of the month grid and
// the day panel, also when it failed half way; a write the agenda's file
// refused is told to the user in French and the work goes on.
class TTaskCommands : public TCommandGroup {
 public:
  explicit TTaskCommands(TFCalend& window) : m_window(window) {}

  void Register(TCommandDispatcher& dispatcher) override;

 private:
  // A mouse release on the day panel's list (list coordinates).
  void OnTaskListMouseUp(Qt::MouseButton button, const QPoint& position);
  // Points the task id, enables the task menu's entries and pops it up at
  // globalPos.
  void PopTaskMenu(int id, const QPoint& globalPos);
  // Asks the day with the postpone dialog; on "Valider" runs postpone on it.
  void Postpone(const QString& lost, const std::function<void(app::DateValue day)>& postpone);
  // Runs change, then refreshes unless it returned false. A refused write
  // is told as "lost : why"; another error goes on after the refresh.
  void Change(const QString& lost, const std::function<bool()>& change);

  TFCalend& m_window;
};

}  // namespace ombrel::mainwindow
