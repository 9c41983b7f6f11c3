// The command dispatcher of the main window: the command groups that handle
// the commands, the three menus, and the controls bound to the commands.
//
// A new group of commands is a TCommandGroup in its own files, added here
// with one line in InstallCommands(). A command without a handler tells the
// user that the function is not available yet.
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QToolButton>

#include "mainwindow/application_commands.h"
#include "mainwindow/calend.h"
#include "mainwindow/command_dispatcher.h"
#include "mainwindow/command_menus.h"
#include "mainwindow/day_panel.h"
#include "mainwindow/export_commands.h"
#include "mainwindow/holidays_commands.h"
#include "mainwindow/ical_commands.h"
#include "mainwindow/left_panel.h"
#include "mainwindow/planning_grid.h"
#include "mainwindow/preferences_commands.h"
#include "mainwindow/task_commands.h"
#include "mainwindow/window_commands.h"

namespace ombrel::mainwindow {

template <typename Group>
void TFCalend::AddCommandGroup() {
  m_commandGroups.push_back(std::make_unique<Group>(*this));
  m_commandGroups.back()->Register(*m_commands);
}

void TFCalend::InstallCommands() {
  m_commands = new TCommandDispatcher(this);
  AddCommandGroup<TWindowCommands>();
  AddCommandGroup<TApplicationCommands>();
  AddCommandGroup<THolidaysCommands>();
  AddCommandGroup<TExportCommands>();
  AddCommandGroup<TPreferencesCommands>();
  AddCommandGroup<TTaskCommands>();
  AddCommandGroup<TIcalCommands>();
  BindControls();
}

void TFCalend::BindControls() {
  m_optionsMenu = BuildOptionsMenu(*m_commands, this);
  m_taskMenu = BuildTaskMenu(*m_commands, this);
  m_trayMenu = BuildTrayMenu(*m_commands, this);
  m_trayIcon->setContextMenu(m_trayMenu);
  connect(m_trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger) m_commands->Run(Command::kOpen);
  });

  QToolButton* options = m_leftPanel->btnOptions();
  options->setMenu(m_optionsMenu);  // its drop-down arrow
  options->setPopupMode(QToolButton::MenuButtonPopup);
  m_commands->Bind(options, Command::kOptionsMenu);
  m_commands->Bind(m_leftPanel->btnLegende(), Command::kToggleLegend);
  m_commands->Bind(m_leftPanel->btnAide(), Command::kToggleHelp);
  m_commands->Bind(dayPanel()->btnAjouter(), Command::kAddTask);
  m_commands->Bind(m_grid->monthButton(), Command::kSwitchLayout);
  m_commands->Bind(m_grid->reduceButton(), Command::kReduce);
  m_commands->Bind(m_grid->agrandirButton(), Command::kAgrandir);
  m_commands->BindSignal(m_grid, &TPlanningGrid::addTaskRequested, Command::kAddTask);
}

}  // namespace ombrel::mainwindow
