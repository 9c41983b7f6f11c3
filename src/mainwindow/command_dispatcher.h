#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QObject>
#include <functional>
#include <map>

#include "mainwindow/command.h"

namespace ombrel::mainwindow {

// The one way from a control to a command. Command groups (TCommandGroup)
// hang their handlers on it; menu items, buttons and signals are bound to a
// command. Running a command without a handler tells the user that the
// function is not available yet.
class TCommandDispatcher : public QObject {
  Q_OBJECT

 public:
  using Handler = std::function<void()>;

  // The information given for a command that has no handler.
  static const QString kNotYetAvailable;

  explicit TCommandDispatcher(QObject* parent = nullptr);

  // The handler of command; a second registration replaces the first.
  void Register(Command command, Handler handler);
  bool Has(Command command) const;
  // Runs the command's handler, or shows the information box
  // kNotYetAvailable when it has none. Exceptions go to the caller (the
  // application's default error handler for controls).
  void Run(Command command);

  // Triggering the action runs command; the action remembers its command
  // (CommandOf).
  void Bind(QAction* action, Command command);
  // A click on the button runs command.
  void Bind(QAbstractButton* button, Command command);
  // Each emission of sender's signal runs command.
  template <typename Sender, typename Signal>
  void BindSignal(Sender* sender, Signal signal, Command command) {
    connect(sender, signal, this, [this, command] { Run(command); });
  }

  // The command an action was bound to; -1 when it was bound to none.
  static int CommandOf(const QAction* action);

 private:
  std::map<Command, Handler> m_handlers;
};

}  // namespace ombrel::mainwindow
