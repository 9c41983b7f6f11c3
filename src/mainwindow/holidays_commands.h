#pragma once

#include "mainwindow/command_group.h"

namespace ombrel::mainwindow {

class TFCalend;

// "Fériés et vacances...": the holidays and vacations year grid, modal;
// then the month grid, the day panel and the legend labels show the days
// anew.
class THolidaysCommands : public TCommandGroup {
 public:
  explicit THolidaysCommands(TFCalend& window) : m_window(window) {}

  void Register(TCommandDispatcher& dispatcher) override;

 private:
  TFCalend& m_window;
};

}  // namespace ombrel::mainwindow
