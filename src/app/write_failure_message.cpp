/*
 * Turns an engine::WriteFailure into French text for the user, and runs a write that shows that
 * text in an error box when the agenda's file refuses it.
 */
#include "app/write_failure_message.h"

#include "app/message_box.h"

namespace ombrel::app {

QString WriteFailureCause(engine::WriteFailure cause) {
  switch (cause) {
    case engine::WriteFailure::kDiskFull: return QStringLiteral("le disque est plein");
    case engine::WriteFailure::kQuota: return QStringLiteral("votre quota d'espace disque est atteint");
    case engine::WriteFailure::kDevice: return QStringLiteral("le disque a signalé une erreur d'écriture");
    // Any cause not listed above gets the generic "writing failed" reason.
    default: return QStringLiteral("l'écriture dans le fichier de l'agenda a échoué");
  }
}

QString WriteFailureMessage(const QString& what, engine::WriteFailure cause) {
  // Disk full and quota are both lack of space, so the user is told to free space. Every other
  // cause asks them to check the disk.
  const bool space = cause == engine::WriteFailure::kDiskFull || cause == engine::WriteFailure::kQuota;
  return what + QStringLiteral(" : ") + WriteFailureCause(cause) + QStringLiteral(".\r\n") +
         (space ? QStringLiteral("Libérez de la place sur le disque, puis recommencez.")
                : QStringLiteral("Vérifiez le disque, puis recommencez.")) +
         QStringLiteral("\r\nLes données enregistrées auparavant sont intactes.");
}

bool WrittenOrTold(const QString& lost, const std::function<void()>& write, QWidget* parent) {
  try {
    write();
    return true;
  } catch (const engine::EngineWriteError& error) {
    ShowMessage(MessageKind::kError, WriteFailureMessage(lost, error.cause()), QMessageBox::Ok, QMessageBox::NoButton,
                parent);
    return false;
  }
}

}  // namespace ombrel::app
