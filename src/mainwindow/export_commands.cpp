/*
 * Registers the seven print, export and backup commands of the Options menu. Each command builds
 * its worker on the stack when run, calls one member function on it and drops it, so nothing
 * outlives the call. Two adapters show TFCalend to those workers: CalendCaptureWindow for the
 * calendar picture and CalendConnection for saving and restoring the database. Register builds one
 * helper lambda per worker type, taking the member function to call; the registered commands copy
 * a helper and name that member.
 */
#include "mainwindow/export_commands.h"

#include <QCoreApplication>
#include <QLayout>
#include <QPushButton>
#include <QToolButton>

#include "agenda/agenda_backup.h"
#include "agenda/agenda_store.h"
#include "agenda/task_exports.h"
#include "app/process_state.h"
#include "mainwindow/calend.h"
#include "mainwindow/calendar_print.h"
#include "mainwindow/capture_window.h"
#include "mainwindow/command_dispatcher.h"
#include "mainwindow/month_list_print.h"
#include "mainwindow/planning_grid.h"
#include "platform/qt/folders.h"
#include "platform/shell.h"

namespace ombrel::mainwindow {
namespace {

// The main window as the calendar's picture sees it.
class CalendCaptureWindow : public TCaptureWindow {
 public:
  explicit CalendCaptureWindow(TFCalend& window) : m_window(window) {}

  bool fullScreenLayout() const override { return m_window.fullScreenLayout(); }
  void SwitchLayout() override { m_window.SwitchLayout(); }
  // Only maximised and full-screen states count as not normal; a minimised window counts as
  // normal.
  bool normalWindowState() const override {
    return (m_window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) == 0;
  }
  void Agrandir() override { m_window.Agrandir(); }
  void SetWindowButtonsVisible(bool visible) override {
    m_window.grid()->agrandirButton()->setVisible(visible);
    m_window.grid()->reduceButton()->setVisible(visible);
  }
  void HideFloatingPanels() override { m_window.HideFloatingPanels(); }
  // The layouts the preparation changed are applied before the paint, so
  // that the picture shows the grid at its new size.
  void RepaintGrid() override {
    // A null receiver flushes pending layout requests for every object, not only the grid.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    m_window.grid()->repaint();
  }
  // Grabs the whole main window widget, caption excluded, as an image.
  QImage GrabClientArea() override { return m_window.grab().toImage(); }
  QString MonthTitle() const override { return m_window.grid()->monthButton()->text(); }

 private:
  TFCalend& m_window;
};

// The main window's database as saving and restoring see it.
class CalendConnection : public agenda::AgendaConnection {
 public:
  explicit CalendConnection(TFCalend& window) : m_window(window) {}

  // The database file is named Jours.edb inside the data folder.
  QString databaseFilePath() const override { return app::DataFolder() + QStringLiteral("Jours.edb"); }
  void Disconnect() override { m_window.DisconnectDatabase(); }
  void Reconnect() override { m_window.ReconnectDatabase(); }
  void Refresh() override { m_window.Refresh(); }

 private:
  TFCalend& m_window;
};

// Gives back the shell's result, so the print worker can tell whether the file opened.
bool OpenInViewer(const QString& path) {
  return app::UserShell().Open(path.toStdString());
}

}  // namespace

void TExportCommands::Register(TCommandDispatcher& dispatcher) {
  // The helpers capture the window itself, not this, so the registered commands keep working
  // whatever becomes of the TExportCommands object; the window must outlive the dispatcher.
  TFCalend& window = m_window;
  const auto calendarPrint = [&window](void (TCalendarPrint::*command)()) {
    CalendCaptureWindow capture(window);
    TCalendarPrint print(capture, app::UserFileDialogs(), platform::Folders::User(), OpenInViewer);
    (print.*command)();
  };
  // The selected date and the current settings are read when the command runs, not when it is
  // registered.
  const auto taskExports = [&window](void (agenda::TaskExports::*command)(app::DateValue)) {
    agenda::TaskExports exports(window.agenda(), app::UserFileDialogs(), platform::Folders::User(),
                                app::CurrentSettings());
    (exports.*command)(window.selectedDate());
  };
  const auto backup = [&window](void (agenda::AgendaBackup::*command)()) {
    CalendConnection connection(window);
    agenda::AgendaBackup backup(connection, app::UserFileDialogs(), platform::Folders::User());
    (backup.*command)();
  };
  // Copying by value copies only the helper lambdas, which themselves hold just the window
  // reference.
  dispatcher.Register(Command::kPrintCalendar, [=] { calendarPrint(&TCalendarPrint::PrintCalendar); });
  // The month list print needs no adapter and is built and run in one expression.
  dispatcher.Register(Command::kPrintMonthTasks, [&window] {
    TMonthListPrint(window.agenda(), app::UserPrinters(), platform::Folders::User())
        .PrintMonthTasks(window.selectedDate());
  });
  dispatcher.Register(Command::kExportCalendarImage, [=] { calendarPrint(&TCalendarPrint::ExportCalendarImage); });
  dispatcher.Register(Command::kExportYearTasks, [=] { taskExports(&agenda::TaskExports::ExportYearTasks); });
  dispatcher.Register(Command::kExportMonthTasks, [=] { taskExports(&agenda::TaskExports::ExportMonthTasks); });
  dispatcher.Register(Command::kSaveAgenda, [=] { backup(&agenda::AgendaBackup::SaveAgenda); });
  dispatcher.Register(Command::kRestoreAgenda, [=] { backup(&agenda::AgendaBackup::RestoreAgenda); });
}

}  // namespace ombrel::mainwindow
