// Runs the built Reparer program as a process, copied into a fresh folder so
// that the Jours.edb it looks for lies beside it.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <string>
#include <vector>

#include "app/program_identity.h"
#include "engine/access/vela_database.h"
#include "engine/access/vela_table.h"
#include "platform/qt/instance_channel.h"
#include "support/message_log.h"
#include "support/temp_dir.h"

namespace ombrel::reparer {
namespace {

namespace fs = std::filesystem;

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
  table.FieldDefs().Clear();
  table.FieldDefs().Add("id", engine::ftAutoInc);
  table.FieldDefs().Add("quand", engine::ftDateTime);
  table.FieldDefs().Add("texte", engine::ftString, 100);
  table.CreateIndexDefs = {};
  table.CreateTable();
  table.Open();
  for (int i = 0; i < tasks; ++i) {
    table.Append();
    table.FieldByName("quand").SetAsDateTime(40179 + i);
    table.FieldByName("texte").SetAsString("tâche " + std::to_string(i));
    table.Post();
  }
}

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
  bool RunReparer() {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.start(QString::fromStdString(program_.string()), {});
    if (!process.waitForFinished(60000)) return false;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
  }

  test::MessageLog messages;
  test::TempDir folder;
  fs::path program_ = folder.path() / "Reparer";
  std::string database_ = folder.file("Jours.edb");
};

TEST_F(ReparerTest, RunningAgendaGetsOnlyTheWarning) {
  CreateAgendaTables(database_, 3);
  const auto before = fs::last_write_time(database_);
  platform::InstanceChannel agenda(app::kMainWindowClass);
  ASSERT_TRUE(agenda.Listen());
  ASSERT_TRUE(RunReparer());
  EXPECT_EQ(messages.Lines(),
            QStringList{QStringLiteral("warning\tVeuillez quitter le Calendrier Ombrel\\navant d'exécuter cet utilitaire")});
  EXPECT_EQ(fs::last_write_time(database_), before);
}

TEST_F(ReparerTest, MissingDatabaseNamesThePathAndCreatesNothing) {
  ASSERT_TRUE(RunReparer());
  EXPECT_EQ(messages.Lines(), QStringList{QStringLiteral("information\tLe fichier suivant est introuvable : \\n") +
                                          QString::fromStdString(database_)});
  EXPECT_FALSE(fs::exists(database_));
}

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

TEST_F(ReparerTest, EngineErrorReachesTheErrorReport) {
  {
    engine::TVelaDatabase database;
    database.CreateDatabase(database_);  // no tables at all
  }
  ASSERT_TRUE(RunReparer());
  EXPECT_EQ(messages.Lines(),
            QStringList{QStringLiteral("error\tError in TVelaDataset.InternalRepairTable - table \"JOUR\" does not exist.")});
}

}  // namespace
}  // namespace ombrel::reparer
