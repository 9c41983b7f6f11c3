/*
 * Tests table repair, database repair, compaction and backup against the AgendaFiles fixture.
 * Helpers write records through a table; some also copy a stored record's bytes back in through
 * the data manager, so the file ends up holding a repeated identifier or a repeated date. Each
 * test then checks the returned result, the log text, found and kept counts, progress process
 * numbers, the damaged-copy files and the records that survive. gtest builds a fresh fixture for
 * every test, and its database starts connected, so the database-level tests close it first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "cursor_fixture.h"
#include "engine/table/vela_data_manager.h"
#include "platform/file.h"

namespace ombrel::engine::test {
namespace {

// Record i gets the date kDay + i, so dates stay distinct unless a record is copied on purpose.
constexpr double kDay = 40179;  // 1 January 2010

// False when text is shorter than end, so the offset never underflows.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class RepairTest : public ::testing::Test {
 protected:
  void AddTasks(int count) {
    TVelaTable table;
    OpenOn(table, "TACHE");
    // Each text carries its index, so tests can match ids to texts after a repair.
    for (int i = 0; i < count; ++i) AppendTask(table, kDay + i, 0.5, "tâche " + std::to_string(i));
  }

  // Adds days to JOUR; the last one repeats the first one's date behind the
  // unique index's back (as a damaged file may hold it).
  void AddDaysWithRepeatedDate(int count) {
    TVelaTable table;
    OpenOn(table, "JOUR");
    for (int i = 0; i < count; ++i) {
      table.Append();
      table.FieldByName("quand").SetAsDateTime(kDay + i);
      table.FieldByName("titre").SetAsString("jour " + std::to_string(i));
      table.Post();
    }
    // Copies record 0 byte for byte and appends it through the data manager with -1, without going
    // through Post.
    std::vector<char> copy(table.DataManager()->GetRecord(0),
                           table.DataManager()->GetRecord(0) + table.DataManager()->Layout().recordSize);
    table.DataManager()->qvAppendRecord(copy.data(), -1);
  }

  std::vector<std::string> TableNames() {
    std::vector<std::string> names;
    files.database.GetTableNames(names);
    // Sorted so comparisons do not depend on the order the database lists its tables.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Reads the whole table from First and sorts the pairs, so the result does not depend on the
  // active index.
  std::vector<std::pair<int, std::string>> Tasks(TVelaTable& table) {
    std::vector<std::pair<int, std::string>> tasks;
    for (table.First(); !table.Eof(); table.Next())
      tasks.emplace_back(table.FieldByName("id").AsInteger(), table.FieldByName("texte").AsString());
    std::sort(tasks.begin(), tasks.end());
    return tasks;
  }

  AgendaFiles files;
};

TEST_F(RepairTest, HealthyTableKeepsRecordsAndIdsAndLeavesNoBackup) {
  AddTasks(3);
  TVelaTable table;
  table.SetDatabaseName("CLD");
  table.SetTableName("TACHE");
  std::vector<double> progress;
  table.OnProgress = [&](TVelaDataset&, double percent, int process) {
    EXPECT_EQ(process, 3);
    progress.push_back(percent);
  };
  // The log starts non-empty to show that RepairTable replaces it rather than appending to it.
  std::string log = "old";
  EXPECT_TRUE(table.RepairTable(log));
  EXPECT_EQ(log, "");
  // Every progress call must carry process 3, and the last one must reach 100.
  EXPECT_EQ(progress.back(), 100);
  EXPECT_EQ(TableNames(), (std::vector<std::string>{"JOUR", "TACHE"}));
  table.Open();
  EXPECT_EQ(Tasks(table),
            (std::vector<std::pair<int, std::string>>{{1, "tâche 0"}, {2, "tâche 1"}, {3, "tâche 2"}}));
  table.Append();
  table.FieldByName("texte").SetAsString("après");
  table.Post();
  EXPECT_EQ(table.FieldByName("id").AsInteger(), 4);  // highest AutoInc kept
  // After repair the table has exactly one index besides those whose name starts with '@'.
  ASSERT_EQ(table.IndexDefs().size(), 1u + std::count_if(table.IndexDefs().begin(), table.IndexDefs().end(),
                                                         [](const TIndexDef& d) { return d.name[0] == '@'; }));
}

TEST_F(RepairTest, RepeatedIdentifierGetsLargestPlusOne) {
  AddTasks(2);
  {
    TVelaTable table;
    OpenOn(table, "TACHE");
    // Duplicating record 0 includes its id, so the table holds ids 1, 2, 1. The repair must give
    // the repeat the largest id plus one, which is 3.
    std::vector<char> copy(table.DataManager()->GetRecord(0),
                           table.DataManager()->GetRecord(0) + table.DataManager()->Layout().recordSize);
    table.DataManager()->qvAppendRecord(copy.data(), -1);
  }
  TVelaTable table;
  table.SetDatabaseName("CLD");
  table.SetTableName("TACHE");
  std::string log;
  EXPECT_TRUE(table.RepairTable(log));
  table.Open();
  std::set<int> ids;
  for (const auto& task : Tasks(table)) ids.insert(task.first);
  EXPECT_EQ(ids, (std::set<int>{1, 2, 3}));
}

// The record that cannot be stored is lost from the table but not from the
// disk: the copy of the damaged file kept beside it holds the table as it was.
TEST_F(RepairTest, FailedRecordIsCountedAndLivesOnInTheDamagedCopy) {
  {
    // Creates a table named JOUR_backup beforehand; the table list checked later shows that the
    // repair leaves it in place.
    TVelaTable other;
    other.SetDatabaseName("CLD");
    other.SetTableName("JOUR_backup");
    DefineJour(other);
    other.CreateTable();
  }
  AddDaysWithRepeatedDate(2);
  TVelaTable table;
  table.SetDatabaseName("CLD");
  table.SetTableName("JOUR");
  std::string log;
  EXPECT_FALSE(table.RepairTable(log));
  // Three records are found (two days and the repeat), but only two are kept, so RepairTable
  // returns false.
  EXPECT_EQ(table.LastRepairCount().found, 3);
  EXPECT_EQ(table.LastRepairCount().kept, 2);
  const std::string copyLine = "A copy of the damaged file is kept as \"";
  ASSERT_NE(log.find(copyLine), std::string::npos) << log;
  EXPECT_EQ(log.rfind("Error in TVelaTable.RepairTable - error while saving data. Invalid record #2\r\n", 0), 0u)
      << log;
  // Takes the copy's file name from between the quotes after copyLine. The file is then opened as
  // its own database to show it still holds all three records.
  const size_t from = log.find(copyLine) + copyLine.size();
  const std::string copy = log.substr(from, log.find('"', from) - from);
  EXPECT_EQ(TableNames(), (std::vector<std::string>{"JOUR", "JOUR_backup", "TACHE"}));
  table.Open();
  EXPECT_EQ(table.RecordCount(), 2);
  table.Close();
  TVelaDatabase kept;
  kept.SetDatabaseName("KEPT");
  kept.SetDatabaseFileName(copy);
  kept.Open();
  TVelaTable old;
  old.SetDatabaseName("KEPT");
  old.SetTableName("JOUR");
  old.Open();
  EXPECT_EQ(old.RecordCount(), 3);
}

// A table repair that loses nothing leaves no copy behind.
TEST_F(RepairTest, CleanRepairRemovesItsCopy) {
  AddTasks(2);
  TVelaTable table;
  table.SetDatabaseName("CLD");
  table.SetTableName("TACHE");
  std::string log;
  EXPECT_TRUE(table.RepairTable(log));
  // No file in the folder may carry the damaged-copy marker once a repair has lost nothing.
  for (const std::string& name : platform::File::ListFiles(files.folder.path().string()))
    EXPECT_EQ(name.find("-endommage-"), std::string::npos) << name;
}

TEST_F(RepairTest, RepairTableRefusals) {
  TVelaTable table;
  // Three refusals are checked: the table is open here, the table does not exist, and a second
  // cursor asks for TACHE while the first still holds it open. Each message is matched exactly.
  OpenOn(table, "TACHE");
  std::string log;
  EXPECT_EQ(MessageOf([&] { table.RepairTable(log); }),
            "Error in TVelaDataset.InternalRepairTable - table is opened.");
  TVelaTable missing;
  missing.SetDatabaseName("CLD");
  missing.SetTableName("ABSENT");
  EXPECT_EQ(MessageOf([&] { missing.RepairTable(log); }),
            "Error in TVelaDataset.InternalRepairTable - table \"ABSENT\" does not exist.");
  TVelaTable second;
  second.SetDatabaseName("CLD");
  second.SetTableName("TACHE");
  EXPECT_EQ(MessageOf([&] { second.RepairTable(log); }), "TVelaDataSet.InternalRepairTable - Table is busy, table TACHE");
}

TEST_F(RepairTest, RepairDatabaseRefusesConnectedDatabase) {
  std::string log;
  // Both calls must be refused while connected and must leave the connection as it was.
  EXPECT_EQ(MessageOf([&] { files.database.RepairDatabase(log, false); }),
            "TVelaDatabase.RepairDatabase -  Database is connected.");
  EXPECT_EQ(MessageOf([&] { files.database.CompactDatabase(log); }),
            "TVelaDatabase.CompactDatabase -  Database is connected.");
  EXPECT_TRUE(files.database.Connected());
}

TEST_F(RepairTest, RepairDatabaseReportsTableWithErrorsAndKeepsResult) {
  AddTasks(3);
  AddDaysWithRepeatedDate(2);
  files.database.Close();
  std::vector<int> processes;
  files.database.OnProgress = [&](TVelaDatabase&, double, int process, bool&) { processes.push_back(process); };
  std::string log;
  // RepairDatabase returns true even though JOUR lost a record. The log starts with that table's
  // error block, and it ends with the copy line naming report.damagedCopy.
  EXPECT_TRUE(files.database.RepairDatabase(log, false));
  EXPECT_EQ(log.rfind("Table \"JOUR\" repaired with errors. Error log:\r\n"
                      "Error in TVelaTable.RepairTable - error while saving data. Invalid record #2\r\n",
                      0),
            0u)
      << log;
  EXPECT_NE(log.find("Table \"JOUR\": 2 record(s) kept, 1 lost.\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Table \"TACHE\": 3 record(s) kept, 0 lost.\r\n"), std::string::npos) << log;
  const TRepairReport& report = files.database.LastRepair();
  ASSERT_FALSE(report.damagedCopy.empty());
  EXPECT_TRUE(platform::File::Exists(report.damagedCopy));
  EXPECT_TRUE(EndsWith(log, "A copy of the damaged file is kept as \"" + report.damagedCopy + "\".")) << log;
  EXPECT_FALSE(report.LostNothing());
  EXPECT_FALSE(files.database.Connected());
  EXPECT_FALSE(processes.empty()) << "no progress reported";
  // Every progress call during a database repair must carry process 6, and the database must be
  // left disconnected.
  EXPECT_TRUE(std::all_of(processes.begin(), processes.end(), [](int p) { return p == 6; }));
  EXPECT_EQ(TableNames(), (std::vector<std::string>{"JOUR", "TACHE"}));
  TVelaTable tasks;
  OpenOn(tasks, "TACHE");
  EXPECT_EQ(tasks.RecordCount(), 3);
}

// DeleteCorrupted never deletes a table that still holds readable records.
TEST_F(RepairTest, RepairDatabaseKeepsTablesWithRecordsEvenWhenAskedToDelete) {
  AddDaysWithRepeatedDate(2);
  files.database.Close();
  std::string log;
  // DeleteCorrupted is true, but JOUR keeps two readable records, so no table is deleted.
  EXPECT_TRUE(files.database.RepairDatabase(log, true));
  EXPECT_EQ(log.find("Table deleted."), std::string::npos) << log;
  EXPECT_EQ(TableNames(), (std::vector<std::string>{"JOUR", "TACHE"}));
}

TEST_F(RepairTest, HealthyDatabaseRepairLosesNothingAndKeepsNoCopy) {
  AddTasks(4);
  files.database.Close();
  std::string log;
  EXPECT_TRUE(files.database.RepairDatabase(log, false));
  EXPECT_TRUE(files.database.LastRepair().LostNothing()) << log;
  EXPECT_TRUE(files.database.LastRepair().damagedCopy.empty());
  // Only one file may remain in the folder, meaning no damaged copy is left behind.
  EXPECT_EQ(platform::File::ListFiles(files.folder.path().string()).size(), 1u);
}

TEST_F(RepairTest, CompactDatabaseKeepsDataAndCancelLeavesFile) {
  AddTasks(20);
  files.database.Close();
  std::string log;
  EXPECT_TRUE(files.database.CompactDatabase(log));
  // The first compaction runs uncancelled. This handler cancels the second one at its first
  // progress above 0, and the 20 records must survive it.
  files.database.OnProgress = [](TVelaDatabase&, double percent, int process, bool& cancel) {
    EXPECT_EQ(process, 5);
    if (percent > 0) cancel = true;
  };
  EXPECT_FALSE(files.database.CompactDatabase(log));
  EXPECT_TRUE(EndsWith(log, "CompactDatabase cancelled. Original database file restored.")) << log;
  EXPECT_FALSE(files.database.Connected());
  TVelaTable tasks;
  OpenOn(tasks, "TACHE");
  EXPECT_EQ(tasks.RecordCount(), 20);
}

TEST_F(RepairTest, BackupOfConnectedDatabaseOpensWithSameRecords) {
  TVelaTable table;
  OpenOn(table, "TACHE");
  for (int i = 0; i < 5; ++i) AppendTask(table, kDay + i, 0.25, "t" + std::to_string(i));
  const std::string copy = files.folder.file("copie.edb");
  EXPECT_TRUE(files.database.BackupDatabase(copy));
  EXPECT_TRUE(table.Active());
  TVelaDatabase other;
  other.SetDatabaseName("COPIE");
  other.SetDatabaseFileName(copy);
  other.Open();
  TVelaTable copied;
  copied.SetDatabaseName("COPIE");
  copied.SetTableName("TACHE");
  // Opens the copy on ind_heure_texte. After Tasks has moved the cursor, First shows the lowest
  // entry in that index is t0.
  copied.SetIndexName("ind_heure_texte");
  copied.Open();
  EXPECT_EQ(Tasks(copied), Tasks(table));
  copied.First();
  EXPECT_EQ(copied.FieldByName("texte").AsString(), "t0");
}

TEST_F(RepairTest, BackupNeedsFileName) {
  TVelaDatabase folderless;
  folderless.SetDatabaseName("X");
  // A database with no file name set must refuse to back up, with this exact message.
  EXPECT_EQ(MessageOf([&] { folderless.BackupDatabase(files.folder.file("b.edb")); }),
            "DatabaseFileName property is blank.");
}

}  // namespace
}  // namespace ombrel::engine::test
