/*
 * Builds the modal password prompt for enciphered tables and connects it to the database engine.
 * The constructor lays out the prompt, a label, a masked edit and the two buttons, then sizes and
 * centres the dialog. InstallTablePasswordDialog registers a callback that shows a new dialog for
 * each request and copies the typed text back only on OK.
 */
#include "app/pass_dialog.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "engine/access/vela_database.h"

namespace ombrel::app {

TPassDialog::TPassDialog(const QString& prompt, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Table authentication"));
  auto* layout = new QVBoxLayout(this);
  auto* table = new QLabel(prompt, this);
  table->setAlignment(Qt::AlignCenter);
  layout->addWidget(table);
  layout->addWidget(new QLabel(QStringLiteral("Password:"), this));
  m_password = new QLineEdit(this);
  m_password->setEchoMode(QLineEdit::Password);
  layout->addWidget(m_password);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  ok->setDefault(true);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  adjustSize();
  // adjustSize must run first so that rect() holds the final size. Without a primary screen the
  // dialog stays where the window system places it.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
}

QString TPassDialog::Password() const { return m_password->text(); }

void InstallTablePasswordDialog() {
  engine::TVelaDatabase::SetPasswordDialog([](const std::string& prompt, std::string& password) {
    TPassDialog dialog(QString::fromStdString(prompt));
    // Cancel, or closing the window, returns false and leaves password untouched.
    if (dialog.exec() != QDialog::Accepted) return false;
    password = dialog.Password().toStdString();
    return true;
  });
}

}  // namespace ombrel::app
