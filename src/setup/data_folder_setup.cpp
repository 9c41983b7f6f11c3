#include "setup/data_folder_setup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "agenda/agenda_schema.h"
#include "agenda/agenda_text.h"
#include "agenda/dates_file.h"
#include "app/agenda_error.h"
#include "engine/access/field.h"
#include "engine/access/vela_database.h"
#include "engine/access/vela_table.h"

namespace ombrel::setup {

using namespace ombrel::engine;

namespace {

constexpr const char* kSetupAlias = "OMBREL_SETUP";

void CopyResource(const QString& resource, const QString& target) {
  QFile source(resource);
  QFile out(target);
  if (!source.open(QIODevice::ReadOnly)) throw app::AgendaError(QStringLiteral("Fichier interne manquant : %1").arg(resource));
  if (!out.open(QIODevice::WriteOnly) || out.write(source.readAll()) != source.size() || !out.flush()) {
    out.remove();
    throw app::AgendaError(QStringLiteral("Erreur à la création de %1").arg(QDir::toNativeSeparators(target)));
  }
}

}  // namespace

DataFolderSetup::DataFolderSetup(QString dataFolder) : m_dataFolder(std::move(dataFolder)) {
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
  if (const auto existing = agenda::DatesFile::FindIn(m_dataFolder)) {
    return QStringLiteral("%1 : déjà présent, inchangé").arg(QFileInfo(*existing).fileName());
  }
  CopyResource(QStringLiteral(":/ombrel/setup/DATES.TXT"), m_dataFolder + QStringLiteral("DATES.TXT"));
  return QStringLiteral("DATES.TXT : installé");
}

QString DataFolderSetup::CreateDatabase() {
  const QString path = m_dataFolder + QStringLiteral("Jours.edb");
  if (QFileInfo::exists(path)) return QStringLiteral("Jours.edb : déjà présent, inchangé");
  try {
    const int days = FillDays(path);
    return QStringLiteral("Jours.edb : créé avec les tables JOUR (%1 jours) et TACHE (vide)").arg(days);
  } catch (...) {
    QFile::remove(path);
    throw;
  }
}

int DataFolderSetup::FillDays(const QString& databasePath) {
  const agenda::DatesFile dates = agenda::DatesFile::Load(m_dataFolder);
  if (dates.problem() != agenda::DatesFile::Problem::kNone) {
    throw app::AgendaError(dates.Warning().replace(QStringLiteral("\n\r"), QStringLiteral(" ")));
  }
  TVelaDatabase database;
  database.SetName("SetupDatabase");
  database.SetDatabaseName(kSetupAlias);
  database.SetDatabaseFileName(QFile::encodeName(databasePath).toStdString());
  database.CreateDatabase();
  database.Open();
  agenda::AgendaSchema::CreateTables(kSetupAlias);
  TVelaTable jour;
  jour.SetDatabaseName(kSetupAlias);
  jour.SetTableName(agenda::AgendaSchema::kJour);
  jour.Open();
  for (const agenda::DatesLine& line : dates.lines()) {
    jour.Append();
    jour.FieldByName("quand").SetAsDateTime(line.quand);
    jour.FieldByName("ferie").SetAsInteger(line.ferie);
    jour.FieldByName("titre").SetAsString(agenda::ToStoredText(line.titre));
    jour.Post();
  }
  jour.Close();
  database.Close();
  return static_cast<int>(dates.lines().size());
}

}  // namespace ombrel::setup
