/*
 * Writes a file the user chose through QSaveFile, so the target is replaced only when commit
 * succeeds. The byte-array overload wraps the callback overload.
 */
#include "app/user_file.h"

#include <QSaveFile>

#include "app/agenda_error.h"

namespace ombrel::app {

void WriteUserFile(const QString& path, const std::function<bool(QIODevice& device)>& write) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    throw AgendaError(QStringLiteral("Erreur à la création de %1").arg(path));
  // A false answer from write and a failed commit both cancel writing, so the temporary file is
  // dropped and the old target stays.
  if (!write(file) || !file.commit()) {
    file.cancelWriting();
    throw AgendaError(QStringLiteral("Erreur à l'écriture de %1").arg(path));
  }
}

void WriteUserFile(const QString& path, const QByteArray& bytes) {
  // Counts as a failure when fewer bytes than the array holds were written.
  WriteUserFile(path, [&bytes](QIODevice& device) { return device.write(bytes) == bytes.size(); });
}

}  // namespace ombrel::app
