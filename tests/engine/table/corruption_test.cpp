// Every byte of a table's ".dat", ".idx" and ".bif" damaged in turn: the
// table opens or fails with its code, never reads out of range, and a damaged
// index file never costs records.
#include <gtest/gtest.h>

#include <map>

#include "engine/table/table_check.h"
#include "table_test_support.h"

namespace ombrel::engine::test {
namespace {

class CorruptionTest : public ::testing::Test {
 protected:
  // Builds the table whose saved files every test damages: integer, 8-character string and blob
  // fields, two indexes and the fastest compression. It then keeps each file's bytes and the
  // string of every record left.
  void SetUp() override {
    TTableCreateParams params;
    params.fields = {{"I", ftInteger, 0, false}, {"S", ftString, 8, false}, {"M", ftBlob, 0, false}};
    params.indexes = {{"ind_s", "S", "", "S", 0}, {"ind_is", "I;S", "I", "", 0}};
    params.compression = clFastest;
    h.Create(params);
    ASSERT_EQ(h.Open(), 0);
    // Worked values: r from 0 to 5 gives integers 0,1,2,0,1,2, strings "s5" down to "s0" and blob
    // values of 100, 400, up to 1600 bytes; record 2's blob is never written.
    for (int r = 0; r < 6; ++r) {
      Rec rec(h.T());
      rec.Int(0, r % 3).Str(1, "s" + std::to_string(5 - r));
      h.T().qvAppendRecord(rec.data(), 0);
      h.T().qvAddBLOBRecord();
      std::vector<char> value(100 + 300 * static_cast<size_t>(r), static_cast<char>('a' + r));
      if (r != 2) h.T().WriteBLOBValue(&value, 2, r);
    }
    h.T().qvDeleteBLOBRecord(1);
    h.T().qvDeleteRecord(0, 1);
    h.Close();
    // Taken after Close, so the snapshot holds the bytes the table saved.
    for (const char* ext : {".dat", ".idx", ".bif", ".bdf"}) pristine_[ext] = h.Bytes(ext);
    ASSERT_EQ(h.Open(), 0);
    for (int32_t r = 0; r < h.T().RecordCount(); ++r) records_.push_back(Rec(h.T(), h.T().GetRecord(r)).GetStr(1));
    h.Close();
  }

  // Puts every file back before each damaged byte, so each run sees exactly one changed byte.
  void Restore() {
    for (auto& [ext, bytes] : pristine_) h.Bytes(ext) = bytes;
  }

  // Opens the damaged table and uses it; returns the open result.
  int OpenAndUse() {
    int result = h.Open();
    if (result != 0) return result;
    // Reading every record makes the damaged data actually be read, not just opened; the check's
    // findings are kept for the tests.
    for (int32_t r = 0; r < h.T().RecordCount(); ++r) h.T().GetRecord(r);
    lastProblems_ = CheckTableConsistency(h.T());
    h.Close();
    return 0;
  }

  TableHarness h;
  std::map<std::string, std::vector<char>> pristine_;
  std::vector<std::string> records_;
  std::vector<std::string> lastProblems_;
};

TEST_F(CorruptionTest, DamagedDatOpensOrFailsWithItsCode) {
  for (size_t at = 0; at < pristine_[".dat"].size(); ++at) {
    Restore();
    // XOR with a non-zero mask always changes the byte.
    h.Bytes(".dat")[at] ^= 0x5A;
    int result = OpenAndUse();
    // Anything other than success, -4 or -5 fails, and the byte is named in the message.
    EXPECT_TRUE(result == 0 || result == -4 || result == -5) << "byte " << at << " gives " << result;
  }
}

TEST_F(CorruptionTest, DamagedIdxIsRebuiltAndKeepsEveryRecord) {
  for (size_t at = 0; at < pristine_[".idx"].size(); ++at) {
    Restore();
    h.Bytes(".idx")[at] ^= 0x5A;
    // Unlike the data file, a damaged index file must never make the open fail, and the records
    // must come back unchanged and in the same order.
    ASSERT_EQ(h.Open(), 0) << "byte " << at;
    ASSERT_EQ(h.T().RecordCount(), static_cast<int32_t>(records_.size()));
    for (int32_t r = 0; r < h.T().RecordCount(); ++r)
      EXPECT_EQ(Rec(h.T(), h.T().GetRecord(r)).GetStr(1), records_[static_cast<size_t>(r)]);
    EXPECT_EQ(CheckTableConsistency(h.T()), std::vector<std::string>{}) << "byte " << at;
    h.Close();
  }
}

TEST_F(CorruptionTest, DamagedBifFailsWithMinusFiveOrIsCaughtByTheCheck) {
  int opened = 0;
  for (size_t at = 0; at < pristine_[".bif"].size(); ++at) {
    Restore();
    h.Bytes(".bif")[at] ^= 0x5A;
    lastProblems_.clear();
    int result = OpenAndUse();
    EXPECT_TRUE(result == 0 || result == -5) << "byte " << at << " gives " << result;
    if (result != 0) continue;
    ++opened;
    EXPECT_FALSE(lastProblems_.empty()) << "byte " << at << " opens and the check finds nothing";
  }
  // Counts damaged bytes that still let the table open.
  EXPECT_LT(opened, 3);  // the zlib stream's checksum catches nearly every byte
}

TEST_F(CorruptionTest, DamagedBifOpensEmptyInRepairMode) {
  Restore();
  h.Bytes(".bif")[10] ^= 0x5A;
  // The table object is replaced so that repair mode is on before ConnectDataset reads the damaged
  // blob index file; the harness's Open is not used here.
  h.table = std::make_unique<TVelaDataManager>("T", &h.db);
  h.table->SetRepairMode(true);
  ASSERT_EQ(h.table->ConnectDataset(&h.link), 0);
  EXPECT_EQ(h.T().Blobs().RowCount(), h.T().RecordCount());
  std::vector<char> value;
  h.T().ReadBLOBValue(value, 2, 0);
  EXPECT_TRUE(value.empty());
  h.Close();
}

TEST_F(CorruptionTest, DamagedBdfIsFoundByTheCheck) {
  Restore();
  // Damage in the blob data file does not stop the open; the consistency check must report it as
  // exactly one problem.
  h.Bytes(".bdf")[3] ^= 0x5A;
  ASSERT_EQ(OpenAndUse(), 0);
  EXPECT_EQ(lastProblems_.size(), 1u);
}

}  // namespace
}  // namespace ombrel::engine::test
