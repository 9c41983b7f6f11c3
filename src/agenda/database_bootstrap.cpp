/*
 * Runs the startup sequence. Run chains Migrate, the check for the file, OpenDatabase and
 * UpgradeIfNeeded. Only a missing file or a failed opening ends the process; a migration fault is
 * shown and the start goes on. Each file move goes through the replaceable rename member or a
 * temporary copy from CopyAgendaFileBeside, and each is paired with its undo in a catch block.
 * Opening is TryOpen, then repair, then a second TryOpen, and the repair's result picks the
 * message or the replacement of the file by a new agenda.
 */
#include "agenda/database_bootstrap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>

#include "agenda/agenda_database.h"
#include "agenda/day_import.h"
#include "agenda/engine_maintenance.h"
#include "agenda/new_agenda_file.h"
#include "agenda/salvage_messages.h"
#include "app/agenda_error.h"
#include "app/copy_agenda_file.h"
#include "app/date_helpers.h"
#include "app/message_box.h"
#include "engine/access/vela_table.h"
#include "platform/qt/folders.h"

namespace ombrel::agenda {

using namespace ombrel::engine;

namespace {

// CR LF joins the parts of a message shown to the user.
const QString kEol = QStringLiteral("\r\n");

QString Native(const QString& path) { return QDir::toNativeSeparators(path); }

// base + extension in folder, or "base (2)" + extension, "base (3)" ...:
// the first name no file has.
QString FreeName(const QString& folder, const QString& base, const QString& extension) {
  // For example, with Jours.bak and "Jours (2).bak" both present, the loop returns "Jours
  // (3).bak".
  QString name = QDir(folder).filePath(base + extension);
  for (int n = 2; QFileInfo::exists(name); ++n)
    name = QDir(folder).filePath(QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(extension));
  return name;
}

// Puts the whole copy at temporary in place of destination (replacing it).
void ReplaceWith(const QString& temporary, const QString& destination) {
  std::error_code error;
  // std::filesystem::rename replaces an existing destination, where QFile::rename would refuse. On
  // failure the temporary copy is removed so no stray file stays beside the destination.
  std::filesystem::rename(QFile::encodeName(temporary).toStdString(), QFile::encodeName(destination).toStdString(),
                          error);
  if (error) {
    QFile::remove(temporary);
    throw app::AgendaError(QStringLiteral("Erreur à la création de %1").arg(Native(destination)));
  }
}

}  // namespace

// The defaults are the real salvage, backup and QFile::rename; tests can assign other functions
// after construction.
DatabaseBootstrap::DatabaseBootstrap(AgendaDatabase& database, QString dataFolder, const platform::Folders& folders)
    : repair(AgendaSalvage::Run),
      backup(EngineMaintenance::Backup),
      rename([](const QString& from, const QString& to) { return QFile::rename(from, to); }),
      m_database(database),
      m_dataFolder(std::move(dataFolder)),
      m_folders(folders) {}

DatabaseBootstrap::Outcome DatabaseBootstrap::Run() {
  Migrate();
  const QString path = databaseFilePath();
  // isFile also treats a folder named Jours.edb as a missing database.
  if (!QFileInfo(path).isFile()) {
    app::ShowMessage(app::MessageKind::kInformation, QStringLiteral("La base de données est introuvable : \n\r") +
                                                         Native(path) +
                                                         QStringLiteral("\n\rVeuillez réinstaller l'application"));
    return Outcome::kEndProcess;
  }
  if (!OpenDatabase()) return Outcome::kEndProcess;
  // UpgradeIfNeeded may throw, and its errors leave Run as exceptions.
  UpgradeIfNeeded();
  return Outcome::kReady;
}

void DatabaseBootstrap::Migrate() {
  const QString oldDatabase = m_folders.ApplicationData() + QStringLiteral("/Calendrier Ombrel/Jours.edb");
  // Without an agenda in the old folder there is nothing to move and no files to copy.
  if (!QFileInfo(oldDatabase).isFile()) return;
  try {
    MoveOldAgendaIn(oldDatabase);
  } catch (const app::AgendaError& error) {
    app::ShowMessage(app::MessageKind::kError,
                     error.message() + kEol +
                         QStringLiteral("L'ancien agenda %1 n'a pas été repris ; l'agenda actuel est inchangé.")
                             .arg(Native(oldDatabase)));
    return;
  }
  // Pictures and sounds are copied only after the agenda itself was moved in.
  CopyCompanionFiles(QFileInfo(oldDatabase).path());
}

void DatabaseBootstrap::RenameOrFail(const QString& from, const QString& to) {
  // Turns a false from rename into an AgendaError, so the catch blocks of MoveOldAgendaIn can undo
  // the steps before it.
  if (!rename(from, to))
    throw app::AgendaError(QStringLiteral("Erreur au renommage de %1 en %2").arg(Native(from), Native(to)));
}

// Each step is undone when a later one fails, so that both agendas stay
// where they were and the next start tries again.
void DatabaseBootstrap::MoveOldAgendaIn(const QString& oldDatabase) {
  const QString path = databaseFilePath();
  // The copy is made first; if it throws, no file has been renamed yet.
  const QString copy = app::CopyAgendaFileBeside(oldDatabase, path);
  QString backupPath;
  try {
    if (QFileInfo::exists(path)) {
      backupPath = FreeName(m_dataFolder, QStringLiteral("Jours"), QStringLiteral(".bak"));
      RenameOrFail(path, backupPath);
    }
    RenameOrFail(copy, path);
  } catch (...) {
    QFile::remove(copy);
    // The backup is renamed back only when path is gone. If renaming path to the backup failed,
    // path still exists and nothing is moved.
    if (!backupPath.isEmpty() && !QFileInfo::exists(path)) rename(backupPath, path);
    throw;
  }
  const QString oldFolder = QFileInfo(oldDatabase).path();
  try {
    // The old file takes a .old name in its own folder, so the next start finds no Jours.edb there
    // and does not migrate it again.
    RenameOrFail(oldDatabase, FreeName(oldFolder, QStringLiteral("Jours"), QStringLiteral(".old")));
  } catch (...) {
    QFile::remove(path);  // the copy just made: the old agenda is still in its place
    if (!backupPath.isEmpty()) rename(backupPath, path);
    throw;
  }
}

void DatabaseBootstrap::CopyCompanionFiles(const QString& oldFolder) {
  const QDir dir(oldFolder);
  const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
  QStringList failures;
  for (const QString& name : names) {
    // The suffix is upper-cased, so "photo.jpg" gives ".JPG" and is copied.
    const QString extension = QStringLiteral(".") + QFileInfo(name).suffix().toUpper();
    if (extension != QStringLiteral(".JPG") && extension != QStringLiteral(".BMP") &&
        extension != QStringLiteral(".WAV"))
      continue;
    try {
      // A file of the same name in the data folder is replaced. This relies on m_dataFolder ending
      // with "/". One failure does not stop the other copies; all failures are shown in one
      // message.
      ReplaceWith(app::CopyAgendaFileBeside(dir.filePath(name), m_dataFolder + name), m_dataFolder + name);
    } catch (const app::AgendaError& error) {
      failures << error.message();
    }
  }
  if (!failures.isEmpty()) app::ShowMessage(app::MessageKind::kError, failures.join(kEol));
}

// Opens the database and the four cursors and reads every record once: a
// damaged page shows now, not at the first click on the day that holds it.
bool DatabaseBootstrap::TryOpen() {
  try {
    m_database.DataBase().Open();
    m_database.OpenTables();
    m_database.ReadEveryRecord();
    return true;
  } catch (const std::exception&) {
    // Everything is closed before returning false, so repair and the second TryOpen start from a
    // closed database.
    m_database.Close();
    return false;
  }
}

bool DatabaseBootstrap::OpenDatabase() {
  TVelaDatabase& database = m_database.DataBase();
  // Closing first is what lets Run be repeated on an open database.
  m_database.Close();
  database.SetDatabaseFileName(QFile::encodeName(databaseFilePath()).toStdString());
  if (TryOpen()) return true;
  const AgendaSalvage::Outcome outcome = repair(database);
  switch (outcome.result) {
    case AgendaSalvage::Result::kNothingLost:
      break;
    case AgendaSalvage::Result::kLosses:
      app::ShowMessage(app::MessageKind::kWarning, SalvageMessages::StartupLosses(outcome));
      break;
    case AgendaSalvage::Result::kNotAnAgenda:
      // The file is replaced only when the salvage kept a copy of it; without that copy the
      // process ends and the file stays.
      if (outcome.damagedCopy.isEmpty() || !ReplaceByNewAgenda()) return false;
      app::ShowMessage(app::MessageKind::kWarning, SalvageMessages::StartupNotAnAgenda(outcome, databaseFilePath()));
      break;
    case AgendaSalvage::Result::kNotStarted:
      app::ShowMessage(app::MessageKind::kError, SalvageMessages::NotStarted(outcome, databaseFilePath()));
      return false;
    case AgendaSalvage::Result::kFailed:
      // After a failed rebuild the message is shown, but a second opening is still tried.
      app::ShowMessage(app::MessageKind::kError,
                       QStringLiteral("Erreur de données\n\r") + QString::fromStdString(outcome.log));
      break;
  }
  return TryOpen();
}

// The damaged file lives on in its copy; a new agenda with the days of the
// data folder's DATES.TXT (none when it is missing or faulty) takes its place.
bool DatabaseBootstrap::ReplaceByNewAgenda() {
  const QString path = databaseFilePath();
  // The new agenda is built under a ".nouveau" name and moved over path only once it is complete.
  // On any error it is removed and path is left as it was.
  const QString fresh = path + QStringLiteral(".nouveau");
  const DatesFile dates = DatesFile::Load(m_dataFolder);
  try {
    // A missing or faulty DATES.TXT gives an empty agenda rather than no agenda.
    NewAgendaFile::Create(fresh, dates.problem() == DatesFile::Problem::kNone ? dates.lines()
                                                                             : std::vector<DatesLine>{});
    ReplaceWith(fresh, path);
  } catch (const std::exception&) {
    QFile::remove(fresh);
    return false;
  }
  return true;
}

void DatabaseBootstrap::UpgradeIfNeeded() {
  // A day row for 2015-01-01 marks the upgrade as done, so it runs at most until that row exists.
  if (m_database.tableJour().Locate("quand", {TDateValue{app::EncodeDate(2015, 1, 1)}}, 0)) return;
  app::ShowMessage(app::MessageKind::kInformation, QStringLiteral("Mise à jour"));
  // The days are replaced only once the backup exists.
  const QString backupPath = m_dataFolder + QStringLiteral("jours2009.bak");
  // A failed backup throws out of Run before ImportDates deletes any day.
  if (!backup(m_database.DataBase(), backupPath.toStdString())) {
    throw app::AgendaError(QStringLiteral("La sauvegarde de la base de données dans %1 a échoué")
                               .arg(QDir::toNativeSeparators(backupPath)));
  }
  // The result is not checked: with a faulty DATES.TXT the warning is shown and the days stay as
  // they were.
  DayImport::ImportDates(m_database, m_dataFolder, app::EncodeDate(2010, 1, 1), app::EncodeDate(2015, 12, 31));
}

}  // namespace ombrel::agenda
