#pragma once

#include "mainwindow/command_group.h"

namespace ombrel::mainwindow {

class TFCalend;

// Printing, exports and backups of the Options menu: "Calendrier", "Liste
// des tâches du mois", "Exporter l'image du calendrier...", "Exporter les
// tâches de l'année...", "Exporter les tâches du mois...", "Sauvegarder
// l'agenda..." and "Restaurer un agenda...". Each command builds its worker
// over the window (through the adapters in export_commands.cpp) and the
// process-wide file dialogs, printers and desktop open action, so tests
// replace those before running a command.
class TExportCommands : public TCommandGroup {
 public:
  explicit TExportCommands(TFCalend& window) : m_window(window) {}

  void Register(TCommandDispatcher& dispatcher) override;

 private:
  TFCalend& m_window;
};

}  // namespace ombrel::mainwindow
