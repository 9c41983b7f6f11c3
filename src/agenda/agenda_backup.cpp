/*
 * Saves a copy of the agenda database and restores one in its place. Both public actions ask for a
 * file through the dialogs and refuse the database file itself. They then run their file work
 * inside WhileDisconnected, which closes the connection, runs the work, and reopens and refreshes
 * before any error leaves. Every copy goes through CopyBeside, which writes a flushed temporary
 * file in the destination's folder. SaveCopyTo renames that file over the chosen one, while
 * PutInPlace first moves the .BAK file and the database aside and then moves the temporary file
 * in.
 */
#include "agenda/agenda_backup.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>

#include "agenda/agenda_file_check.h"
#include "app/agenda_error.h"
#include "app/copy_agenda_file.h"
#include "app/file_dialogs.h"
#include "app/hourglass_cursor.h"
#include "app/message_box.h"
#include "app/ombrel_application.h"
#include "platform/file.h"
#include "platform/file_safety.h"
#include "platform/qt/folders.h"

namespace ombrel::agenda {
namespace {

const QStringList kAgendaFilters{QStringLiteral("Tous les fichiers (*)"),
                                 QStringLiteral("Fichiers calendrier (*.edb)")};
const QString kRestoreQuestion =
    QStringLiteral("Les données actuelles vont être remplacées !\r\nÊtes-vous sûr(e) de souhaiter continuer ?");
const QString kRestoredMessage = QStringLiteral(
    "L'ancien fichier de données a été renommé JOURS.BAK\r\nSi vous souhaitez le rétablir, renommez en JOURS.EDB "
    "après \r\navoir supprimé le fichier actuel.");

// Converts to the encoding QFile uses for file names, so platform calls see the same path Qt does.
std::string Native(const QString& path) { return QFile::encodeName(path).toStdString(); }

bool Exists(const QString& path) { return platform::File::Exists(Native(path)); }

// Called after each rename so that the folder holding the new entry is synced along with the file
// data.
void SyncFolderOf(const QString& path) { platform::SyncFolder(Native(QFileInfo(path).absolutePath())); }

// "Jours.BAK" -> "Jours 2024-01-25 09-59-30.BAK" after the file's last
// change, with " (2)", " (3)"... when that name is taken too.
QString DatedName(const QString& path) {
  const QFileInfo info(path);
  const QString stem = info.dir().filePath(info.completeBaseName() + u' ' +
                                           info.lastModified().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")));
  // suffix is the text after the last dot and completeBaseName is everything before it, so
  // "a.b.BAK" keeps "a.b" in the stem.
  const QString extension = u'.' + info.suffix();
  QString name = stem + extension;
  // The counter starts at 2, so the first clash gives " (2)"; if that name is taken as well, the
  // next try is " (3)", and so on until a name is free.
  for (int n = 2; Exists(name); ++n) name = stem + QStringLiteral(" (%1)").arg(n) + extension;
  return name;
}

void RemoveFile(const QString& path) { platform::File::Delete(Native(path)); }

}  // namespace

// The copy and rename members default to the real file operations and can be replaced after
// construction.
AgendaBackup::AgendaBackup(AgendaConnection& connection, app::FileDialogs& dialogs, const platform::Folders& folders)
    : copy([](const QString& source, const QString& destination, const QString& shown) {
        app::CopyAgendaFile(source, destination, shown);
      }),
      rename([](const QString& from, const QString& to) { return platform::File::Rename(Native(from), Native(to)); }),
      m_connection(connection),
      m_dialogs(dialogs),
      m_folders(folders) {}

void AgendaBackup::SaveAgenda() {
  const std::optional<QString> chosen =
      m_dialogs.Ask({app::FileDialogRequest::Kind::kSave, QStringLiteral("Sauvegarder une copie sous ..."),
                     kAgendaFilters, QStringLiteral("edb"), m_folders.Documents()});
  if (!chosen) return;
  // The comparison is between files, not strings, so another path to the database file is refused
  // too.
  if (platform::SameFile(Native(*chosen), Native(m_connection.databaseFilePath()))) {
    app::ShowMessage(app::MessageKind::kWarning,
                     QStringLiteral("Vous ne pouvez pas sauvegarder la base actuelle sur elle-même"));
    return;
  }
  WhileDisconnected([&] { SaveCopyTo(*chosen); });
}

void AgendaBackup::SaveCopyTo(const QString& destination) {
  const QString temporary = CopyBeside(m_connection.databaseFilePath(), destination);
  // std::rename is used here rather than the rename member, which refuses an existing target,
  // because the chosen file may already exist.
  if (std::rename(Native(temporary).c_str(), Native(destination).c_str()) != 0) {
    // Without this, a failed rename would leave the hidden temporary file in the destination
    // folder.
    RemoveFile(temporary);
    throw app::AgendaError(QStringLiteral("Erreur à la création de %1").arg(destination));
  }
  SyncFolderOf(destination);
}

void AgendaBackup::RestoreAgenda() {
  const std::optional<QString> chosen =
      m_dialogs.Ask({app::FileDialogRequest::Kind::kOpen, QStringLiteral("Restaurer le fichier ..."), kAgendaFilters,
                     QStringLiteral("edb"), m_folders.Documents()});
  if (!chosen) return;
  if (platform::SameFile(Native(*chosen), Native(m_connection.databaseFilePath()))) {
    app::ShowMessage(app::MessageKind::kWarning, QStringLiteral("Vous ne pouvez pas restaurer la base actuelle"));
    return;
  }
  // This check runs before the question and before disconnecting, so a file that is not an agenda
  // changes nothing.
  if (!IsReadableAgenda(*chosen)) {
    app::ShowMessage(app::MessageKind::kWarning,
                     QStringLiteral("Ce fichier n'est pas un agenda que Calendrier Ombrel peut ouvrir :\r\n%1\r\n"
                                    "Les données actuelles n'ont pas été modifiées.")
                         .arg(QDir::toNativeSeparators(*chosen)));
    return;
  }
  if (app::ShowMessage(app::MessageKind::kWarning, kRestoreQuestion, QMessageBox::Yes | QMessageBox::No) !=
      QMessageBox::Yes)
    return;
  // The message is part of the work, so it appears only when PutInPlace returns without throwing,
  // and while the database is still closed.
  WhileDisconnected([&] {
    PutInPlace(*chosen);
    app::ShowMessage(app::MessageKind::kInformation, kRestoredMessage);
  });
}

// The chosen file becomes the database file; the database file becomes
// Jours.BAK and an earlier Jours.BAK keeps a dated name. Every step that
// fails gives the files their previous names back.
void AgendaBackup::PutInPlace(const QString& chosen) {
  const QString database = m_connection.databaseFilePath();
  const QFileInfo info(database);
  // For example, a database at "/data/Jours.edb" gives the backup path "/data/Jours.BAK".
  const QString backup = info.dir().filePath(info.completeBaseName() + QStringLiteral(".BAK"));
  // The copy is made first, so a failed copy throws before any existing file is renamed.
  const QString temporary = CopyBeside(chosen, database);
  QString earlierBackup;
  // undo works backwards: the database name gets its file back from the backup, then the dated
  // backup gets the .BAK name back. Because undo always throws, no step after a failed rename
  // runs.
  const auto undo = [&](const QString& failed) {
    if (!Exists(database) && Exists(backup)) rename(backup, database);
    if (!earlierBackup.isEmpty() && !Exists(backup)) rename(earlierBackup, backup);
    RemoveFile(temporary);
    throw app::AgendaError(QStringLiteral("Erreur au renommage de %1").arg(QDir::toNativeSeparators(failed)));
  };
  if (Exists(backup)) {
    earlierBackup = DatedName(backup);
    if (!rename(backup, earlierBackup)) undo(backup);
  }
  // When no database file exists, nothing is moved to the backup and the copy simply takes the
  // database name.
  if (Exists(database) && !rename(database, backup)) undo(database);
  // At this point the database has already become the backup; undo renames it back.
  if (!rename(temporary, database)) undo(database);
  SyncFolderOf(database);
}

// The copy is made under a temporary name in destination's folder and
// flushed; the caller renames it. On error nothing is left behind.
QString AgendaBackup::CopyBeside(const QString& source, const QString& destination) {
  const QFileInfo info(destination);
  // The name is hidden and kept in the destination's own folder, so the later rename stays inside
  // one folder.
  QTemporaryFile file(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
  // The file is opened only to reserve a unique name. Auto-remove is off so that closing it keeps
  // the file for the copy to fill.
  file.setAutoRemove(false);
  if (!file.open()) throw app::AgendaError(QStringLiteral("Erreur à la création de %1").arg(destination));
  const QString temporary = file.fileName();
  file.close();
  try {
    copy(source, temporary, destination);
    // The data is flushed before any rename makes it visible under the final name.
    if (!platform::SyncFile(Native(temporary)))
      throw app::AgendaError(QStringLiteral("Erreur à l'écriture de %1").arg(destination));
  } catch (...) {
    RemoveFile(temporary);
    throw;
  }
  return temporary;
}

// Runs work with the database closed and the alarm timer stopped, then
// reopens the database and refreshes the window, and only then lets an
// error of work go on. When the reopening fails too, work's error is shown
// first.
void AgendaBackup::WhileDisconnected(const std::function<void()>& work) {
  // The hourglass stays for the whole call, including the reopening.
  app::HourglassCursor hourglass;
  m_connection.Disconnect();
  // The error of work is held rather than thrown, so the reconnection still runs.
  std::exception_ptr error;
  try {
    work();
  } catch (...) {
    error = std::current_exception();
  }
  try {
    m_connection.Reconnect();
  } catch (...) {
    // When both fail, the error of work is only shown and the reconnection's error is the one that
    // propagates, after the refresh.
    if (error) app::ShowException(error);
    m_connection.Refresh();
    throw;
  }
  m_connection.Refresh();
  // The error of work is thrown only after the database is open and the window refreshed.
  if (error) std::rethrow_exception(error);
}

}  // namespace ombrel::agenda
