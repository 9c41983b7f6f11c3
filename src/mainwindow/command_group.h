#pragma once

namespace ombrel::mainwindow {

class TCommandDispatcher;

// A group of commands that belong together (the window's modes, the task
// operations, the exports, ...), each group in its own files. The main
// window makes every group once (see calend_commands.cpp) and lets it hang
// its handlers on the dispatcher; the group lives as long as the window.
class TCommandGroup {
 public:
  virtual ~TCommandGroup() = default;

  // Registers the group's handlers.
  virtual void Register(TCommandDispatcher& dispatcher) = 0;
};

}  // namespace ombrel::mainwindow
