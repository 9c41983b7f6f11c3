#pragma once

#include <QString>

#include "mainwindow/command_group.h"

namespace ombrel::mainwindow {

class TFCalend;

// The about box ("A propos de..." and "A propos de ...") and
// "Arrêter l'application" of the Options and tray menus.
class TApplicationCommands : public TCommandGroup {
 public:
  static const QString kQuitQuestion;

  explicit TApplicationCommands(TFCalend& window) : m_window(window) {}

  void Register(TCommandDispatcher& dispatcher) override;

 private:
  // The about box, modal.
  void About();
  // Asks the quit question; any answer but No closes the main window.
  void Quit();

  TFCalend& m_window;
};

}  // namespace ombrel::mainwindow
