/*
 * Drives DatabaseBootstrap::Run on a temporary root with fixed special folders and checks the
 * resulting Outcome, the files left behind and the message boxes, which the log records as
 * "kind\ttext" lines. Cases cover a missing agenda, moving an old agenda in from AppData, the
 * upgrade that imports DATES.TXT, the repair outcomes, a damaged page salvaged at start-up, bytes
 * that hold no agenda, and migrations that fail or meet earlier backups. The fixture's Run builds
 * a new bootstrap each time over the shared database and reader, so a second Run meets the
 * database as the first one left it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <sys/stat.h>

#include "agenda/cursor_agenda.h"
#include "agenda/database_bootstrap.h"
#include "agenda/engine_maintenance.h"
#include "engine/container/engine_error.h"
#include "engine/container/single_file_system.h"
#include "engine/container/vsfs_abstract_file.h"
#include "agenda_fixture.h"
#include "platform/qt/folders.h"
#include "support/message_log.h"
#include "support/qt_files.h"

namespace ombrel::agenda {
namespace {

using Outcome = DatabaseBootstrap::Outcome;

using ombrel::test::Slurp;
using ombrel::test::Spit;
using test::AgendaFixture;

// Returns 0 when stat fails. The migration-failure test compares inodes to prove the current
// agenda is the very same file.
ino_t Inode(const QString& path) {
  struct stat status {};
  return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

class DatabaseBootstrapTest : public ::testing::Test, protected test::DataFolderFixture {
 protected:
  // The backup hook records each backup's name and then makes the real backup. repair replaces the
  // bootstrap's own hook only when a test has set one.
  Outcome Run() {
    DatabaseBootstrap bootstrap(database, dataFolder, folders);
    bootstrap.backup = [this](engine::TVelaDatabase& db, const std::string& fileName) {
      backups << QString::fromStdString(fileName);
      return EngineMaintenance::Backup(db, fileName);
    };
    if (repair) bootstrap.repair = repair;
    return bootstrap.Run();
  }

  QStringList backups;
  DatabaseBootstrap::Repair repair;
};

// DataFolderFixture makes the data folder but no Jours.edb, so the bootstrap finds nothing to
// open.
TEST_F(DatabaseBootstrapTest, MissingDatabaseIsReportedAndEndsTheProcess) {
  EXPECT_EQ(Run(), Outcome::kEndProcess);
  ASSERT_EQ(messages.Lines().size(), 1);
  EXPECT_TRUE(messages.Lines()[0].startsWith("information\tLa base de données est introuvable : "));
  EXPECT_TRUE(messages.Lines()[0].contains("Jours.edb"));
  EXPECT_TRUE(messages.Lines()[0].contains("Veuillez réinstaller l'application"));
}

TEST_F(DatabaseBootstrapTest, OldAgendaMovesInOnceWithItsPicturesAndSounds) {
  const QString oldFolder = rootPath + "/AppData/Calendrier Ombrel/";
  QDir().mkpath(oldFolder);
  AgendaFixture::CreateDatabaseWithDay(oldFolder + "Jours.edb", app::EncodeDate(2015, 1, 1), "ancien");
  const QByteArray oldBytes = Slurp(oldFolder + "Jours.edb");
  for (const char* name : {"Photo.JpG", "fond.bmp", "Son.WAV", "notes.txt"}) Spit(oldFolder + name, name);
  AgendaFixture::CreateDatabaseWithDay(databasePath, app::EncodeDate(2015, 1, 1), "courant");
  const QByteArray currentBytes = Slurp(databasePath);

  // After the move, the current agenda is kept as Jours.bak, the old file is renamed Jours.old
  // next to where it was, and its day is the one read.
  ASSERT_EQ(Run(), Outcome::kReady);
  EXPECT_EQ(Slurp(dataFolder + "Jours.bak"), currentBytes);
  EXPECT_EQ(Slurp(oldFolder + "Jours.old"), oldBytes);
  EXPECT_FALSE(QFile::exists(oldFolder + "Jours.edb"));
  for (const char* name : {"Photo.JpG", "fond.bmp", "Son.WAV"}) EXPECT_EQ(Slurp(dataFolder + name), name);
  EXPECT_FALSE(QFile::exists(dataFolder + "notes.txt"));
  EXPECT_EQ(reader.Day(app::EncodeDate(2015, 1, 1))->titre, "ancien");

  // A second Run on the open database moves nothing: the removed picture stays gone, Jours.bak
  // keeps its bytes and no message is shown.
  QFile::remove(dataFolder + "Photo.JpG");
  ASSERT_EQ(Run(), Outcome::kReady);  // again, on the open database
  EXPECT_FALSE(QFile::exists(dataFolder + "Photo.JpG"));
  EXPECT_EQ(Slurp(dataFolder + "Jours.bak"), currentBytes);
  EXPECT_TRUE(database.TablesOpen());
  EXPECT_TRUE(messages.Lines().isEmpty());
}

// Only DATES.TXT lines from 2010-01-01 to 2015-12-31 are taken, so the lines just before and after
// that range are left out. The day of 2009 already stored survives.
TEST_F(DatabaseBootstrapTest, UpgradeRunsOnceBacksUpAndFillsTheDaysOf2010To2015) {
  AgendaFixture::CreateDatabaseWithDay(databasePath, app::EncodeDate(2009, 6, 1), "2009");
  Spit(dataFolder + "DATES.TXT",
       "Date;Type;Titre\r\n2009-12-31;;avant\r\n2010-01-01;F;Nouvel an 2010\r\n2015-01-01;F;Nouvel an 2015\r\n"
       "2015-12-31;;fin\r\n2016-01-01;F;après\r\n");

  ASSERT_EQ(Run(), Outcome::kReady);
  EXPECT_EQ(messages.Lines(), QStringList{"information\tMise à jour"});
  EXPECT_EQ(backups, QStringList{dataFolder + "jours2009.bak"});
  {
    // The backup must hold the single day of 2009, which proves it was made before the days were
    // added.
    engine::TVelaDatabase saved;  // the backup holds the days as they were
    saved.SetDatabaseName("SAVED");
    saved.SetDatabaseFileName((dataFolder + "jours2009.bak").toStdString());
    saved.Open();
    engine::TVelaTable jour;
    jour.SetDatabaseName("SAVED");
    jour.SetTableName("JOUR");
    jour.Open();
    EXPECT_EQ(jour.RecordCount(), 1);
  }
  EXPECT_EQ(reader.Day(app::EncodeDate(2010, 1, 1))->titre, "Nouvel an 2010");
  EXPECT_EQ(reader.Day(app::EncodeDate(2015, 12, 31))->titre, "fin");
  EXPECT_EQ(reader.Day(app::EncodeDate(2009, 6, 1))->titre, "2009");
  EXPECT_FALSE(reader.Day(app::EncodeDate(2009, 12, 31)).has_value());
  EXPECT_FALSE(reader.Day(app::EncodeDate(2016, 1, 1)).has_value());

  // Closing and running again must not show "Mise à jour" a second time or make another backup.
  database.Close();
  ASSERT_EQ(Run(), Outcome::kReady);
  EXPECT_EQ(messages.Lines().size(), 1);
  EXPECT_EQ(backups.size(), 1);
}

TEST_F(DatabaseBootstrapTest, SalvageOutcomesAreToldOnceBeforeTheSecondOpening) {
  AgendaFixture::CreateDatabaseWithDay(databasePath, app::EncodeDate(2015, 1, 1), "bon");
  const QByteArray good = Slurp(databasePath);
  QByteArray damaged = good;
  // Overwriting the first 64 bytes makes the first opening fail, so the bootstrap calls the repair
  // hook.
  for (int i = 0; i < 64 && i < damaged.size(); ++i) damaged[i] = static_cast<char>(0xA5);
  using Result = AgendaSalvage::Result;

  // mends tells the hook to put the good bytes back, so the second opening can succeed. A failed
  // repair whose file opens afterwards still gives kReady; one whose file stays damaged ends the
  // process. Expected lines hold each newline as the two characters backslash and n.
  struct Case {
    Result result;
    bool mends;
    Outcome outcome;
    QStringList shown;
  } cases[] = {
      {Result::kNothingLost, true, Outcome::kReady, {}},
      {Result::kLosses, true, Outcome::kReady,
       {"warning\tL'agenda était endommagé. Il a été réparé au démarrage, mais des données ont été perdues.\\n"
        "Tâches récupérées : 7, perdues : 3.\\nJours récupérés : 365, perdus : 0.\\n"
        "Le fichier endommagé est conservé sous le nom :\\n/copie/Jours-endommage-1.edb"}},
      {Result::kFailed, true, Outcome::kReady, {"error\tErreur de données\\njournal"}},
      {Result::kFailed, false, Outcome::kEndProcess, {"error\tErreur de données\\njournal"}},
      {Result::kNotStarted, false, Outcome::kEndProcess,
       {"error\tLe fichier " + databasePath +
        " est endommagé et n'a pas été réparé : le disque n'a pas assez de place pour garder une copie du fichier "
        "endommagé pendant la réparation (3 Mo nécessaires, 1 Mo libres). Rien n'a été modifié.\\n"
        "Libérez de la place sur le disque, puis recommencez."}},
  };
  for (const Case& c : cases) {
    ombrel::test::MessageLog log;
    database.Close();
    Spit(databasePath, damaged);
    int repairs = 0;
    // The hook must be called once per start, with the database not connected, and it returns a
    // made-up outcome. 3 << 20 and 1 << 20 are shown as "3 Mo" and "1 Mo".
    repair = [&](engine::TVelaDatabase& db) {
      ++repairs;
      EXPECT_FALSE(db.Connected());
      if (c.mends) Spit(databasePath, good);
      AgendaSalvage::Outcome outcome;
      outcome.result = c.result;
      outcome.log = "journal";
      outcome.damagedCopy = "/copie/Jours-endommage-1.edb";
      outcome.taches = {7, 3};
      outcome.jours = {365, 0};
      outcome.spaceNeeded = 3 << 20;
      outcome.spaceFree = 1 << 20;
      return outcome;
    };
    EXPECT_EQ(Run(), c.outcome);
    EXPECT_EQ(repairs, 1);
    EXPECT_EQ(log.Lines(), c.shown) << static_cast<int>(c.result);
  }
}

// A page of TACHE.dat whose checksum fails makes the start-up salvage the
// file: the agenda opens with the tasks, says so once and names the copy of
// the damaged file, which holds the bytes as they were.
TEST_F(DatabaseBootstrapTest, DamagedTaskPageIsSalvagedAtStartUp) {
  // Forty tasks give TACHE.dat a second data page. One byte in it, 2000 bytes into the page, is
  // flipped with 0x40 to make its checksum fail.
  AgendaFixture::CreateDatabaseWithDay(databasePath, app::EncodeDate(2015, 1, 1), "bon");
  {
    engine::TVelaDatabase maker;
    maker.SetDatabaseName("TASKS");
    maker.SetDatabaseFileName(databasePath.toStdString());
    maker.Open();
    engine::TVelaTable tasks;
    tasks.SetDatabaseName("TASKS");
    tasks.SetTableName("TACHE");
    tasks.Open();
    for (int i = 0; i < 40; ++i) {
      tasks.Append();
      tasks.FieldByName("quand").SetAsDateTime(app::EncodeDate(2015, 1, 1));
      tasks.FieldByName("heure").SetAsDateTime(0.5);
      tasks.FieldByName("texte").SetAsString("rendez-vous " + std::to_string(i));
      tasks.FieldByName("couleur").SetAsInteger(255);
      tasks.FieldByName("alarme").SetAsInteger(-1);
      tasks.FieldByName("termine").SetAsInteger(0);
      tasks.FieldByName("prog_id").SetAsInteger(i + 1);
      tasks.Post();
    }
  }
  int32_t page = 0;
  {
    engine::TVSingleFileSystem container(databasePath.toStdString(), -1, 8, 4096, {}, {}, {}, false,
                                         engine::kModeContainerReadOnly);
    page = container.PageMaps()
               .GetMaps(container.Directory().ReadItem(container.Directory().Find("TACHE.dat")))
               .dataPages[1];
  }
  QByteArray damaged = Slurp(databasePath);
  damaged[280 + page * 4096 + 2000] = static_cast<char>(damaged[280 + page * 4096 + 2000] ^ 0x40);
  Spit(databasePath, damaged);
  // The failed opening may have stamped the files' accessed times: the copy
  // is the file as the repair found it, the damaged page as it was.
  QByteArray found;
  repair = [&](engine::TVelaDatabase& db) {
    // Keeps the bytes as the repair finds them; the saved copy is compared with these rather than
    // with damaged.
    found = Slurp(databasePath);
    return AgendaSalvage::Run(db);
  };

  ASSERT_EQ(Run(), Outcome::kReady);
  ASSERT_EQ(messages.Lines().size(), 1);
  const QString shown = messages.Lines()[0];
  EXPECT_TRUE(shown.startsWith("warning\tL'agenda était endommagé. Il a été réparé au démarrage")) << shown.toStdString();
  EXPECT_TRUE(shown.contains("Jours récupérés : 1, perdus : 0.")) << shown.toStdString();
  // The message ends with the copy's path after its last backslash-n.
  const QString copy = shown.mid(shown.lastIndexOf("\\n") + 2);
  EXPECT_TRUE(copy.contains("Jours-endommage-")) << shown.toStdString();
  EXPECT_EQ(Slurp(copy), found);
  EXPECT_EQ(found.mid(280 + page * 4096, 4096), damaged.mid(280 + page * 4096, 4096));
  EXPECT_TRUE(database.TablesOpen());
  database.tableTacheAlarmeBis().First();
  // At least 39 of the 40 tasks must come back after the salvage.
  EXPECT_GE(database.tableTacheAlarmeBis().RecordCount(), 39);
}

// Bytes that are no agenda at all (random or none): the file is kept under
// its copy's name, a new agenda with the days of DATES.TXT takes its place,
// and the message says so and points to the restore command.
TEST_F(DatabaseBootstrapTest, NotAnAgendaIsKeptAndANewAgendaTakesItsPlace) {
  Spit(dataFolder + "DATES.TXT", "Date;Type;Titre\r\n2015-01-01;F;Jour de l'an\r\n");
  QByteArray noise(20000, '\0');
  // 20000 bytes of a fixed pattern, then an empty file, as two contents that hold no agenda.
  for (int i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919 + 13) % 251);
  for (const QByteArray& content : {noise, QByteArray()}) {
    ombrel::test::MessageLog log;
    database.Close();
    // Removes every Jours* file, so each round finds exactly one damaged copy to check.
    for (const QString& name : QDir(dataFolder).entryList({"Jours*"}, QDir::Files)) QFile::remove(dataFolder + name);
    Spit(databasePath, content);
    ASSERT_EQ(Run(), Outcome::kReady);
    ASSERT_EQ(log.Lines().size(), 1);
    const QString shown = log.Lines()[0];
    EXPECT_TRUE(shown.startsWith("warning\tLe fichier de l'agenda ne contient aucun agenda lisible : rien n'a pu en être récupéré."))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains("\"Restaurer un agenda...\"")) << shown.toStdString();
    const QStringList copies = QDir(dataFolder).entryList({"Jours-endommage-*"}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(shown.contains(copies[0])) << shown.toStdString();
    EXPECT_EQ(Slurp(dataFolder + copies[0]), content);
    EXPECT_TRUE(database.TablesOpen());
    EXPECT_EQ(reader.Day(app::EncodeDate(2015, 1, 1))->titre, "Jour de l'an");
  }
}

// Each step of moving the old agenda in may fail: what was done is undone,
// the old agenda and the current one stay as they were (and an existing
// Jours.bak too), the failure is told once and the start goes on with the
// current agenda.
TEST_F(DatabaseBootstrapTest, MigrationFailureLeavesBothAgendasAsTheyWere) {
  const QString oldFolder = rootPath + "/AppData/Calendrier Ombrel/";
  QDir().mkpath(oldFolder);
  AgendaFixture::CreateDatabaseWithDay(oldFolder + "Jours.edb", app::EncodeDate(2015, 1, 1), "ancien");
  const QByteArray oldBytes = Slurp(oldFolder + "Jours.edb");
  AgendaFixture::CreateDatabaseWithDay(databasePath, app::EncodeDate(2015, 1, 1), "courant");
  const ino_t currentFile = Inode(databasePath);
  Spit(dataFolder + "Jours.bak", "sauvegarde précieuse");

  const int kFailedCopy = 0;
  // Case 0 blocks the copy by putting a folder where the copy would go. Case n makes the n-th
  // rename return false without renaming, since && skips QFile::rename once the count matches.
  for (int failing : {kFailedCopy, 1, 2, 3}) {  // the copy, then the n-th rename
    SCOPED_TRACE(failing);
    ombrel::test::MessageLog log;
    database.Close();
    if (failing == kFailedCopy) QDir().mkpath(databasePath + ".copie");  // the copy cannot be created
    int renames = 0;
    DatabaseBootstrap bootstrap(database, dataFolder, folders);
    bootstrap.rename = [&](const QString& from, const QString& to) {
      return ++renames != failing && QFile::rename(from, to);
    };
    ASSERT_EQ(bootstrap.Run(), Outcome::kReady);
    QDir().rmdir(databasePath + ".copie");
    ASSERT_EQ(log.Lines().size(), 1);
    EXPECT_TRUE(log.Lines()[0].startsWith("error\tErreur ")) << log.Lines()[0].toStdString();
    EXPECT_TRUE(log.Lines()[0].contains("n'a pas été repris ; l'agenda actuel est inchangé.")) << log.Lines()[0].toStdString();
    EXPECT_EQ(Slurp(oldFolder + "Jours.edb"), oldBytes);
    // The very file (opening it stamps its accessed times, so no byte compare).
    EXPECT_EQ(Inode(databasePath), currentFile);
    EXPECT_EQ(Slurp(dataFolder + "Jours.bak"), "sauvegarde précieuse");
    EXPECT_EQ(reader.Day(app::EncodeDate(2015, 1, 1))->titre, "courant");
    database.Close();
    // After the undo, no copy, backup or half-renamed file is left in either folder.
    EXPECT_EQ(QDir(dataFolder).entryList(QDir::Files), QStringList({"Jours.bak", "Jours.edb"}));
    EXPECT_EQ(QDir(oldFolder).entryList(QDir::Files), QStringList({"Jours.edb"}));
  }
}

// When Jours.bak and Jours.old already exist, the migration writes "Jours (2).bak" and "Jours
// (2).old" and leaves both earlier files untouched, with no message.
TEST_F(DatabaseBootstrapTest, MigrationNeverReplacesAnEarlierBackup) {
  const QString oldFolder = rootPath + "/AppData/Calendrier Ombrel/";
  QDir().mkpath(oldFolder);
  AgendaFixture::CreateDatabaseWithDay(oldFolder + "Jours.edb", app::EncodeDate(2015, 1, 1), "ancien");
  Spit(oldFolder + "Jours.old", "ancien précédent");
  AgendaFixture::CreateDatabaseWithDay(databasePath, app::EncodeDate(2015, 1, 1), "courant");
  const QByteArray currentBytes = Slurp(databasePath);
  Spit(dataFolder + "Jours.bak", "sauvegarde précieuse");

  ASSERT_EQ(Run(), Outcome::kReady);
  EXPECT_TRUE(messages.Lines().isEmpty()) << messages.Lines().join("|").toStdString();
  EXPECT_EQ(Slurp(dataFolder + "Jours.bak"), "sauvegarde précieuse");
  EXPECT_EQ(Slurp(dataFolder + "Jours (2).bak"), currentBytes);
  EXPECT_EQ(Slurp(oldFolder + "Jours.old"), "ancien précédent");
  EXPECT_TRUE(QFile::exists(oldFolder + "Jours (2).old"));
  EXPECT_EQ(reader.Day(app::EncodeDate(2015, 1, 1))->titre, "ancien");
}

}  // namespace
}  // namespace ombrel::agenda
