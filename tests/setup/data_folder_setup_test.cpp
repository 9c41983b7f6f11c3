/*
 * Tests the data folder installer: on a missing, nested folder it must install the data files and
 * build Jours.edb from DATES.TXT; on a second run it must keep every file already there and add
 * only what is missing. A malformed DATES.TXT must raise app::AgendaError and leave no database.
 * Each test works in its own TempDir. The resulting database is checked twice: through edbtool's
 * check command, and by reading its tables through CursorAgenda.
 */
#include "setup/data_folder_setup.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sstream>

#include "agenda/agenda_database.h"
#include "agenda/cursor_agenda.h"
#include "app/agenda_error.h"
#include "command.h"
#include "support/temp_dir.h"

namespace ombrel::setup {
namespace {

// Reads the whole file, so that installed files can be compared byte for byte with the sources in
// OMBREL_DATA_DIR.
QByteArray Slurp(const QString& path) {
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

class DataFolderSetupTest : public ::testing::Test {
 protected:
  // Runs edbtool's check command on the folder's Jours.edb and returns its exit code, 0 when the
  // file is sound. Standard output and error are joined so that a failing assertion prints both.
  int Check(std::string& output) {
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    const int code = edbtool::Run({"check", (folder + "Jours.edb").toStdString()}, in, out, err);
    output = out.str() + err.str();
    return code;
  }

  ombrel::test::TempDir root;
  // Neither "un" nor "deux" exists yet, so Run has to create both levels. The trailing slash lets
  // file names be appended directly.
  QString folder = QString::fromStdString(root.path().string()) + "/un/deux/";
};

TEST_F(DataFolderSetupTest, FreshFolderGetsEveryFileAndASoundDatabase) {
  // chopped(1) drops the trailing slash, while the next test passes the folder with it, so both
  // forms of the path are exercised.
  const QStringList report = DataFolderSetup(folder.chopped(1)).Run();
  // There is one report line per file, in this order: DATES.TXT, Pointe Sud.jpg, Ding Dong.wav,
  // then Jours.edb.
  ASSERT_EQ(report.size(), 4);
  EXPECT_EQ(report[0], "DATES.TXT : installé");
  EXPECT_TRUE(report[3].startsWith("Jours.edb : créé")) << report[3].toStdString();
  EXPECT_EQ(Slurp(folder + "DATES.TXT"), Slurp(OMBREL_DATA_DIR "/DATES.TXT"));
  EXPECT_EQ(Slurp(folder + "Pointe Sud.jpg"), Slurp(OMBREL_DATA_DIR "/Pointe Sud.jpg"));
  EXPECT_EQ(Slurp(folder + "Ding Dong.wav"), Slurp(OMBREL_DATA_DIR "/Ding Dong.wav"));
  std::string output;
  EXPECT_EQ(Check(output), 0) << output;

  agenda::AgendaDatabase database;
  database.DataBase().SetDatabaseFileName((folder + "Jours.edb").toStdString());
  database.DataBase().Open();
  database.OpenTables();
  agenda::CursorAgenda reader(database);
  // Every year from 2003 to 2035 must have its January 1 day record.
  for (int year = 2003; year <= 2035; ++year) EXPECT_TRUE(reader.Day(app::EncodeDate(year, 1, 1))) << year;
  const std::optional<agenda::DayRecord> newYear = reader.Day(app::EncodeDate(2024, 1, 1));
  ASSERT_TRUE(newYear);
  // Bit 0 of ferie must be set on 2024-01-01, and the day must carry a title.
  EXPECT_EQ(newYear->ferie & 1, 1);
  EXPECT_FALSE(newYear->titre.isEmpty());
  // The alarm table starts empty: after First() it is already at Eof.
  database.tableTacheAlarmeBis().First();
  EXPECT_TRUE(database.tableTacheAlarmeBis().Eof());
}

TEST_F(DataFolderSetupTest, SecondRunChangesNothingAndOnlyMissingFilesAreAdded) {
  DataFolderSetup(folder).Run();
  const QByteArray database = Slurp(folder + "Jours.edb");
  QFile::remove(folder + "Ding Dong.wav");
  // The file is renamed to lower case, yet the report still counts it as present, and no
  // upper-case copy is installed beside it.
  QFile::rename(folder + "DATES.TXT", folder + "dates.txt");
  const QStringList report = DataFolderSetup(folder).Run();
  EXPECT_EQ(report, (QStringList{"dates.txt : déjà présent, inchangé", "Pointe Sud.jpg : déjà présent, inchangé",
                                 "Ding Dong.wav : installé", "Jours.edb : déjà présent, inchangé"}));
  // Jours.edb keeps its exact bytes, so the second run does not rebuild it.
  EXPECT_EQ(Slurp(folder + "Jours.edb"), database);
  EXPECT_FALSE(QFile::exists(folder + "DATES.TXT"));
}

TEST_F(DataFolderSetupTest, FaultyDatesFileCreatesNoDatabase) {
  // The folder is made by hand because DATES.TXT is written into it before Run is called.
  QDir().mkpath(folder);
  QFile dates(folder + "DATES.TXT");
  dates.open(QIODevice::WriteOnly);
  dates.write("Date\r\n31/12/2012;F;x\r\n");
  dates.close();
  // The bad line in DATES.TXT makes Run throw, and no partial Jours.edb is left behind.
  EXPECT_THROW(DataFolderSetup(folder).Run(), app::AgendaError);
  EXPECT_FALSE(QFile::exists(folder + "Jours.edb"));
}

}  // namespace
}  // namespace ombrel::setup
