/*
 * Wires the task commands. The dispatcher gets copy, copy-all, paste, postpone and purge handlers,
 * and the day panel's task list gets a mouse-up handler and a hover hint source. Each command that
 * changes the agenda runs through Change, which shows what was lost when a write is refused,
 * refreshes the window after a change, and refreshes before passing on any other exception.
 * Postpone first asks for a date and does nothing when the dialog is cancelled. The copy commands
 * fill the window's task clipboard with the task ids that paste reads later.
 */
#include "mainwindow/task_commands.h"

#include <QMenu>
#include <QWidget>

#include "agenda/dlg_purge.h"
#include "agenda/dlg_report.h"
#include "agenda/task_hint.h"
#include "agenda/task_operations.h"
#include "app/message_box.h"
#include "app/process_state.h"
#include "app/write_failure_message.h"
#include "engine/container/engine_error.h"
#include "mainwindow/calend.h"
#include "mainwindow/command_dispatcher.h"
#include "mainwindow/command_menus.h"
#include "mainwindow/day_panel.h"
#include "mainwindow/task_list.h"

namespace ombrel::mainwindow {
namespace {

// What was lost when the agenda's file refused an operation's writes.
const QString kDoneMarkLost = QStringLiteral("La marque de la tâche n'a pas été enregistrée");
const QString kPasteLost = QStringLiteral("Les tâches collées n'ont pas été enregistrées");
const QString kPostponeTaskLost = QStringLiteral("Le report de la tâche n'a pas été enregistré");
const QString kPostponeDayLost = QStringLiteral("Le report des tâches n'a pas été enregistré");
const QString kPurgeLost = QStringLiteral("La purge des tâches n'a pas été enregistrée");

}  // namespace

void TTaskCommands::Register(TCommandDispatcher& dispatcher) {
  TFCalend& window = m_window;
  TTaskList* list = window.dayPanel()->sgJour();
  QObject::connect(list, &TTaskList::mouseUp, &window,
                   [this](Qt::MouseButton button, const QPoint& position) { OnTaskListMouseUp(button, position); });
  list->SetHintSource([&window, list](int column, int row) {
    // The hint reads the task id from column 0 of the hovered row, whichever column is hovered.
    return agenda::TaskHint(window.agenda(), app::CurrentSettings(), list->Tag(0, row), column);
  });

  // Copy replaces the clipboard with the single task that PopTaskMenu last pointed.
  dispatcher.Register(Command::kCopyTask, [&window] { window.taskClipboard() = {window.pointedTask()}; });
  dispatcher.Register(Command::kCopyAllTasks, [&window] {
    window.taskClipboard() = agenda::TaskIdsOf(window.agenda(), window.selectedDate());
  });
  dispatcher.Register(Command::kPaste, [this, &window] {
    Change(kPasteLost, [&window] {
      agenda::PasteTasks(window.agenda(), window.taskClipboard(), window.selectedDate());
      // Paste always reports a change, so the window refreshes afterwards.
      return true;
    });
  });
  dispatcher.Register(Command::kPostponeTask, [this, &window] {
    Postpone(kPostponeTaskLost,
             [&window](app::DateValue day) { agenda::PostponeTask(window.agenda(), window.pointedTask(), day); });
  });
  dispatcher.Register(Command::kPostponeAllTasks, [this, &window] {
    Postpone(kPostponeDayLost,
             [&window](app::DateValue day) { agenda::PostponeDay(window.agenda(), window.selectedDate(), day); });
  });
  dispatcher.Register(Command::kPurgeTasks, [this, &window] {
    // The purge dialog's result decides whether the window refreshes.
    Change(kPurgeLost, [&window] { return agenda::OpenPurge(window.agenda(), &window, window.selectedDate()); });
  });
}

// Another button than the left one points the task under it (0 off any
// row) and pops the task menu up there; the left button on a task flips its
// done mark on the bullet and opens the editor anywhere else.
void TTaskCommands::OnTaskListMouseUp(Qt::MouseButton button, const QPoint& position) {
  TTaskList* list = m_window.dayPanel()->sgJour();
  const int row = list->rowAt(position.y());
  // A position off every row gives id 0.
  const int id = row >= 0 ? list->Tag(0, row) : 0;
  // Any button other than the left one opens the menu even off the rows, where id 0 leaves copy
  // disabled.
  if (button != Qt::LeftButton) return PopTaskMenu(id, list->viewport()->mapToGlobal(position));
  if (id == 0) return;
  // Column 1 holds the bullet; a left click anywhere else on a task opens its editor.
  if (list->columnAt(position.x()) != 1) return m_window.ModifierTache(id);
  Change(kDoneMarkLost, [this, id] {
    agenda::ToggleTaskDone(m_window.agenda(), id);
    return true;
  });
}

void TTaskCommands::PopTaskMenu(int id, const QPoint& globalPos) {
  m_window.setPointedTask(id);
  QMenu* menu = m_window.taskMenu();
  FindCommandAction(menu, Command::kCopyTask)->setEnabled(id != 0);
  // Copy-all is enabled only when the list's first row carries a task id.
  FindCommandAction(menu, Command::kCopyAllTasks)->setEnabled(m_window.dayPanel()->sgJour()->Tag(0, 0) != 0);
  // Paste is enabled only when the clipboard's first id is non-zero.
  FindCommandAction(menu, Command::kPaste)->setEnabled(m_window.taskClipboard().value(0) != 0);
  menu->popup(globalPos);
}

// The dialog's left edge at the left panel's width, its top 280 pixels
// down, both from the main window's top left corner.
void TTaskCommands::Postpone(const QString& lost, const std::function<void(app::DateValue day)>& postpone) {
  const QPoint place = m_window.mapToGlobal(QPoint(m_window.panGauche()->width(), agenda::TFDlgReport::kTop));
  const std::optional<app::DateValue> day = agenda::AskPostponeDate(&m_window, place, m_window.selectedDate());
  if (!day) return;
  Change(lost, [&] {
    postpone(*day);
    return true;
  });
}

void TTaskCommands::Change(const QString& lost, const std::function<bool()>& change) {
  bool changed = true;
  try {
    // After a refused write, changed stays true, so the window refreshes after the message and
    // shows what the file actually holds.
    changed = change();
  } catch (const engine::EngineWriteError& error) {
    app::ShowMessage(app::MessageKind::kError, app::WriteFailureMessage(lost, error.cause()), QMessageBox::Ok,
                     QMessageBox::NoButton, &m_window);
  } catch (...) {
    // Any other exception still refreshes the window before it propagates to the caller.
    m_window.Refresh();
    throw;
  }
  if (changed) m_window.Refresh();
}

}  // namespace ombrel::mainwindow
