#include "agenda/database_bootstrap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "agenda/agenda_database.h"
#include "agenda/day_import.h"
#include "agenda/engine_maintenance.h"
#include "app/agenda_error.h"
#include "app/copy_agenda_file.h"
#include "app/date_helpers.h"
#include "app/message_box.h"
#include "engine/access/vela_table.h"
#include "platform/qt/folders.h"

namespace ombrel::agenda {

using namespace ombrel::engine;

namespace {

QString WithExtension(const QString& path, const QString& extension) {
  const QFileInfo info(path);
  return info.dir().filePath(info.completeBaseName() + extension);
}

// Renames from to to; an existing to is replaced, so that a rename left
// undone can never make the next start repeat the move.
void RenameReplacing(const QString& from, const QString& to) {
  if (QFile::rename(from, to)) return;
  QFile::remove(to);
  if (!QFile::rename(from, to)) throw app::AgendaError(QStringLiteral("Erreur au renommage de %1").arg(from));
}

}  // namespace

DatabaseBootstrap::DatabaseBootstrap(AgendaDatabase& database, QString dataFolder, const platform::Folders& folders)
    : repair(EngineMaintenance::Repair),
      backup(EngineMaintenance::Backup),
      m_database(database),
      m_dataFolder(std::move(dataFolder)),
      m_folders(folders) {}

DatabaseBootstrap::Outcome DatabaseBootstrap::Run() {
  Migrate();
  const QString path = databaseFilePath();
  if (!QFileInfo(path).isFile()) {
    app::ShowMessage(app::MessageKind::kInformation, QStringLiteral("La base de données est introuvable : \n\r") +
                                                         QDir::toNativeSeparators(path) +
                                                         QStringLiteral("\n\rVeuillez réinstaller l'application"));
    return Outcome::kEndProcess;
  }
  if (!OpenDatabase()) return Outcome::kEndProcess;
  m_database.OpenTables();
  UpgradeIfNeeded();
  return Outcome::kReady;
}

void DatabaseBootstrap::Migrate() {
  const QString oldDatabase = m_folders.ApplicationData() + QStringLiteral("/Calendrier Ombrel/Jours.edb");
  if (!QFileInfo(oldDatabase).isFile()) return;
  const QString path = databaseFilePath();
  if (QFileInfo::exists(path)) RenameReplacing(path, WithExtension(path, QStringLiteral(".bak")));
  app::CopyAgendaFile(oldDatabase, path);
  RenameReplacing(oldDatabase, WithExtension(oldDatabase, QStringLiteral(".old")));
  CopyCompanionFiles(QFileInfo(oldDatabase).path());
}

void DatabaseBootstrap::CopyCompanionFiles(const QString& oldFolder) {
  const QDir dir(oldFolder);
  const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
  for (const QString& name : names) {
    const QString extension = QStringLiteral(".") + QFileInfo(name).suffix().toUpper();
    if (extension == QStringLiteral(".JPG") || extension == QStringLiteral(".BMP") ||
        extension == QStringLiteral(".WAV")) {
      app::CopyAgendaFile(dir.filePath(name), m_dataFolder + name);
    }
  }
}

bool DatabaseBootstrap::OpenDatabase() {
  TVelaDatabase& database = m_database.DataBase();
  m_database.Close();
  database.SetDatabaseFileName(databaseFilePath().toStdString());
  try {
    database.Open();
    return true;
  } catch (...) {
  }
  std::string log;
  if (!repair(database, log)) {
    app::ShowMessage(app::MessageKind::kError, QStringLiteral("Erreur de données\n\r") + QString::fromStdString(log));
  }
  try {
    database.Open();
    return true;
  } catch (...) {
    return false;
  }
}

void DatabaseBootstrap::UpgradeIfNeeded() {
  if (m_database.tableJour().Locate("quand", {TDateValue{app::EncodeDate(2015, 1, 1)}}, 0)) return;
  app::ShowMessage(app::MessageKind::kInformation, QStringLiteral("Mise à jour"));
  // The days are replaced only once the backup exists.
  const QString backupPath = m_dataFolder + QStringLiteral("jours2009.bak");
  if (!backup(m_database.DataBase(), backupPath.toStdString())) {
    throw app::AgendaError(QStringLiteral("La sauvegarde de la base de données dans %1 a échoué")
                               .arg(QDir::toNativeSeparators(backupPath)));
  }
  DayImport::ImportDates(m_database, m_dataFolder, app::EncodeDate(2010, 1, 1), app::EncodeDate(2015, 12, 31));
}

}  // namespace ombrel::agenda
