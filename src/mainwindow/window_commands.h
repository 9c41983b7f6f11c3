#pragma once

#include "mainwindow/command_group.h"

namespace ombrel::mainwindow {

class TFCalend;

// The commands of the window itself: "Ouvrir", reduce, "Agrandir", the
// layout switch, the "Options" menu, the legend and help panels, and adding
// a task on the selected date.
class TWindowCommands : public TCommandGroup {
 public:
  explicit TWindowCommands(TFCalend& window) : m_window(window) {}

  void Register(TCommandDispatcher& dispatcher) override;

 private:
  TFCalend& m_window;
};

}  // namespace ombrel::mainwindow
