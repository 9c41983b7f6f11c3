#pragma once

#include <QString>
#include <functional>
#include <string>

#include "agenda/agenda_salvage.h"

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
//   2. an agenda in the old application-data folder is moved in: it is
//      copied beside Jours.edb and flushed, the data folder's Jours.edb
//      becomes Jours.bak (or "Jours (2).bak", ... : an existing backup is
//      never replaced), the copy takes the name Jours.edb and the old file
//      becomes Jours.old (same rule); its folder's pictures and sounds are
//      copied. A failure at any step undoes the steps before it, leaves
//      both agendas as they were and is shown once; the start goes on with
//      the data folder's agenda;
//   3. without a database: "La base de données est introuvable : ..." and
//      the end of the process;
//   4-5. Open, the four cursors and a read of every record; when any of it
//      fails, the agenda's salvage (AgendaSalvage) and a second opening:
//      records lost are told in French with the place of the kept copy of
//      the damaged file; a file that is no agenda at all is kept under its
//      copy's name and a new empty agenda takes its place (the message
//      points to "Restaurer un agenda..."); a salvage that cannot start (no
//      room for the copy) is told and ends the process, as does a second
//      opening that fails; a rebuild that fails shows "Erreur de données"
//      with the engine's log;
//   6. the four cursors with their indexes and filters;
//   7-8. without a day row for 2015-01-01: "Mise à jour", a backup to
//      "jours2009.bak" and the days of 2010..2015 from DATES.TXT.
// Run may be repeated on an open database. Errors of the later steps leave
// Run as exceptions.
class DatabaseBootstrap {
 public:
  enum class Outcome { kReady, kEndProcess };
  // The salvage, the engine's backup call and the renaming of files
  // (replaceable in tests).
  using Repair = std::function<AgendaSalvage::Outcome(engine::TVelaDatabase& database)>;
  using Backup = std::function<bool(engine::TVelaDatabase& database, const std::string& fileName)>;
  using Rename = std::function<bool(const QString& from, const QString& to)>;

  // dataFolder ends with "/".
  DatabaseBootstrap(AgendaDatabase& database, QString dataFolder, const platform::Folders& folders);

  Outcome Run();
  QString databaseFilePath() const { return m_dataFolder + QStringLiteral("Jours.edb"); }

  Repair repair;
  Backup backup;
  Rename rename;

 private:
  void Migrate();
  void MoveOldAgendaIn(const QString& oldDatabase);
  void RenameOrFail(const QString& from, const QString& to);
  void CopyCompanionFiles(const QString& oldFolder);
  bool TryOpen();
  bool OpenDatabase();
  bool ReplaceByNewAgenda();
  void UpgradeIfNeeded();

  AgendaDatabase& m_database;
  QString m_dataFolder;
  const platform::Folders& m_folders;
};

}  // namespace ombrel::agenda
