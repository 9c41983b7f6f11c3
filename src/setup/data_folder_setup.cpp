/*
 * Fills an agenda data folder with its missing files. Run creates the folder, installs the dates
 * file and two companion files from the built-in resources, then creates the database, and
 * collects one report line per step. The database comes last because FillDays reads the dates file
 * that was just installed or was already there. Every failure is thrown as an AgendaError.
 */
#include "setup/data_folder_setup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "agenda/dates_file.h"
#include "agenda/new_agenda_file.h"
#include "app/agenda_error.h"

namespace ombrel::setup {

namespace {

void CopyResource(const QString& resource, const QString& target) {
  QFile source(resource);
  QFile out(target);
  if (!source.open(QIODevice::ReadOnly)) throw app::AgendaError(QStringLiteral("Fichier interne manquant : %1").arg(resource));
  // A failed open, a short write or a failed flush removes the partial file, so that a later run
  // does not take it as already present.
  if (!out.open(QIODevice::WriteOnly) || out.write(source.readAll()) != source.size() || !out.flush()) {
    out.remove();
    throw app::AgendaError(QStringLiteral("Erreur à la création de %1").arg(QDir::toNativeSeparators(target)));
  }
}

}  // namespace

DataFolderSetup::DataFolderSetup(QString dataFolder) : m_dataFolder(std::move(dataFolder)) {
  // The trailing slash lets every path be built by plain concatenation: "/data" becomes "/data/",
  // and the database becomes "/data/Jours.edb".
  if (!m_dataFolder.endsWith(u'/')) m_dataFolder += u'/';
}

QStringList DataFolderSetup::Run() {
  if (!QDir().mkpath(m_dataFolder)) {
    throw app::AgendaError(
        QStringLiteral("Le dossier %1 ne peut pas être créé").arg(QDir::toNativeSeparators(m_dataFolder)));
  }
  QStringList report;
  report << InstallDatesFile();
  report << InstallCompanion(QStringLiteral("Pointe Sud.jpg"), QStringLiteral(":/ombrel/setup/Pointe Sud.jpg"));
  report << InstallCompanion(QStringLiteral("Ding Dong.wav"), QStringLiteral(":/ombrel/setup/Ding Dong.wav"));
  report << CreateDatabase();
  return report;
}

QString DataFolderSetup::InstallCompanion(const QString& name, const QString& resource) {
  if (QFileInfo::exists(m_dataFolder + name)) return QStringLiteral("%1 : déjà présent, inchangé").arg(name);
  CopyResource(resource, m_dataFolder + name);
  return QStringLiteral("%1 : installé").arg(name);
}

QString DataFolderSetup::InstallDatesFile() {
  // FindIn may find the file under a name in another case, so the report uses that file's own
  // name.
  if (const auto existing = agenda::DatesFile::FindIn(m_dataFolder)) {
    return QStringLiteral("%1 : déjà présent, inchangé").arg(QFileInfo(*existing).fileName());
  }
  CopyResource(QStringLiteral(":/ombrel/setup/DATES.TXT"), m_dataFolder + QStringLiteral("DATES.TXT"));
  return QStringLiteral("DATES.TXT : installé");
}

QString DataFolderSetup::CreateDatabase() {
  const QString path = m_dataFolder + QStringLiteral("Jours.edb");
  if (QFileInfo::exists(path)) return QStringLiteral("Jours.edb : déjà présent, inchangé");
  const int days = FillDays(path);
  return QStringLiteral("Jours.edb : créé avec les tables JOUR (%1 jours) et TACHE (vide)").arg(days);
}

int DataFolderSetup::FillDays(const QString& databasePath) {
  const agenda::DatesFile dates = agenda::DatesFile::Load(m_dataFolder);
  if (dates.problem() != agenda::DatesFile::Problem::kNone) {
    // The warning's "\n\r" line breaks become spaces, which keeps the error on one line.
    throw app::AgendaError(dates.Warning().replace(QStringLiteral("\n\r"), QStringLiteral(" ")));
  }
  return agenda::NewAgendaFile::Create(databasePath, dates.lines());
}

}  // namespace ombrel::setup
