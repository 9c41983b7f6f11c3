/*
 * Maps each Command to at most one handler and turns action triggers, button clicks and other
 * signals into Run calls. Actions also carry their command as a dynamic property, so menus can be
 * searched by command.
 */
#include "mainwindow/command_dispatcher.h"

#include "app/message_box.h"

namespace ombrel::mainwindow {
namespace {

const char* const kCommandProperty = "ombrelCommand";

}  // namespace

const QString TCommandDispatcher::kNotYetAvailable = QStringLiteral("Cette fonction n'est pas encore disponible.");

TCommandDispatcher::TCommandDispatcher(QObject* parent) : QObject(parent) {}

void TCommandDispatcher::Register(Command command, Handler handler) {
  // operator[] inserts or overwrites, so the latest registration wins.
  m_handlers[command] = std::move(handler);
}

bool TCommandDispatcher::Has(Command command) const {
  return m_handlers.count(command) != 0;
}

void TCommandDispatcher::Run(Command command) {
  const auto found = m_handlers.find(command);
  if (found == m_handlers.end()) {
    app::ShowMessage(app::MessageKind::kInformation, kNotYetAvailable);
    return;
  }
  // The copy keeps the handler alive even if it replaces its own map entry while it runs.
  const Handler handler = found->second;  // a handler may register others while it runs
  handler();
}

void TCommandDispatcher::Bind(QAction* action, Command command) {
  action->setProperty(kCommandProperty, static_cast<int>(command));
  connect(action, &QAction::triggered, this, [this, command] { Run(command); });
}

void TCommandDispatcher::Bind(QAbstractButton* button, Command command) {
  connect(button, &QAbstractButton::clicked, this, [this, command] { Run(command); });
}

int TCommandDispatcher::CommandOf(const QAction* action) {
  const QVariant command = action->property(kCommandProperty);
  // An action never bound lacks the property and gives -1. No Command has that value, since the
  // enumerators start at 0.
  return command.isValid() ? command.toInt() : -1;
}

}  // namespace ombrel::mainwindow
