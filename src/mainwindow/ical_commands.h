#pragma once

#include "mainwindow/command_group.h"

namespace ombrel::mainwindow {

class TFCalend;

// The iCalendar items of the "Données" menu: "Exporter au format
// iCalendar..." and "Importer un fichier iCalendar..." (agenda::IcalFiles
// over the window's agenda, in the user's time zone, with the process-wide
// file dialogs). An import that added tasks shows them at once.
class TIcalCommands : public TCommandGroup {
 public:
  explicit TIcalCommands(TFCalend& window) : m_window(window) {}

  void Register(TCommandDispatcher& dispatcher) override;

 private:
  TFCalend& m_window;
};

}  // namespace ombrel::mainwindow
