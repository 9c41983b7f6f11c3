/*
 * Registers the two iCalendar commands with the dispatcher. Each run builds a fresh
 * agenda::IcalFiles over the window's agenda, the user file dialogs, the user folders and the
 * system time zone. It then exports the selected date's tasks or imports a file.
 */
#include "mainwindow/ical_commands.h"

#include <QTimeZone>

#include "agenda/dlg_export_ical.h"
#include "agenda/ical_files.h"
#include "app/process_state.h"
#include "mainwindow/calend.h"
#include "mainwindow/command_dispatcher.h"
#include "platform/qt/folders.h"

namespace ombrel::mainwindow {
namespace {

agenda::IcalFiles FilesOf(TFCalend& window) {
  // The export year is asked through TDlgExportIcal, parented to the window.
  return agenda::IcalFiles(
      window.agenda(), app::UserFileDialogs(), platform::Folders::User(),
      QString::fromUtf8(QTimeZone::systemTimeZoneId()),
      [&window](int year) { return agenda::TDlgExportIcal::Ask(year, &window); }, &window);
}

}  // namespace

void TIcalCommands::Register(TCommandDispatcher& dispatcher) {
  // The lambdas keep a reference to the window, so it must outlive the dispatcher's use of them.
  TFCalend& window = m_window;
  dispatcher.Register(Command::kExportIcal, [&window] { FilesOf(window).ExportTasks(window.selectedDate()); });
  dispatcher.Register(Command::kImportIcal, [&window] {
    // The window is refreshed only when ImportFile answers true.
    if (FilesOf(window).ImportFile()) window.Refresh();
  });
}

}  // namespace ombrel::mainwindow
