#pragma once

#include <QString>
#include <QStringList>

namespace ombrel::setup {

// Prepares an agenda data folder: creates the folder, then every missing
// one of DATES.TXT (the name matched without regard to case), "Pointe
// Sud.jpg", "Ding Dong.wav" and Jours.edb. A new Jours.edb holds the tables
// JOUR and TACHE with their indexes, JOUR filled from the folder's DATES.TXT
// for every day it lists, TACHE empty. An existing file is never replaced.
//
// Errors: app::AgendaError with the French text of the fault (a folder or
// file that cannot be written, a faulty DATES.TXT); a Jours.edb whose
// creation failed is removed again.
class DataFolderSetup {
 public:
  explicit DataFolderSetup(QString dataFolder);  // ends with "/" or not

  // Does the work; returns one French line per file: what was done.
  QStringList Run();

  const QString& dataFolder() const { return m_dataFolder; }

 private:
  QString InstallCompanion(const QString& name, const QString& resource);
  QString InstallDatesFile();
  QString CreateDatabase();
  int FillDays(const QString& databasePath);

  QString m_dataFolder;
};

}  // namespace ombrel::setup
