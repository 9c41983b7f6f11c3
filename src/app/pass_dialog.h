#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

namespace ombrel::app {

// The table password dialog the engine asks for while repairing a database
// with enciphered tables: caption "Table authentication", centred on the
// screen, the table name in double quotes, "Password:" and a masked edit,
// buttons "OK" (default) and "Cancel".
class TPassDialog : public QDialog {
 public:
  // prompt: the table name in double quotes.
  explicit TPassDialog(const QString& prompt, QWidget* parent = nullptr);
  QString Password() const;
  QLineEdit* PasswordEdit() const { return m_password; }

 private:
  QLineEdit* m_password = nullptr;
};

// Installs the dialog as the engine's password dialog (TVelaDatabase::
// SetPasswordDialog): OK hands the typed text over, Cancel cancels.
void InstallTablePasswordDialog();

}  // namespace ombrel::app
