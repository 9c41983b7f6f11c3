/*
 * Turns platform::CopyInBlocks statuses into AgendaError messages in French. On top of that,
 * CopyAgendaFileBeside copies to a ".copie" name and flushes the result to disk before returning
 * its path.
 */
#include "app/copy_agenda_file.h"

#include <QFile>

#include "app/agenda_error.h"
#include "platform/block_copy.h"
#include "platform/file.h"

namespace ombrel::app {

void CopyAgendaFile(const QString& source, const QString& destination) {
  CopyAgendaFile(source, destination, destination);
}

void CopyAgendaFile(const QString& source, const QString& destination, const QString& shownDestination) {
  using Status = platform::BlockCopyResult::Status;
  // Paths go through QFile::encodeName, so the platform layer receives the local 8-bit encoding of
  // the file names.
  const auto result =
      platform::CopyInBlocks(QFile::encodeName(source).toStdString(),
                             QFile::encodeName(destination).toStdString(), kAgendaCopyBlockSize);
  switch (result.status) {
    case Status::kOk:
      return;
    case Status::kSourceNotOpened:
      throw AgendaError(QStringLiteral("Erreur à l'ouverture de %1").arg(source));
    case Status::kDestinationNotCreated:
      throw AgendaError(QStringLiteral("Erreur à la création de %1").arg(shownDestination));
    case Status::kReadFailed:
      throw AgendaError(QStringLiteral("Erreur à la lecture de %1").arg(source));
    case Status::kWriteFailed:
      throw AgendaError(QStringLiteral("Erreur à l'écriture de %1").arg(shownDestination));
  }
}

QString CopyAgendaFileBeside(const QString& source, const QString& destination) {
  const QString temporary = destination + QStringLiteral(".copie");
  // A leftover temporary from an earlier attempt is removed, so the copy starts afresh.
  QFile::remove(temporary);
  try {
    // The two-argument overload is used, so its messages name the temporary path.
    CopyAgendaFile(source, temporary);
  } catch (...) {
    QFile::remove(temporary);
    throw;
  }
  platform::File written;
  // Reopening the finished copy and calling Sync flushes it, so a later rename moves a whole file.
  // A failure to open or to flush also removes the temporary.
  if (!written.Open(QFile::encodeName(temporary).toStdString(), platform::File::Access::ReadWrite,
                    platform::File::Share::DenyNone, platform::File::Disposition::OpenExisting) ||
      !written.Sync()) {
    written.Close();
    QFile::remove(temporary);
    throw AgendaError(QStringLiteral("Erreur à l'écriture de %1").arg(temporary));
  }
  return temporary;
}

}  // namespace ombrel::app
