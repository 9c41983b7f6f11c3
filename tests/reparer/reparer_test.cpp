// Runs the built Reparer program as a process, copied into a fresh folder so
// that the Jours.edb it looks for first lies beside it.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/program_identity.h"
#include "engine/access/vela_database.h"
#include "engine/access/vela_table.h"
#include "engine/container/single_file_system.h"
#include "engine/container/vsfs_abstract_file.h"
#include "platform/qt/instance_channel.h"
#include "support/message_log.h"
#include "support/temp_dir.h"

namespace ombrel::reparer {
namespace {

namespace fs = std::filesystem;

// Creates a database file with an empty JOUR table indexed on quand and a TACHE table with an
// auto-increment id. It adds as many task rows as tasks, the i-th with the text "tâche i".
void CreateAgendaTables(const std::string& file, int tasks) {
  engine::TVelaDatabase database;
  database.SetDatabaseName("MAKE");
  database.SetDatabaseFileName(file);
  database.Open();
  engine::TVelaTable table;
  table.SetDatabaseName("MAKE");
  table.SetTableName("JOUR");
  table.FieldDefs().Add("quand", engine::ftDateTime);
  table.FieldDefs().Add("titre", engine::ftString, 60);
  table.CreateIndexDefs = {{"ind_quand", "quand", "", "", 0}};
  table.CreateTable();
  table.SetTableName("TACHE");
  // The same table object is reused, so JOUR's fields and index definitions are cleared before
  // TACHE is defined.
  table.FieldDefs().Clear();
  table.FieldDefs().Add("id", engine::ftAutoInc);
  table.FieldDefs().Add("quand", engine::ftDateTime);
  table.FieldDefs().Add("texte", engine::ftString, 100);
  table.CreateIndexDefs = {};
  table.CreateTable();
  // Opens TACHE, the table created last, to add the rows.
  table.Open();
  for (int i = 0; i < tasks; ++i) {
    table.Append();
    table.FieldByName("quand").SetAsDateTime(40179 + i);
    table.FieldByName("texte").SetAsString("tâche " + std::to_string(i));
    table.Post();
  }
}

std::string FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// The path of the damaged file's copy a message names at its end.
std::string KeptCopy(const QString& message) {
  // Messages use a backslash followed by n as a line break. The copy's path is everything after
  // the last of these, so a message ending in that pair and then /tmp/a.edb gives /tmp/a.edb.
  return message.mid(message.lastIndexOf("\\n") + 2).toStdString();
}

// Sorted, so the comparison does not depend on the order in which the file lists its tables.
std::vector<std::string> TableNames(const std::string& file) {
  engine::TVelaDatabase database;
  database.SetDatabaseName("LOOK");
  database.SetDatabaseFileName(file);
  std::vector<std::string> names;
  database.GetTableNames(names);
  std::sort(names.begin(), names.end());
  return names;
}

class ReparerTest : public ::testing::Test {
 protected:
  ReparerTest() {
    fs::copy_file(OMBREL_REPARER_PROGRAM, program_);
  }

  // Runs the program; true when it ended normally with code 0.
  bool RunReparer(const QStringList& arguments = {}) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen Qt platform lets the program run without a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.start(QString::fromStdString(program_.string()), arguments);
    // A run still going after 60 seconds counts as a failure.
    if (!process.waitForFinished(60000)) return false;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
  }

  // The agenda's data folder when OmbrelDesk.ini names none.
  static std::string DefaultDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString() + "/Calendrier Ombrel";
  }

  // program_ and database_ are built from folder, which is declared and so initialised before
  // them.
  test::MessageLog messages;
  test::TempDir folder;
  fs::path program_ = folder.path() / "Reparer";
  std::string database_ = folder.file("Jours.edb");
};

TEST_F(ReparerTest, RunningAgendaGetsOnlyTheWarning) {
  CreateAgendaTables(database_, 3);
  const auto before = fs::last_write_time(database_);
  // A channel listening under the main window's class stands for a running agenda. The program
  // must only warn and leave the file alone, which its unchanged modification time shows.
  platform::InstanceChannel agenda(app::kMainWindowClass);
  ASSERT_TRUE(agenda.Listen());
  ASSERT_TRUE(RunReparer());
  EXPECT_EQ(messages.Lines(),
            QStringList{QStringLiteral("warning\tVeuillez quitter le Calendrier Ombrel\\navant d'exécuter cet utilitaire")});
  EXPECT_EQ(fs::last_write_time(database_), before);
}

TEST_F(ReparerTest, MissingDatabaseNamesThePlacesLookedAtAndCreatesNothing) {
  ASSERT_TRUE(RunReparer());
  // Without an argument, the message lists both places looked at, the program's folder and then
  // the default data folder, separated by a backslash-n pair.
  EXPECT_EQ(messages.Lines(), QStringList{QStringLiteral("information\tLe fichier suivant est introuvable : \\n") +
                                          QString::fromStdString(database_) + "\\n" +
                                          QString::fromStdString(DefaultDataFolder() + "/Jours.edb")});
  EXPECT_FALSE(fs::exists(database_));
  // When a path is given, only that path is named.
  ASSERT_TRUE(RunReparer({QString::fromStdString(folder.file("ailleurs.edb"))}));
  EXPECT_EQ(messages.Lines().back(), QStringLiteral("information\tLe fichier suivant est introuvable : \\n") +
                                         QString::fromStdString(folder.file("ailleurs.edb")));
}

// The database given as the only argument, else the one beside the program,
// else the one of the agenda's data folder (OmbrelDesk.ini beside the
// programs, else the documents folder).
TEST_F(ReparerTest, FindsTheAgendaInTheOrderOfItsPlaces) {
  const std::string iniFolder = folder.file("donnees");
  fs::create_directories(iniFolder);
  fs::create_directories(DefaultDataFolder());
  const std::string given = folder.file("donne.edb");
  const std::string inIniFolder = iniFolder + "/Jours.edb";
  const std::string inDocuments = DefaultDataFolder() + "/Jours.edb";
  CreateAgendaTables(given, 1);
  CreateAgendaTables(database_, 2);
  CreateAgendaTables(inIniFolder, 3);
  CreateAgendaTables(inDocuments, 4);
  // Compares modification times to tell whether a run rewrote a file.
  auto repairedCopies = [](const std::string& path) { return fs::last_write_time(path); };
  // Each step runs with its arguments and expects that file rewritten. The argument wins even
  // though a file lies beside the program. Removing that file afterwards makes the next run fall
  // through to the documents folder, since no OmbrelDesk.ini exists yet.
  struct Step {
    QStringList arguments;
    std::string repaired;
    std::string removeAfter;
  } steps[] = {
      {{QString::fromStdString(given)}, given, ""},
      {{}, database_, database_},
      {{}, inDocuments, ""},
  };
  for (const Step& step : steps) {
    const auto before = repairedCopies(step.repaired);
    ASSERT_TRUE(RunReparer(step.arguments));
    EXPECT_EQ(messages.Lines().back(), QStringLiteral("information\tLa réparation de la base a réussi."));
    EXPECT_NE(repairedCopies(step.repaired), before) << step.repaired;
    if (!step.removeAfter.empty()) fs::remove(step.removeAfter);
  }
  { std::ofstream(folder.file("OmbrelDesk.ini")) << "[Data]\nLocalisation=" << iniFolder << "\n"; }
  const auto before = repairedCopies(inIniFolder);
  const auto documentsBefore = repairedCopies(inDocuments);
  ASSERT_TRUE(RunReparer());
  EXPECT_NE(repairedCopies(inIniFolder), before);
  EXPECT_EQ(repairedCopies(inDocuments), documentsBefore);
}

// All 50 tasks and both tables survive, and the auto-increment ids are kept: the last row still
// has id 50 and the text "tâche 49".
TEST_F(ReparerTest, HealthyDatabaseIsRepairedAndCompacted) {
  CreateAgendaTables(database_, 50);
  ASSERT_TRUE(RunReparer());
  EXPECT_EQ(messages.Lines(), QStringList{QStringLiteral("information\tLa réparation de la base a réussi.")});
  EXPECT_EQ(TableNames(database_), (std::vector<std::string>{"JOUR", "TACHE"}));
  engine::TVelaTable tasks;
  tasks.SetDatabaseFileName(database_);
  tasks.SetTableName("TACHE");
  tasks.Open();
  EXPECT_EQ(tasks.RecordCount(), 50);
  tasks.Last();
  EXPECT_EQ(tasks.FieldByName("id").AsInteger(), 50);
  EXPECT_EQ(tasks.FieldByName("texte").AsString(), "tâche 49");
}

TEST_F(ReparerTest, FileWithoutAgendaIsReportedAndKeptAsItWas) {
  {
    engine::TVelaDatabase database;
    database.CreateDatabase(database_);  // no tables at all
  }
  // Kept to compare with the copy the program must leave.
  const std::string before = FileBytes(database_);
  ASSERT_TRUE(RunReparer());
  ASSERT_EQ(messages.Lines().size(), 1);
  // The error message begins with the file's path, and its end names the copy's path.
  EXPECT_TRUE(messages.Lines()[0].startsWith(QStringLiteral("error\tEchec de la réparation\\nLe fichier ") +
                                              QString::fromStdString(database_) +
                                              " ne contient aucun agenda lisible"))
      << messages.Lines()[0].toStdString();
  const std::string copy = KeptCopy(messages.Lines()[0]);
  // The copy holds the file's bytes exactly as they were before the run.
  EXPECT_EQ(FileBytes(copy), before);
}

// A damaged page of TACHE.dat: the tasks on it are lost, the others kept;
// the message says how many and where the copy of the damaged file is.
TEST_F(ReparerTest, LossesAreCountedAndTheDamagedFileKept) {
  CreateAgendaTables(database_, 200);
  int32_t page = 0;
  {
    // Opens the file read-only as a container to find which page holds TACHE.dat's third data
    // page.
    engine::TVSingleFileSystem container(database_, -1, 8, 4096, {}, {}, {}, false, engine::kModeContainerReadOnly);
    page = container.PageMaps()
               .GetMaps(container.Directory().ReadItem(container.Directory().Find("TACHE.dat")))
               .dataPages[2];
  }
  {
    std::fstream file(database_, std::ios::binary | std::ios::in | std::ios::out);
    const std::string zeros(4096, '\0');
    // The page's bytes are taken to start at 280 plus 4096 per page number, and the whole page is
    // overwritten with zeros.
    file.seekp(280 + int64_t(page) * 4096);
    file.write(zeros.data(), 4096);
  }
  // The damaged bytes, which the kept copy must match.
  const std::string damaged = FileBytes(database_);
  ASSERT_TRUE(RunReparer());
  ASSERT_EQ(messages.Lines().size(), 1);
  const QString shown = messages.Lines()[0];
  EXPECT_TRUE(shown.startsWith("warning\tLa réparation de la base est terminée, mais tout n'a pas pu être récupéré."))
      << shown.toStdString();
  // Of the 200 tasks, between 100 and 199 must be recovered and between 1 and 99 lost.
  EXPECT_TRUE(shown.contains(QRegularExpression("Tâches récupérées : 1[0-9][0-9], perdues : [1-9][0-9]?\\.")))
      << shown.toStdString();
  EXPECT_EQ(FileBytes(KeptCopy(shown)), damaged);
}

}  // namespace
}  // namespace ombrel::reparer
