#include "mainwindow/task_commands.h"

#include <QWidget>

#include "agenda/dlg_purge.h"
#include "agenda/dlg_report.h"
#include "agenda/task_operations.h"
#include "mainwindow/calend.h"
#include "mainwindow/command_dispatcher.h"

namespace ombrel::mainwindow {

void TTaskCommands::Register(TCommandDispatcher& dispatcher) {
  TFCalend& window = m_window;
  dispatcher.Register(Command::kCopyTask, [&window] { window.taskClipboard() = {window.pointedTask()}; });
  dispatcher.Register(Command::kCopyAllTasks, [&window] {
    window.taskClipboard() = agenda::TaskIdsOf(window.agenda(), window.selectedDate());
  });
  dispatcher.Register(Command::kPaste, [this, &window] {
    ChangeThenRefresh([&window] { agenda::PasteTasks(window.agenda(), window.taskClipboard(), window.selectedDate()); });
  });
  dispatcher.Register(Command::kPostponeTask, [this, &window] {
    Postpone([&window](app::DateValue day) { agenda::PostponeTask(window.agenda(), window.pointedTask(), day); });
  });
  dispatcher.Register(Command::kPostponeAllTasks, [this, &window] {
    Postpone([&window](app::DateValue day) { agenda::PostponeDay(window.agenda(), window.selectedDate(), day); });
  });
  dispatcher.Register(Command::kPurgeTasks, [&window] {
    if (agenda::OpenPurge(window.agenda(), &window, window.selectedDate())) window.Refresh();
  });
}

// The dialog's left edge at the left panel's width, its top 280 pixels
// down, both from the main window's top left corner.
void TTaskCommands::Postpone(const std::function<void(app::DateValue day)>& postpone) {
  const QPoint place = m_window.mapToGlobal(QPoint(m_window.panGauche()->width(), agenda::TFDlgReport::kTop));
  const std::optional<app::DateValue> day = agenda::AskPostponeDate(&m_window, place, m_window.selectedDate());
  if (day) ChangeThenRefresh([&] { postpone(*day); });
}

void TTaskCommands::ChangeThenRefresh(const std::function<void()>& change) {
  try {
    change();
  } catch (...) {
    m_window.Refresh();
    throw;
  }
  m_window.Refresh();
}

}  // namespace ombrel::mainwindow
