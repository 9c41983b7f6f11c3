// Tables inside a real single-file container: created, filled, closed and
// opened again through TVSFSPlainFileSystem in a container file, with the
// container and every table checked clean afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>

#include "engine/container/container_check.h"
#include "engine/container/vsfs_plain_file_system.h"
#include "engine/table/table_check.h"
#include "support/temp_dir.h"
#include "table_test_support.h"

namespace ombrel::engine::test {
namespace {

// The database manager stand-in over one container file.
class ContainerSource : public TTableStoreSource {
 public:
  // Gives each table the same container store, whatever handle number it asks for.
  explicit ContainerSource(std::string path) : path_(std::move(path)) {}
  void Open(bool create) {
    // The create flag makes a new container file when true and opens the existing one when false.
    store_ = std::make_unique<TVSFSPlainFileSystem>(path_, "", false, false, dfmNormal, create);
  }
  // Destroying the store closes the container file, so it can be checked or modified on disk.
  void Release() { store_.reset(); }
  TAbstractPlainFileSystem* GetStoreHandle(int) override { return store_.get(); }
  // Valid only between Open and Release.
  TVSFSPlainFileSystem& Store() { return *store_; }

 private:
  std::string path_;
  std::unique_ptr<TVSFSPlainFileSystem> store_;
};

class ContainerTableTest : public ::testing::Test {
 protected:
  void SetUp() override { source_.Open(true); }

  static TTableCreateParams TaskTable() {
    TTableCreateParams params;
    params.fields = {{"id", ftAutoInc, 0, false},  {"quand", ftDate, 0, true}, {"heure", ftTime, 0, false},
                     {"texte", ftString, 40, false}, {"note", ftMemo, 0, false}};
    // A two-field index over heure and texte, so that index pages hold compound keys.
    params.indexes = {{"ind_heure_texte", "heure;texte", "", "", 0}};
    return params;
  }

  struct Stored {
    std::string texte;
    std::vector<char> note;  // empty: no note
  };

  // Fills TACHE with n tasks (every third with a note), then deletes every
  // seventh; returns the text and note by id of what is left.
  std::map<int32_t, Stored> Fill(TVelaDataManager& table, int n) {
    std::map<int32_t, Stored> rows;
    for (int i = 0; i < n; ++i) {
      Rec rec(table);
      // Positions 0 to 2 set quand, heure and texte; heure = (i * 7919) mod 86400000 stays below
      // the number of milliseconds in a day.
      rec.Int(0, 738000 + i % 30).Int(1, (i * 7919) % 86400000).Str(2, "t\xE2" "che " + std::to_string(i));
      table.qvAppendRecord(rec.data(), 1);
      table.qvAddBLOBRecord();
      // Rows are keyed by the id the record received, since the deletions below shift positions.
      Stored& row = rows[rec.GetId()];
      row.texte = rec.GetStr(2);
      if (i % 3 == 0) {
        // Note length = 200 + (i * 13) mod 2000; for i = 3 that is 239 bytes, and up to 2199, so
        // some notes take several blocks.
        row.note.assign(200 + static_cast<size_t>(i) * 13 % 2000, static_cast<char>('a' + i % 26));
        table.WriteBLOBValue(&row.note, 3, table.RecordCount() - 1);
      }
    }
    // Deleting from the last record downward keeps the lower positions still to visit unchanged;
    // for 1500 records it removes r = 1499, 1492, ... 1, which is 215 records, leaving 1285.
    for (int32_t r = table.RecordCount() - 1; r >= 0; r -= 7) {
      int32_t id = Rec(table, table.GetRecord(r)).GetId();
      // The BLOB row goes first, then the record, so the two counts stay equal.
      table.qvDeleteBLOBRecord(r);
      table.qvDeleteRecord(0, r);
      rows.erase(id);
    }
    return rows;
  }

  // Every record of the open table has the text and note it was given.
  static void ExpectStored(TVelaDataManager& table, const std::map<int32_t, Stored>& rows) {
    ASSERT_EQ(table.RecordCount(), static_cast<int32_t>(rows.size()));
    std::vector<char> note;
    for (int32_t r = 0; r < table.RecordCount(); ++r) {
      Rec rec(table, table.GetRecord(r));
      // at() fails the test on an id that Fill never kept.
      const Stored& row = rows.at(rec.GetId());
      EXPECT_EQ(rec.GetStr(2), row.texte) << "record " << r;
      // The same vector is reused, so ReadBLOBValue must replace its contents rather than append.
      table.ReadBLOBValue(note, 3, r);
      EXPECT_EQ(note, row.note) << "record " << r;
    }
  }

  // Declaration order matters: path_ uses dir_ and source_ uses path_ as they are initialized.
  ombrel::test::TempDir dir_;
  std::string path_ = dir_.file("Jours.edb");
  ContainerSource source_{path_};
};

TEST_F(ContainerTableTest, TablesSurviveCloseAndReopenOfTheContainer) {
  TDatasetLink link;
  TVelaDataManager("TACHE", &source_).CreateTable(TaskTable(), &link);
  TTableCreateParams days;
  days.fields = {{"quand", ftDate, 0, false}, {"titre", ftString, 60, false}, {"ferie", ftBoolean, 0, false}};
  days.indexes = {{"ind_quand", "quand", "", "", 0}};
  TVelaDataManager("JOUR", &source_).CreateTable(days, &link);

  std::map<int32_t, Stored> rows;
  {
    TVelaDataManager table("TACHE", &source_);
    ASSERT_EQ(table.ConnectDataset(&link), 0);
    rows = Fill(table, 1500);
    EXPECT_EQ(CheckTableConsistency(table), std::vector<std::string>{});
    table.DisconnectDataset(&link);
  }
  // The container is closed before CheckContainer reads the file.
  source_.Release();
  CheckReport report = CheckContainer(path_);
  EXPECT_EQ(report.problems, std::vector<std::string>{});

  source_.Open(false);
  for (const char* name : {"TACHE.dat", "TACHE.idx", "TACHE.bif", "TACHE.bdf", "JOUR.dat", "JOUR.idx"})
    EXPECT_TRUE(source_.Store().FileExists(name)) << name;
  // JOUR has no BLOB field, so no ".bif" file is made for it.
  EXPECT_FALSE(source_.Store().FileExists("JOUR.bif"));
  std::vector<std::string> tables;
  // Names come back without the extension, one for each table.
  source_.Store().GetFileNames(".dat", tables);
  std::sort(tables.begin(), tables.end());
  EXPECT_EQ(tables, (std::vector<std::string>{"JOUR", "TACHE"}));

  TVelaDataManager table("TACHE", &source_);
  ASSERT_EQ(table.ConnectDataset(&link), 0);
  ExpectStored(table, rows);
  EXPECT_EQ(table.IndexHeader(1).name, "ind_heure_texte");
  EXPECT_EQ(CheckTableConsistency(table), std::vector<std::string>{});
  // A change after reopening reaches the container as well.
  table.qvAppendRecord(Rec(table).Int(0, 1).Str(2, "derni\xE8re").data(), 0);
  table.qvAddBLOBRecord();
  table.DisconnectDataset(&link);
  source_.Release();
  EXPECT_EQ(CheckContainer(path_).problems, std::vector<std::string>{});
  source_.Open(false);
  ASSERT_EQ(table.ConnectDataset(&link), 0);
  EXPECT_EQ(table.RecordCount(), static_cast<int32_t>(rows.size()) + 1);
  EXPECT_EQ(CheckTableConsistency(table), std::vector<std::string>{});
  table.DisconnectDataset(&link);
}

TEST_F(ContainerTableTest, EncipheredTableInTheContainerNeedsItsPassword) {
  TTableCreateParams params = TaskTable();
  params.encrypted = true;
  TDatasetLink link;
  link.password = "sesame";
  TVelaDataManager("TACHE", &source_).CreateTable(params, &link);
  std::map<int32_t, Stored> rows;
  {
    TVelaDataManager table("TACHE", &source_);
    ASSERT_EQ(table.ConnectDataset(&link), 0);
    rows = Fill(table, 200);
    table.DisconnectDataset(&link);
  }
  source_.Release();
  EXPECT_EQ(CheckContainer(path_).problems, std::vector<std::string>{});
  source_.Open(false);
  TVelaDataManager table("TACHE", &source_);
  TDatasetLink wrong;
  wrong.password = "Sesame";
  // The wrong password is refused with -3 and leaves the table able to connect with the right one.
  EXPECT_EQ(table.ConnectDataset(&wrong), -3);
  ASSERT_EQ(table.ConnectDataset(&link), 0);
  EXPECT_TRUE(table.GetEncrypted());
  ExpectStored(table, rows);
  EXPECT_EQ(CheckTableConsistency(table), std::vector<std::string>{});
  table.DisconnectDataset(&link);
}

// An index file whose page no longer reads (its checksum is wrong) does not
// keep the table from opening: its indexes are made again from the records.
TEST_F(ContainerTableTest, UnreadableIndexFileIsRebuiltFromTheRecords) {
  TDatasetLink link;
  TVelaDataManager("TACHE", &source_).CreateTable(TaskTable(), &link);
  std::map<int32_t, Stored> rows;
  {
    TVelaDataManager table("TACHE", &source_);
    ASSERT_EQ(table.ConnectDataset(&link), 0);
    rows = Fill(table, 300);
    table.DisconnectDataset(&link);
  }
  int32_t page = 0;
  {
    TVSingleFileSystem& fs = source_.Store().Container();
    // Finds the first data page of TACHE.idx through the container directory and page maps, while
    // the store is still open.
    page = fs.PageMaps().GetMaps(fs.Directory().ReadItem(fs.Directory().Find("TACHE.idx"))).dataPages.at(0);
  }
  source_.Release();
  {
    std::fstream file(path_, std::ios::in | std::ios::out | std::ios::binary);
    // The byte is changed in the file directly, after Release, inside that data page, so that its
    // checksum no longer matches.
    file.seekp(280 + int64_t(page) * 4096 + 100);
    file.put('\x5A');
  }
  source_.Open(false);
  TVelaDataManager table("TACHE", &source_);
  ASSERT_EQ(table.ConnectDataset(&link), 0);
  ExpectStored(table, rows);
  EXPECT_EQ(CheckTableConsistency(table), std::vector<std::string>{});
  table.DisconnectDataset(&link);
}

}  // namespace
}  // namespace ombrel::engine::test
