/*
 * Maps Enter and Escape to QDialog::done with the matching result, and leaves every other key to
 * the caller.
 */
#include "app/dialog_keys.h"

#include <QDialog>
#include <QKeyEvent>

namespace ombrel::app {

bool CloseOnEnterOrEscape(QDialog& dialog, const QKeyEvent& event) {
  switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      dialog.done(QDialog::Accepted);
      return true;
    case Qt::Key_Escape:
      dialog.done(QDialog::Rejected);
      return true;
    default:
      return false;
  }
}

}  // namespace ombrel::app
