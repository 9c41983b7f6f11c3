/*
 * Binds each window command to one call on the main window, so the dispatcher can run them without
 * knowing the window. The legend and help panels are reached through the window's accessors each
 * time a command runs.
 */
#include "mainwindow/window_commands.h"

#include "mainwindow/calend.h"
#include "mainwindow/command_dispatcher.h"
#include "mainwindow/help_panel.h"
#include "mainwindow/legend_panel.h"

namespace ombrel::mainwindow {

void TWindowCommands::Register(TCommandDispatcher& dispatcher) {
  // The handlers capture the window by reference, so the window must outlive the dispatcher's use
  // of them.
  TFCalend& window = m_window;
  dispatcher.Register(Command::kOpen, [&window] { window.Ouvrir(); });
  dispatcher.Register(Command::kReduce, [&window] { window.Reduire(); });
  dispatcher.Register(Command::kAgrandir, [&window] { window.Agrandir(); });
  dispatcher.Register(Command::kSwitchLayout, [&window] { window.SwitchLayout(); });
  dispatcher.Register(Command::kOptionsMenu, [&window] { window.PopOptionsMenu(); });
  dispatcher.Register(Command::kToggleLegend, [&window] { window.legendPanel()->Toggle(); });
  dispatcher.Register(Command::kToggleHelp, [&window] { window.helpPanel()->Toggle(); });
  dispatcher.Register(Command::kAddTask, [&window] { window.AjouterTache(); });
}

}  // namespace ombrel::mainwindow
