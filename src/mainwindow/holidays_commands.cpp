/*
 * Registers "Fériés et vacances", opening the holidays dialog with a callback that refreshes the
 * window and refills the legend labels.
 */
#include "mainwindow/holidays_commands.h"

#include "agenda/dlg_feries.h"
#include "mainwindow/calend.h"
#include "mainwindow/command_dispatcher.h"

namespace ombrel::mainwindow {

void THolidaysCommands::Register(TCommandDispatcher& dispatcher) {
  TFCalend& window = m_window;
  dispatcher.Register(Command::kHolidays, [&window] {
    agenda::OpenFeriesEtVacances(window.agenda(), &window, [&window] {
      window.Refresh();
      window.RefillLegendLabels();
    });
  });
}

}  // namespace ombrel::mainwindow
