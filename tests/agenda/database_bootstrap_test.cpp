#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "agenda/cursor_agenda.h"
#include "agenda/database_bootstrap.h"
#include "agenda/engine_maintenance.h"
#include "engine/container/engine_error.h"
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

class DatabaseBootstrapTest : public ::testing::Test, protected test::DataFolderFixture {
 protected:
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

  ASSERT_EQ(Run(), Outcome::kReady);
  EXPECT_EQ(Slurp(dataFolder + "Jours.bak"), currentBytes);
  EXPECT_EQ(Slurp(oldFolder + "Jours.old"), oldBytes);
  EXPECT_FALSE(QFile::exists(oldFolder + "Jours.edb"));
  for (const char* name : {"Photo.JpG", "fond.bmp", "Son.WAV"}) EXPECT_EQ(Slurp(dataFolder + name), name);
  EXPECT_FALSE(QFile::exists(dataFolder + "notes.txt"));
  EXPECT_EQ(reader.Day(app::EncodeDate(2015, 1, 1))->titre, "ancien");

  QFile::remove(dataFolder + "Photo.JpG");
  ASSERT_EQ(Run(), Outcome::kReady);  // again, on the open database
  EXPECT_FALSE(QFile::exists(dataFolder + "Photo.JpG"));
  EXPECT_EQ(Slurp(dataFolder + "Jours.bak"), currentBytes);
  EXPECT_TRUE(database.TablesOpen());
  EXPECT_TRUE(messages.Lines().isEmpty());
}

TEST_F(DatabaseBootstrapTest, UpgradeRunsOnceBacksUpAndFillsTheDaysOf2010To2015) {
  AgendaFixture::CreateDatabaseWithDay(databasePath, app::EncodeDate(2009, 6, 1), "2009");
  Spit(dataFolder + "DATES.TXT",
       "Date;Type;Titre\r\n2009-12-31;;avant\r\n2010-01-01;F;Nouvel an 2010\r\n2015-01-01;F;Nouvel an 2015\r\n"
       "2015-12-31;;fin\r\n2016-01-01;F;après\r\n");

  ASSERT_EQ(Run(), Outcome::kReady);
  EXPECT_EQ(messages.Lines(), QStringList{"information\tMise à jour"});
  EXPECT_EQ(backups, QStringList{dataFolder + "jours2009.bak"});
  {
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

  database.Close();
  ASSERT_EQ(Run(), Outcome::kReady);
  EXPECT_EQ(messages.Lines().size(), 1);
  EXPECT_EQ(backups.size(), 1);
}

TEST_F(DatabaseBootstrapTest, DamagedDatabaseGetsOneRepairThenASecondOpening) {
  AgendaFixture::CreateDatabaseWithDay(databasePath, app::EncodeDate(2015, 1, 1), "bon");
  const QByteArray good = Slurp(databasePath);
  QByteArray damaged = good;
  for (int i = 0; i < 64 && i < damaged.size(); ++i) damaged[i] = static_cast<char>(0xA5);

  struct Case {
    bool mends;
    bool answer;
    Outcome outcome;
    QStringList shown;
  } cases[] = {
      {true, true, Outcome::kReady, {}},
      {true, false, Outcome::kReady, {"error\tErreur de données\\njournal"}},
      {false, false, Outcome::kEndProcess, {"error\tErreur de données\\njournal"}},
  };
  for (const Case& c : cases) {
    ombrel::test::MessageLog log;
    database.Close();
    Spit(databasePath, damaged);
    int repairs = 0;
    repair = [&](engine::TVelaDatabase& db, std::string& text) {
      ++repairs;
      EXPECT_FALSE(db.Connected());
      if (c.mends) Spit(databasePath, good);
      text += "journal";
      return c.answer;
    };
    EXPECT_EQ(Run(), c.outcome);
    EXPECT_EQ(repairs, 1);
    EXPECT_EQ(log.Lines(), c.shown) << c.mends << c.answer;
  }
}

TEST_F(DatabaseBootstrapTest, ContainerThatEvenTheRepairCannotOpenRaisesTheRepairsError) {
  AgendaFixture::CreateDatabaseWithDay(databasePath, app::EncodeDate(2015, 1, 1), "bon");
  QByteArray damaged = Slurp(databasePath);
  for (int i = 0; i < 512; ++i) damaged[i] = static_cast<char>(0xA5);
  Spit(databasePath, damaged);
  try {
    Run();
    ADD_FAILURE() << "no error";
  } catch (const engine::EngineError& error) {
    EXPECT_STREQ(error.what(), "TVelaDatabase.RepairDatabase -  PFSHandle = nil.");
  }
  EXPECT_TRUE(messages.Lines().isEmpty());
  EXPECT_FALSE(database.TablesOpen());
}

}  // namespace
}  // namespace ombrel::agenda
