#pragma once

#include <QString>
#include <functional>
#include <string>

namespace ombrel::platform {
class Folders;
}
namespace ombrel::engine {
class TVelaDatabase;
}

namespace ombrel::agenda {

class AgendaDatabase;

// Connects the agenda database of the data folder and leaves the four
// cursors open:
//   1. path := data folder + "Jours.edb";
//   2. an agenda in the old application-data folder is moved in (the data
//      folder's Jours.edb becomes Jours.bak, the old file is copied in and
//      renamed to Jours.old, its folder's pictures and sounds copied);
//   3. without a database: "La base de données est introuvable : ..." and
//      the end of the process;
//   4-5. Open; on failure one RepairDatabase ("Erreur de données" + log when
//      it answers false) and a second Open, whose failure ends the process;
//   6. the four cursors with their indexes and filters;
//   7-8. without a day row for 2015-01-01: "Mise à jour", a backup to
//      "jours2009.bak" and the days of 2010..2015 from DATES.TXT.
// Run may be repeated on an open database. Errors of the copies, of the
// repair and of the later steps leave Run as exceptions.
class DatabaseBootstrap {
 public:
  enum class Outcome { kReady, kEndProcess };
  // The engine's repair and backup calls (replaceable in tests).
  using Repair = std::function<bool(engine::TVelaDatabase& database, std::string& log)>;
  using Backup = std::function<bool(engine::TVelaDatabase& database, const std::string& fileName)>;

  // dataFolder ends with "/".
  DatabaseBootstrap(AgendaDatabase& database, QString dataFolder, const platform::Folders& folders);

  Outcome Run();
  QString databaseFilePath() const { return m_dataFolder + QStringLiteral("Jours.edb"); }

  Repair repair;
  Backup backup;

 private:
  void Migrate();
  void CopyCompanionFiles(const QString& oldFolder);
  bool OpenDatabase();
  void UpgradeIfNeeded();

  AgendaDatabase& m_database;
  QString m_dataFolder;
  const platform::Folders& m_folders;
};

}  // namespace ombrel::agenda
