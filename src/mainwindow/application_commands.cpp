/*
 * Registers the about box and the quit command with the command dispatcher. The lambdas capture
 * this, so the group must outlive the dispatcher's use of them. Quit closes the main window after
 * a warning question unless the user answers No.
 */
#include "mainwindow/application_commands.h"

#include "app/message_box.h"
#include "mainwindow/calend.h"
#include "mainwindow/command_dispatcher.h"
#include "mainwindow/dlg_apropos.h"

namespace ombrel::mainwindow {

const QString TApplicationCommands::kQuitQuestion =
    QStringLiteral("Vous ne serez plus averti(e) en cas d'alerte.\r\nSouhaitez-vous quitter l'application ?");

void TApplicationCommands::Register(TCommandDispatcher& dispatcher) {
  dispatcher.Register(Command::kAbout, [this] { About(); });
  dispatcher.Register(Command::kQuit, [this] { Quit(); });
}

void TApplicationCommands::About() {
  TFDlgApropos dialog(&m_window);
  dialog.exec();
}

void TApplicationCommands::Quit() {
  if (app::ShowMessage(app::MessageKind::kWarning, kQuitQuestion, QMessageBox::Yes | QMessageBox::No) !=
      QMessageBox::No)
    m_window.close();
}

}  // namespace ombrel::mainwindow
