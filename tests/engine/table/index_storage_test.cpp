/*
 * Tests how the table manager keeps, saves and reloads its indexes, and the two helpers beneath
 * them: TIndexList, checked against a std::vector doing the same edits, and TStringCollation,
 * checked against its own full locale comparison. The IndexStorageTest fixture creates and opens a
 * table whose field 0 (A) holds integers and field 1 (B) text. Records go in through Append, and
 * TextsInOrder reads an index's order back. Index 0 is the id index, and an index a test adds is
 * number 1, which many checks use directly. Several tests close the table and read or alter the
 * saved ".idx" bytes before opening it again, to pin down the layout and what is rebuilt.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>
#include <random>

#include "engine/container/engine_error.h"
#include "engine/table/byte_io.h"
#include "engine/table/index_list.h"
#include "engine/table/string_collation.h"
#include "engine/table/table_check.h"
#include "table_test_support.h"

namespace ombrel::engine::test {
namespace {

using table_bytes::GetInt32;

// Names in index-number order, so comparing with an expected list also checks the order.
std::vector<std::string> IndexNames(TVelaDataManager& table) {
  std::vector<std::string> names;
  for (int i = 0; i < table.IndexCount(); ++i) names.push_back(table.IndexHeader(i).name);
  return names;
}

class IndexStorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.Create(IntStringTable());
    ASSERT_EQ(h.Open(), 0);
  }
  // An absent value leaves that field null. active is passed on as the index whose position
  // qvAppendRecord returns; the default 0 is the id index.
  void Append(std::optional<int32_t> a, std::optional<std::string> b, int active = 0) {
    Rec rec(h.T());
    if (a) rec.Int(0, *a);
    if (b) rec.Str(1, *b);
    h.T().qvAppendRecord(rec.data(), active);
  }
  // Walks the index's record numbers in key order and reads field B of each, writing "<null>" for
  // a null so nulls can appear in expected lists.
  std::vector<std::string> TextsInOrder(const std::string& index) {
    std::vector<std::string> texts;
    for (int32_t r : h.T().IndexList(h.T().IndexNumber(index))) {
      Rec rec(h.T(), h.T().GetRecord(r));
      texts.push_back(rec.IsNull(1) ? "<null>" : rec.GetStr(1));
    }
    return texts;
  }
  TableHarness h;
};

TEST_F(IndexStorageTest, NullTextsComeFirstAscendingAndLastDescending) {
  h.T().AddIndex("up", "B", false, "", "", 0);
  // The fifth argument lists descending fields and the fourth lists case-insensitive ones, as the
  // byte checks of ind_ab further down show.
  h.T().AddIndex("down", "B", false, "", "B", 0);
  for (auto b : {std::optional<std::string>("b"), std::optional<std::string>(), std::optional<std::string>("a"),
                 std::optional<std::string>("c"), std::optional<std::string>()})
    Append(1, b);
  EXPECT_EQ(TextsInOrder("up"), (std::vector<std::string>{"<null>", "<null>", "a", "b", "c"}));
  // The descending list is the exact reverse: nulls sort below every text either way.
  EXPECT_EQ(TextsInOrder("down"), (std::vector<std::string>{"c", "b", "a", "<null>", "<null>"}));
}

TEST_F(IndexStorageTest, TextIndexFollowsTheFrenchCollationAndCase) {
  h.T().AddIndex("cs", "B", false, "", "", 0);
  h.T().AddIndex("ci", "B", false, "B", "", 0);
  for (std::string b : {"f", "\xE9t\xE9", "Ete", "ete", "Zoo", "abc"}) Append(1, b);
  std::vector<std::string> order = TextsInOrder("cs");
  // Lower case comes just before the same word in upper case, and the accented spelling comes
  // after both plain ones. Case does not decide between different letters, so "f" sorts before
  // "Zoo".
  EXPECT_EQ(order, (std::vector<std::string>{"abc", "ete", "Ete", "\xE9t\xE9", "f", "Zoo"}));
  // Bit k of ciMap[0] marks key field k as case-insensitive; B is the only key field here, so the
  // bit is bit 0.
  EXPECT_EQ(h.T().IndexHeader(h.T().IndexNumber("ci")).ciMap[0] & 1, 1);
  // Without regard to case "ete" and "Ete" are one key.
  Rec lower(h.T(), h.T().GetRecord(3));
  Rec upper(h.T(), h.T().GetRecord(2));
  EXPECT_EQ(h.T().CompareRecords(h.T().IndexNumber("ci"), lower.data(), upper.data()), 0);
  EXPECT_NE(h.T().CompareRecords(h.T().IndexNumber("cs"), lower.data(), upper.data()), 0);
}

TEST_F(IndexStorageTest, PartialKeyComparesOnlyTheSearchedCharacters) {
  h.T().AddIndex("b", "B", false, "", "", 0);
  for (std::string b : {"dupont", "durand", "martin", "dubois"}) Append(1, b);
  Rec key(h.T());
  key.Str(1, "dur");
  int index = h.T().IndexNumber("b");
  // The last argument limits the comparison to 3 characters: "dupont" and "dubois" differ from
  // "dur" at the third, so only "durand" matches. FindKey returns a position in the index, which
  // IndexEntry turns back into a record number.
  int32_t position = h.T().FindKey(index, key.data(), 3);
  EXPECT_EQ(Rec(h.T(), h.T().GetRecord(h.T().IndexEntry(index, position))).GetStr(1), "durand");
}

TEST_F(IndexStorageTest, ChangingANonKeyFieldLeavesTheListsAlone) {
  h.T().AddIndex("a", "A", false, "", "", 0);
  for (int i = 0; i < 12; ++i) Append(i % 4, "x" + std::to_string(i));
  // Index 1 is "a", keyed on A only, so changing B must not move any entry.
  auto before = h.T().IndexList(1);
  Rec rec(h.T(), h.T().GetRecord(5));
  rec.Str(1, "changed");
  // With active index 1, qvUpdateRecord returns record 5's position in that index, the same
  // position FindRecord gives.
  EXPECT_EQ(h.T().qvUpdateRecord(rec.data(), 1, 5), h.T().FindRecord(1, 5));
  EXPECT_EQ(h.T().IndexList(1), before);
}

TEST_F(IndexStorageTest, AppendAndUpdateReturnThePositionInTheActiveIndex) {
  h.T().AddIndex("a", "A", false, "", "", 0);
  // Twelve distinct keys; sorted, they start 10 15 20 25 30 35.
  for (int v : {50, 10, 30, 20, 40, 60, 70, 80, 90, 15, 25, 35}) Append(v, "v");
  Rec rec(h.T());
  rec.Int(0, 33);
  EXPECT_EQ(h.T().qvAppendRecord(rec.data(), 1), 5);  // 10 15 20 25 30 | 33
  Rec moved(h.T(), h.T().GetRecord(0));
  moved.Int(0, 5);
  // Record 0 held 50; set to 5 it has the smallest key, so its new position in index 1 is 0.
  EXPECT_EQ(h.T().qvUpdateRecord(moved.data(), 1, 0), 0);
  EXPECT_EQ(CheckTableConsistency(h.T()), std::vector<std::string>{});
}

TEST_F(IndexStorageTest, AddIndexRefusesWithItsMessages) {
  h.T().AddIndex("ind_a", "A", false, "", "", 0);
  const std::string prefix = "Error in TVelaDataManager.InternalAddIndex - ";
  // Each refused call throws with the exact text given and adds nothing, so at the end only the id
  // index and ind_a exist.
  EXPECT_EQ(ErrorOf([&] { h.T().AddIndex("", "A", false, "", "", 0); }), prefix + "name is empty.");
  EXPECT_EQ(ErrorOf([&] { h.T().AddIndex(std::string(256, 'n'), "A", false, "", "", 0); }),
            prefix + "name length > .253");
  // A list of nothing but spaces and separators counts as empty.
  EXPECT_EQ(ErrorOf([&] { h.T().AddIndex("x", " ; , ", false, "", "", 0); }), prefix + "empty field name list");
  // The existing-name check ignores case: "IND_A" clashes with "ind_a".
  EXPECT_EQ(ErrorOf([&] { h.T().AddIndex("IND_A", "B", false, "", "", 0); }),
            prefix + "index \"IND_A\" already exists!");
  EXPECT_EQ(ErrorOf([&] { h.T().AddIndex("x", "A;Q", false, "", "", 0); }),
            "Cannot add index. Field 'Q' not found - Native error: 01067");
  EXPECT_EQ(h.T().IndexCount(), 2);
}

// Both fields are refused with the same message, whether the field has a fixed size (ftBytes, 4)
// or is a blob.
TEST(IndexTypeTest, BytesAndBlobFieldsCannotBeIndexed) {
  TableHarness h;
  TTableCreateParams params;
  params.fields = {{"Y", ftBytes, 4, false}, {"M", ftBlob, 0, false}};
  h.Create(params);
  ASSERT_EQ(h.Open(), 0);
  for (const char* field : {"Y", "M"})
    EXPECT_EQ(ErrorOf([&] { h.T().AddIndex("x", field, false, "", "", 0); }),
              "Error in TVelaDataManager.InternalAddIndex - unsupported field type!");
}

TEST_F(IndexStorageTest, IndexFileHoldsHeadersAndListsByteForByte) {
  h.T().AddIndex("ind_ab", "A;B", false, "B", "A", ixUnique);
  Append(2, "b");
  Append(1, "a");
  h.Close();
  std::vector<char>& idx = h.Bytes(".idx");
  EXPECT_EQ(GetInt32(&idx[0]), 2);  // change counter
  EXPECT_EQ(GetInt32(&idx[4]), 2);  // two saved indexes
  EXPECT_DOUBLE_EQ(table_bytes::GetDouble(&idx[8]), 4.5);
  // Each index header is a 256-byte name area, an int32 key field count, one int32 per key field,
  // a descending-bit byte, a case-bit byte, two zero bytes and an options byte. The id index has
  // one key field, so the second header starts at 16 + 269 = 285.
  size_t second = 16 + 256 + 4 + 4 + 1 + 1 + 3;  // "@id..." with one key field
  // The name text starts one byte into its 256-byte area.
  EXPECT_EQ(std::string(&idx[second + 1], 6), "ind_ab");
  const char* h2 = &idx[second + 256];
  // ind_ab has two key fields, so its header is 256 + 4 + 8 + 5 = 273 bytes.
  EXPECT_EQ(GetInt32(h2), 2);
  EXPECT_EQ(GetInt32(h2 + 4), 0);
  // Key field numbers in key order: A is 0 and B is 1.
  EXPECT_EQ(GetInt32(h2 + 8), 1);
  EXPECT_EQ(static_cast<uint8_t>(h2[12]), 0xFE);  // A descending, B ascending, unused bits set
  EXPECT_EQ(static_cast<uint8_t>(h2[13]), 0x02);  // B case-insensitive
  EXPECT_EQ(h2[14], 0);
  EXPECT_EQ(h2[15], 0);
  EXPECT_EQ(h2[16], ixUnique);
  // After all headers come the lists: one int32 record number per record for each index, in header
  // order.
  const char* lists = h2 + 17;
  EXPECT_EQ(GetInt32(lists), 0);  // id order: 1, 2
  EXPECT_EQ(GetInt32(lists + 4), 1);
  // Record 0 has A = 2, so in A-descending order it comes before record 1.
  EXPECT_EQ(GetInt32(lists + 8), 0);  // A descending: 2, 1
  EXPECT_EQ(GetInt32(lists + 12), 1);
  // Nothing follows the last list: 16 + 269 + 273 + 16 bytes.
  EXPECT_EQ(idx.size(), static_cast<size_t>(lists + 16 - idx.data()));
}

TEST_F(IndexStorageTest, EmptyTableSavesOnlyTheHeaders) {
  h.T().AddIndex("a", "A", false, "", "", 0);
  h.Close();
  // The 16 file-header bytes plus two one-key headers of 269 bytes make 554; with no records there
  // are no list bytes.
  size_t headers = 16 + 2 * (256 + 4 + 4 + 1 + 1 + 3);
  EXPECT_EQ(h.Bytes(".idx").size(), headers);
  ASSERT_EQ(h.Open(), 0);
  EXPECT_EQ(h.T().IndexCount(), 2);
}

TEST_F(IndexStorageTest, TemporaryIndexIsNeverSaved) {
  std::string name = h.T().AddTemporaryIndex("B", "", "");
  // rfind from position 0 is a prefix test: the generated name starts with "$_IDX_".
  EXPECT_EQ(name.rfind("$_IDX_", 0), 0u);
  Append(1, "a");
  // After closing and opening again the temporary index is gone, because it is not in the saved
  // file.
  h.Reopen();
  EXPECT_FALSE(h.T().IndexExists(name));
}

// Without an index file nothing tells that the table had the per-field
// automatic indexes: only the id index comes back.
TEST(AutomaticIndexTest, IdIndexComesBackWhenTheIndexFileIsDeletedButUserIndexesDoNot) {
  for (bool autoIndexes : {false, true}) {
    TableHarness h;
    TTableCreateParams params = IntStringTable();
    params.autoIndexes = autoIndexes;
    // "@skipped" is asked for but is not among the created indexes in either case.
    params.indexes = {{"ind_quand", "A", "", "", 0}, {"@skipped", "A", "", "", 0}};
    h.Create(params);
    ASSERT_EQ(h.Open(), 0);
    std::string id = "@" + h.T().Header().autoIncName;
    std::vector<std::string> automatic =
        autoIndexes ? std::vector<std::string>{id, "@A", "@B", "@@B"} : std::vector<std::string>{id};
    std::vector<std::string> created = automatic;
    created.push_back("ind_quand");
    EXPECT_EQ(IndexNames(h.T()), created);
    Rec rec(h.T());
    rec.Int(0, 4).Str(1, "x");
    h.T().qvAppendRecord(rec.data(), 0);
    h.Close();
    // Only the index file is removed; the records stay.
    h.db.store.DeleteFile("T.idx");
    ASSERT_EQ(h.Open(), 0);
    EXPECT_EQ(IndexNames(h.T()), std::vector<std::string>{id});
    EXPECT_TRUE(CheckTableConsistency(h.T()).empty());
    h.Close();
    // Closing writes a new index file.
    EXPECT_TRUE(h.db.store.FileExists("T.idx"));
  }
}

TEST(AutomaticIndexTest, DamagedIndexFileBringsBackEveryAutomaticIndexWhenSeveralWereRead) {
  TableHarness h;
  TTableCreateParams params = IntStringTable();
  params.autoIndexes = true;
  params.indexes = {{"ind_quand", "A", "", "", 0}};
  h.Create(params);
  std::vector<char>& idx = h.Bytes(".idx");
  // The fifth header ("ind_quand") gets a key field count of 0: loading stops there.
  size_t fifth = 16 + 4 * (256 + 4 + 4 + 1 + 1 + 3);
  // The key field count sits right after the 256-byte name area.
  table_bytes::PutInt32(&idx[fifth + 256], 0);
  ASSERT_EQ(h.Open(), 0);
  std::string id = "@" + h.T().Header().autoIncName;
  // The four automatic headers read before the damaged one come back; ind_quand does not.
  EXPECT_EQ(IndexNames(h.T()), (std::vector<std::string>{id, "@A", "@B", "@@B"}));
}

TEST_F(IndexStorageTest, StaleIndexFileIsRebuiltOnOpening) {
  h.T().AddIndex("ind_b", "B", false, "", "", 0);
  for (int i = 0; i < 15; ++i) Append(i, std::string(1, static_cast<char>('z' - i)));
  h.Close();
  // The index file as saved with the first 15 records; it goes stale once later changes are made.
  std::vector<char> stale = h.Bytes(".idx");
  ASSERT_EQ(h.Open(), 0);
  for (int i = 0; i < 15; ++i) Append(100 + i, "m" + std::string(1, static_cast<char>('a' + i)));
  // A deletion as well as appends, so the stale lists both lack entries and hold one that is gone.
  h.T().qvDeleteRecord(0, 0);
  std::vector<std::vector<int32_t>> current = {h.T().IndexList(0), h.T().IndexList(1)};
  h.Close();
  h.Bytes(".idx") = stale;
  ASSERT_EQ(h.Open(), 0);
  EXPECT_EQ(IndexNames(h.T())[1], "ind_b");
  // Opened with the stale file, both lists must equal the ones the table had before closing.
  EXPECT_EQ(h.T().IndexList(0), current[0]);
  EXPECT_EQ(h.T().IndexList(1), current[1]);
}

// A saved list is trusted when it is loaded and checked against the records
// before it answers its first query: two entries swapped (every record still
// once, the table's change counter) give no wrong answer, whichever query
// comes first and also after changes made to the list meanwhile.
TEST_F(IndexStorageTest, SavedListOutOfKeyOrderIsMadeAgainBeforeItAnswers) {
  h.T().AddIndex("ind_b", "B", false, "", "", 0);
  // 7 and 20 share no factor, so i * 7 % 20 takes every value 0..19 once: twenty distinct texts
  // "a" to "t".
  for (int i = 0; i < 20; ++i) Append(i, std::string(1, static_cast<char>('a' + (i * 7) % 20)));
  h.Close();
  std::vector<char> damaged = h.Bytes(".idx");
  // Twenty int32 record numbers at the end of the file.
  const size_t list = damaged.size() - 20 * 4;  // ind_b's list comes last
  // Swaps the first entry with the eleventh (40 bytes on): every record is still listed once, and
  // only the order is wrong.
  std::swap_ranges(damaged.begin() + list, damaged.begin() + list + 4, damaged.begin() + list + 40);
  struct Case {
    const char* name;
    bool changesFirst;
    bool searchFirst;
  };
  for (const Case& c : {Case{"a list first", false, false}, Case{"a search first", false, true},
                        Case{"changes, then a search", true, true}}) {
    SCOPED_TRACE(c.name);
    h.Bytes(".idx") = damaged;
    ASSERT_EQ(h.Open(), 0);
    // Right after opening, the loaded list has not been checked yet.
    EXPECT_FALSE(h.T().IndexChecked(1));
    if (c.changesFirst) {
      // With index 1 active, an append and a deletion change the unchecked list before any query.
      Append(99, "kk", 1);
      h.T().qvDeleteRecord(1, 3);
    }
    std::optional<int32_t> found;
    if (c.searchFirst) {
      Rec key(h.T());
      key.Str(1, "k");
      found = h.T().FindKey(1, key.data());
    }
    const std::vector<std::string> texts = TextsInOrder("ind_b");
    EXPECT_TRUE(std::is_sorted(texts.begin(), texts.end()));
    EXPECT_EQ(texts.size(), static_cast<size_t>(h.T().RecordCount()));
    if (found) {
      // Without changes the texts are "a" to "t", so "k" is found at position 10.
      EXPECT_EQ(*found, std::lower_bound(texts.begin(), texts.end(), "k") - texts.begin());
    }
    h.Close();
  }
}

TEST_F(IndexStorageTest, SmallTableBurstMaintainsOnlyTheActiveIndexUntilNeeded) {
  h.T().AddIndex("a", "A", false, "", "", 0);
  for (int i = 0; i < 150; ++i) {
    Append(i, "b", 1);
    // Once the count passes five a record is deleted, so the table stays small through all 150
    // appends.
    if (h.T().RecordCount() > 5) h.T().qvDeleteRecord(1, 0);
  }
  // After the burst only the active index 1 is up to date; the id index is marked invalid.
  EXPECT_FALSE(h.T().IndexValid(0));
  EXPECT_TRUE(h.T().IndexValid(1));
  EXPECT_EQ(CheckTableConsistency(h.T()), std::vector<std::string>{});  // builds the stale one
  EXPECT_TRUE(h.T().IndexValid(0));
}

// Deleting a set of records at once leaves the table as deleting them one by
// one from the highest down: the same records in the same slots, the same
// index lists (loaded from the index file and not yet used, or in use), the
// same changes recorded for the cursors, and the same file once reopened.
TEST(BulkDeleteTest, LeavesTheTableAsDeletingOneByOne) {
  struct Case {
    const char* name;
    std::vector<int32_t> records;
    bool listsAsLoaded;
  };
  std::vector<int32_t> every(300);
  std::iota(every.begin(), every.end(), 0);
  // Unsorted, including the first and last record numbers and the neighbours 150 and 151.
  const std::vector<int32_t> scattered{3, 170, 0, 299, 22, 150, 151};
  for (const Case& c : {Case{"scattered, lists in use", scattered, false},
                        Case{"scattered, lists as loaded", scattered, true},
                        Case{"the last ones and a repeat", {299, 298, 298, 10}, false},
                        Case{"every record", every, true}}) {
    SCOPED_TRACE(c.name);
    TableHarness one, bulk;
    for (TableHarness* h : {&one, &bulk}) {
      h->Create(IntStringTable());
      ASSERT_EQ(h->Open(), 0);
      h->T().AddIndex("ind_b", "B", false, "", "", 0);
      for (int i = 0; i < 300; ++i) {
        Rec rec(h->T());
        // 7 and 23 share no factor, so the keys "k0" to "k22" repeat evenly and ind_b holds many
        // equal keys.
        rec.Int(0, i).Str(1, "k" + std::to_string((i * 7) % 23));
        h->T().qvAppendRecord(rec.data(), 0);
      }
      // Reopening leaves the lists as read from the index file and not yet used.
      if (c.listsAsLoaded) h->Reopen();
    }
    // Taken before deleting, so ChangesSince reports only the deletions' changes.
    const int64_t oneStamp = one.T().ChangeStamp();
    const int64_t bulkStamp = bulk.T().ChangeStamp();
    std::vector<int32_t> descending = c.records;
    std::sort(descending.begin(), descending.end(), std::greater<>());
    // Highest first, each number once: {299, 298, 298, 10} becomes {299, 298, 10}.
    descending.erase(std::unique(descending.begin(), descending.end()), descending.end());
    for (int32_t r : descending) one.T().qvDeleteRecord(-1, r);
    // The bulk call gets the list as given, unsorted and with any repeat.
    bulk.T().qvDeleteRecords(c.records);

    std::vector<TVelaDataManager::TRecordChange> oneChanges, bulkChanges;
    ASSERT_TRUE(one.T().ChangesSince(oneStamp, oneChanges));
    ASSERT_TRUE(bulk.T().ChangesSince(bulkStamp, bulkChanges));
    // The same number of changes, and each one must match in kind, record and moved.
    ASSERT_EQ(bulkChanges.size(), oneChanges.size());
    for (size_t k = 0; k < oneChanges.size(); ++k) {
      EXPECT_EQ(bulkChanges[k].kind, oneChanges[k].kind);
      EXPECT_EQ(bulkChanges[k].record, oneChanges[k].record);
      EXPECT_EQ(bulkChanges[k].moved, oneChanges[k].moved);
    }
    auto expectSameTable = [&] {
      ASSERT_EQ(bulk.T().RecordCount(), one.T().RecordCount());
      for (int32_t r = 0; r < one.T().RecordCount(); ++r)
        EXPECT_EQ(Rec(bulk.T(), bulk.T().GetRecord(r)).GetId(), Rec(one.T(), one.T().GetRecord(r)).GetId()) << r;
      for (int i = 0; i < one.T().IndexCount(); ++i) EXPECT_EQ(bulk.T().IndexList(i), one.T().IndexList(i)) << i;
      EXPECT_EQ(CheckTableConsistency(bulk.T()), std::vector<std::string>{});
    };
    expectSameTable();
    // Both tables are reopened, so their saved files must agree as well.
    one.Reopen();
    bulk.Reopen();
    expectSameTable();
  }
}

TEST(BulkDeleteTest, NumberOutOfRangeDeletesNothing) {
  TableHarness h;
  h.Create(IntStringTable());
  ASSERT_EQ(h.Open(), 0);
  for (int i = 0; i < 5; ++i) h.T().qvAppendRecord(Rec(h.T()).Int(0, i).data(), 0);
  // 5 is one past the last of 5 records and -1 is below the first; the valid 1 in the same call is
  // not deleted either.
  for (int32_t wrong : {5, -1}) {
    EXPECT_EQ(ErrorOf([&] { h.T().qvDeleteRecords({1, wrong}); }),
              "TVelaDataManager.qvDeleteRecords - invalid record Number, recPos = " + std::to_string(wrong));
    EXPECT_EQ(h.T().RecordCount(), 5);
  }
}

TEST(IndexListTest, BehavesAsAPlainArrayUnderRandomEdits) {
  TIndexList list;
  std::vector<int32_t> model;
  std::mt19937 random(7);
  for (int step = 0; step < 20000; ++step) {
    // The fixed seed gives the same edits on each run. Out of ten ops, six insert, three erase and
    // one sets a value; an empty model always inserts.
    int op = static_cast<int>(random() % 10);
    if (op < 6 || model.empty()) {
      // Positions range over 0..size, so appending at the end is included.
      auto at = static_cast<int32_t>(random() % (model.size() + 1));
      list.Insert(at, TIndexEntry{static_cast<uint64_t>(step), step});
      model.insert(model.begin() + at, step);
    } else if (op < 9) {
      auto at = static_cast<int32_t>(random() % model.size());
      list.Erase(at);
      model.erase(model.begin() + at);
    } else {
      auto at = static_cast<int32_t>(random() % model.size());
      list.Set(at, -step);
      model[static_cast<size_t>(at)] = -step;
    }
  }
  ASSERT_EQ(list.Count(), static_cast<int32_t>(model.size()));
  // ToVector gives record numbers in list order; At is spot-checked at every 97th position.
  EXPECT_EQ(list.ToVector(), model);
  for (size_t i = 0; i < model.size(); i += 97) EXPECT_EQ(list.At(static_cast<int32_t>(i)), model[i]);
}

TEST(IndexListTest, PartitionPointAndVisitFollowASortedList) {
  TIndexList list;
  std::vector<int32_t> model;
  std::mt19937 random(3);
  for (int step = 0; step < 5000; ++step) {
    auto value = static_cast<int32_t>(random() % 1000);
    // PartitionPoint returns the first position whose entry fails the predicate; with recordNo <=
    // value that is upper_bound, and inserting there keeps the list sorted.
    int32_t at = list.PartitionPoint([&](const TIndexEntry& e) { return e.recordNo <= value; });
    ASSERT_EQ(at, std::upper_bound(model.begin(), model.end(), value) - model.begin());
    list.Insert(at, TIndexEntry{0, value});
    model.insert(model.begin() + at, value);
    if (step % 3 == 0) {
      auto gone = static_cast<int32_t>(random() % model.size());
      list.Erase(gone);
      model.erase(model.begin() + gone);
    }
  }
  auto from = static_cast<int32_t>(model.size() / 3);
  // VisitFrom walks on from position from and returns the position of the first entry that fails
  // the predicate, which on this sorted list is lower_bound of 700.
  int32_t stop = list.VisitFrom(from, [&](const TIndexEntry& e) { return e.recordNo < 700; });
  EXPECT_EQ(stop, std::lower_bound(model.begin(), model.end(), 700) - model.begin());
  EXPECT_EQ(list.ToVector(), model);
}

TEST(CollationTest, FrenchOrderAccentsAndCase) {
  TStringCollation& c = TStringCollation::Instance();
  // The shared instance is on fr_FR here; the other tests set it back after changing it.
  EXPECT_EQ(c.Locale(), "fr_FR");
  // 64 bytes at most are compared, more than any text here holds.
  auto cmp = [&](const char* a, const char* b, bool ci) { return c.Compare(a, b, 64, ci); };
  EXPECT_LT(cmp("a", "B", false), 0);
  EXPECT_LT(cmp("e", "\xE9", false), 0);
  EXPECT_LT(cmp("\xE9", "f", false), 0);
  EXPECT_LT(cmp("abc", "abcd", false), 0);
  EXPECT_NE(cmp("abc", "ABC", false), 0);
  EXPECT_EQ(cmp("abc", "ABC", true), 0);
  // The last argument limits the comparison to 3 characters, so texts that differ only at the
  // fourth are equal.
  EXPECT_EQ(c.Compare("abcx", "abcy", 64, false, 3), 0);
  EXPECT_EQ(cmp("", "", false), 0);
  char16_t a[] = u"\u00e9t\u00e9";
  char16_t b[] = u"ETE";
  // Wide texts are char16_t units passed as bytes; with and without case, the accented text sorts
  // after "ETE".
  EXPECT_GT(c.CompareWide(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b), 8, false), 0);
  EXPECT_LT(c.CompareWide(reinterpret_cast<const char*>(b), reinterpret_cast<const char*>(a), 8, true), 0);
}

TEST(CollationTest, ShortcutOrdersAsTheFullLocaleComparison) {
  // Letters of both cases, spaces, punctuation, digits, high bytes and control bytes, so random
  // texts mix every kind of character in this set.
  const std::string alphabet =
      "aAbBcCdeEhHiIoOsStTzZ  -'.,019\xE9\xC9\xE8\xEA\xE0\xE7\xF4\xE6\xC6\x9C\xDF\xE5\xC5\xF8\xFC\xF1"
      "\x01\x7F\xAD\x88\x98\xB4\xA8";
  std::mt19937 random(11);
  auto text = [&] {
    std::string t;
    size_t n = random() % 7;
    for (size_t i = 0; i < n; ++i) t += alphabet[random() % alphabet.size()];
    return t;
  };
  TStringCollation& c = TStringCollation::Instance();
  // Ending on fr_FR leaves the shared instance as the other tests expect.
  for (const char* locale : {"fr_FR", "cs_CZ", "da_DK", "es_ES_traditional", "fr_FR"}) {
    c.SetLocale(locale);
    EXPECT_NE(c.TextHint("\xE9t\xE9", 8), 0u) << locale;  // accented letters are summed up
    for (int i = 0; i < 40000; ++i) {
      // b starts with a random prefix of a, so many pairs share a beginning and differ late or
      // only in length.
      std::string a = text(), b = a.substr(0, random() % (a.size() + 1)) + text();
      for (bool ci : {false, true}) {
        int full = c.CompareLocale(a.c_str(), b.c_str(), 16, ci);
        // Compare must give exactly what the full locale comparison gives, for every pair, with
        // and without case.
        ASSERT_EQ(c.Compare(a.c_str(), b.c_str(), 16, ci), full) << locale << " \"" << a << "\" \"" << b << "\" " << ci;
        uint32_t ha = c.TextHint(a.c_str(), 16), hb = c.TextHint(b.c_str(), 16);
        // A zero hint gives no answer. Two non-zero, different hints must order the texts as the
        // full comparison does, which here is exactly -1 or 1. The hints ignore case yet are
        // checked in both passes, so they must agree with both orders.
        if (ha != 0 && hb != 0 && ha != hb) {
          ASSERT_EQ(ha < hb ? -1 : 1, full) << "hint " << locale << " \"" << a << "\" \"" << b << "\"";
        }
      }
    }
  }
}

TEST(CollationTest, RanksAreUsedWhenTheyFormAPermutation) {
  TStringCollation& c = TStringCollation::Instance();
  c.SetLocale("tr_TR");
  // tr_TR's ranks form a permutation, so ranked comparison is used.
  EXPECT_TRUE(c.UsesRanks());
  EXPECT_LT(c.Compare("a", "b", 8, false), 0);
  EXPECT_LT(c.Compare("", "a", 8, false), 0);
  EXPECT_EQ(c.Compare("ABC", "abc", 8, true), 0);
  // Set back to fr_FR, since the instance is shared with the other tests.
  c.SetLocale("fr_FR");
  EXPECT_FALSE(c.UsesRanks());  // ICU ignores control characters: ranks collide
}

}  // namespace
}  // namespace ombrel::engine::test
