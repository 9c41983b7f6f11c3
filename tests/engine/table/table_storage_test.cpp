/*
 * Checks how a table stores its records and header in its files, using a store double whose file
 * bytes and write counts the tests read directly. Most tests change records through
 * TVelaDataManager, then close or flush and compare bytes at fixed header offsets, the record area
 * after the 818-byte header, the index lists or the change log. Other tests damage the .dat bytes
 * or mark files read-only before Open and check how the table opens, mends or refuses. The last
 * ones check the exact text of error messages and what CreateTable writes or refuses.
 */
#include <gtest/gtest.h>

#include "engine/container/abstract_file.h"
#include "engine/container/engine_error.h"
#include "engine/table/byte_io.h"
#include "engine/table/table_check.h"
#include "engine/table/table_hooks.h"
#include "table_test_support.h"

namespace ombrel::engine::test {
namespace {

using table_bytes::GetDouble;
using table_bytes::GetInt32;

// Each test starts with the IntStringTable layout (integer A and 20-character string B) open
// through h.link.
class TableStorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.Create(IntStringTable());
    ASSERT_EQ(h.Open(), 0);
  }
  // Appends through index 0 and returns the id the new buffer carried, which the engine stores
  // with the record.
  int32_t Append(int32_t a, const std::string& b) {
    Rec rec(h.T());
    rec.Int(0, a).Str(1, b);
    h.T().qvAppendRecord(rec.data(), 0);
    return rec.GetId();
  }
  TableHarness h;
};

TEST_F(TableStorageTest, IntegerAndStringTableHasTheFixedLayout) {
  const TRecordLayout& layout = h.T().Layout();
  // 25 = 4 bytes for A plus 21 for B, the two field sizes read at 284 + 259 and 551 + 259 below.
  // recordSize 57 is dataSize 25 plus the 32-byte trailer, which holds the id at 25 and the null
  // map at 29.
  EXPECT_EQ(layout.dataSize, 25);
  EXPECT_EQ(layout.nullMapSize, 1);
  EXPECT_EQ(layout.trailerSize, 32);
  EXPECT_EQ(layout.recordSize, 57);
  EXPECT_EQ(layout.dataStart, 818);

  std::vector<char>& dat = h.Bytes(".dat");
  ASSERT_EQ(dat.size(), 818u);
  EXPECT_EQ(GetInt32(&dat[0]), 0);
  EXPECT_EQ(dat[4], static_cast<char>(h.T().Header().autoIncName.size()));
  // The autoinc name sits after its length byte at offset 4.
  EXPECT_EQ(std::string(&dat[5], 2), "id");
  EXPECT_EQ(GetInt32(&dat[260]), 2);
  EXPECT_EQ(GetInt32(&dat[264]), 0);
  // The engine version is stored as a double at 268; NewerVersionIsRefused writes 4.6 there.
  EXPECT_DOUBLE_EQ(GetDouble(&dat[268]), 4.5);
  EXPECT_EQ(static_cast<uint8_t>(dat[276]), 0xFC);
  // Field descriptors are 267 bytes apart: the first at 284, the second at 551, and 551 + 267 =
  // 818 is dataStart.
  EXPECT_EQ(dat[284], 1);
  EXPECT_EQ(dat[285], 'A');
  EXPECT_EQ(dat[284 + 256], 3);
  EXPECT_EQ(GetInt32(&dat[284 + 259]), 4);
  EXPECT_EQ(dat[551 + 256], 1);
  EXPECT_EQ(GetInt32(&dat[551 + 259]), 21);
}

TEST_F(TableStorageTest, AppendedRecordHasItsBytesAfterTheHeaders) {
  Rec rec(h.T());
  rec.Int(0, 0x01020304).Str(1, "abc");
  h.T().qvAppendRecord(rec.data(), 0);
  h.Close();
  std::vector<char>& dat = h.Bytes(".dat");
  // Close flushes, so the one record now takes 57 bytes after the 818-byte header.
  ASSERT_EQ(dat.size(), 818u + 57u);
  const char* r = &dat[818];
  EXPECT_EQ(GetInt32(r), 0x01020304);
  EXPECT_EQ(std::string(r + 4), "abc");
  EXPECT_EQ(GetInt32(r + 25), 1);   // id
  EXPECT_EQ(r[29], 0);              // no NULL
  EXPECT_EQ(GetInt32(&dat[0]), 1);  // highest AutoInc
  EXPECT_EQ(GetInt32(&dat[264]), 1);
  EXPECT_EQ(GetInt32(&dat[280]), 1);  // change counter
}

TEST_F(TableStorageTest, NewRecordBufferIsAllNullWithNextId) {
  Append(1, "x");
  Rec rec(h.T());
  EXPECT_TRUE(rec.IsNull(0));
  EXPECT_TRUE(rec.IsNull(1));
  // A new buffer takes the next id after the highest one so far (1 here).
  EXPECT_EQ(rec.GetId(), 2);
}

TEST_F(TableStorageTest, DeletingRecordMovesLastIntoSlotAndEveryIndexFollows) {
  h.T().AddIndex("ind_a", "A", false, "", "", 0);
  h.T().AddIndex("ind_b", "B", false, "", "B", 0);
  // A = (i*7)%10 gives 0,7,4,1,8,5,2,9,6,3 and B gives a,d,g,j,c,f,i,b,e,h, so every key is
  // distinct and each index has one definite order.
  for (int i = 0; i < 10; ++i) Append((i * 7) % 10, std::string(1, static_cast<char>('a' + (i * 3) % 10)));
  std::vector<std::vector<int32_t>> before;
  for (int i = 0; i < h.T().IndexCount(); ++i) before.push_back(h.T().IndexList(i));
  int32_t movedId = Rec(h.T(), h.T().GetRecord(9)).GetId();

  // Record 3 goes and record 9, the last, takes its slot; each index list must keep its order,
  // lose 3 and show 9 renamed to 3.
  h.T().qvDeleteRecord(0, 3);

  EXPECT_EQ(h.T().RecordCount(), 9);
  EXPECT_EQ(Rec(h.T(), h.T().GetRecord(3)).GetId(), movedId);
  for (int i = 0; i < h.T().IndexCount(); ++i) {
    std::vector<int32_t> expected;
    for (int32_t r : before[static_cast<size_t>(i)])
      if (r != 3) expected.push_back(r == 9 ? 3 : r);
    EXPECT_EQ(h.T().IndexList(i), expected) << h.T().IndexHeader(i).name;
  }
}

TEST_F(TableStorageTest, DeletingLastRecordMovesNothing) {
  for (int i = 0; i < 3; ++i) Append(i, "r");
  h.T().qvDeleteRecord(0, 2);
  ASSERT_EQ(h.T().RecordCount(), 2);
  EXPECT_EQ(Rec(h.T(), h.T().GetRecord(0)).GetInt(0), 0);
  EXPECT_EQ(Rec(h.T(), h.T().GetRecord(1)).GetInt(0), 1);
  h.Close();
  // 818 + 2*57 = 932: the file shrinks instead of keeping a dead slot.
  EXPECT_EQ(h.Bytes(".dat").size(), 818u + 2 * 57u);
}

// The changes since a stamp come in order with the record moves of the
// deletes, as long as nothing else changed the records.
TEST_F(TableStorageTest, ChangesSinceAStampListTheRecordChangesUntilTheRecordsChangeOtherwise) {
  using Change = TVelaDataManager::TRecordChange;
  using Kind = Change::Kind;
  for (int i = 0; i < 3; ++i) Append(i, "r");
  // The stamp is taken after the three appends, so only the four changes below are listed.
  const int64_t stamp = h.T().ChangeStamp();
  Append(3, "d");
  Rec changed(h.T(), h.T().GetRecord(1));
  changed.Int(0, 10);
  h.T().qvUpdateRecord(changed.data(), 0, 1);
  // Four records (0..3) before this delete, so the moved field of its change is 3. The following
  // delete hits the last of three records, so its moved field is -1.
  h.T().qvDeleteRecord(0, 0);  // the last record (3) moves into 0
  h.T().qvDeleteRecord(0, 2);  // the last one: nothing moves
  std::vector<Change> changes;
  ASSERT_TRUE(h.T().ChangesSince(stamp, changes));
  const std::vector<std::tuple<Kind, int32_t, int32_t>> expected{
      {Kind::kAppend, 3, -1}, {Kind::kUpdate, 1, -1}, {Kind::kDelete, 0, 3}, {Kind::kDelete, 2, -1}};
  ASSERT_EQ(changes.size(), expected.size());
  for (size_t k = 0; k < changes.size(); ++k)
    EXPECT_EQ(std::make_tuple(changes[k].kind, changes[k].record, changes[k].moved), expected[k]) << k;
  // Asking from the current stamp succeeds with an empty list.
  EXPECT_TRUE(h.T().ChangesSince(h.T().ChangeStamp(), changes));
  EXPECT_TRUE(changes.empty());

  const int64_t beforeDiscard = h.T().ChangeStamp();
  Append(5, "e");
  h.T().DiscardPendingChanges();  // the table reads as its files again
  // After a discard, no stamp can be answered, not even one from before the discarded change.
  EXPECT_FALSE(h.T().ChangesSince(beforeDiscard, changes));
  EXPECT_FALSE(h.T().ChangesSince(stamp, changes));
}

// highestAutoInc follows the largest id written by an append or an update, never a smaller one,
// and Close stores it at offset 0.
TEST_F(TableStorageTest, HighestAutoIncOnlyRises) {
  Rec seven(h.T());
  seven.Id(7).Int(0, 1);
  h.T().qvAppendRecord(seven.data(), 0);
  EXPECT_EQ(h.T().Header().highestAutoInc, 7);
  Rec three(h.T());
  three.Id(3).Int(0, 2);
  h.T().qvAppendRecord(three.data(), 0);
  EXPECT_EQ(h.T().Header().highestAutoInc, 7);
  Rec nine(h.T(), h.T().GetRecord(1));
  nine.Id(9);
  h.T().qvUpdateRecord(nine.data(), 0, 1);
  EXPECT_EQ(h.T().Header().highestAutoInc, 9);
  h.Close();
  EXPECT_EQ(GetInt32(&h.Bytes(".dat")[0]), 9);
}

TEST_F(TableStorageTest, SurplusDatBytesAreCutOnOpen) {
  Append(1, "a");
  Append(2, "b");
  h.Close();
  // Adds 100 bytes past the two records: 818 + 114 + 100 = 1032.
  h.Bytes(".dat").resize(818 + 2 * 57 + 100, 'x');
  ASSERT_EQ(h.Open(), 0);
  EXPECT_EQ(h.Bytes(".dat").size(), 818u + 2 * 57u);
  EXPECT_EQ(h.T().RecordCount(), 2);
}

// What a crash or a full disk can leave: the header counts three records,
// the file holds two and a piece of the third.
TEST_F(TableStorageTest, ShortDatOpensWithItsWholeRecordsAndMendsTheHeader) {
  h.T().AddIndex("ind_b", "B", false, "", "", 0);
  // A takes each text's first character code, so the records differ in both fields.
  for (const char* text : {"c", "a", "b"}) Append(int32_t(text[0]), text);
  h.Close();
  // 818 + 2*57 + 10 = 942: two whole records and the first 10 bytes of the third.
  h.Bytes(".dat").resize(818 + 2 * 57 + 10);
  for (bool readOnly : {true, false}) {
    h.link.readOnly = readOnly;
    ASSERT_EQ(h.Open(), 0) << "read-only " << readOnly;
    ASSERT_EQ(h.T().RecordCount(), 2);
    // Index 1 (ind_b) lists the two kept records in B order, a before c.
    EXPECT_EQ(Rec(h.T(), h.T().GetRecord(h.T().IndexEntry(1, 0))).GetStr(1), "a");
    EXPECT_EQ(Rec(h.T(), h.T().GetRecord(h.T().IndexEntry(1, 1))).GetStr(1), "c");
    EXPECT_TRUE(CheckTableConsistency(h.T()).empty());
    h.Close();
    // Only the writable open writes the mended count 2 to offset 264; the read-only open leaves
    // the 3 on disk.
    EXPECT_EQ(GetInt32(&h.Bytes(".dat")[264]), readOnly ? 3 : 2);
  }
  EXPECT_EQ(h.Bytes(".dat").size(), 818u + 2 * 57u);
}

TEST_F(TableStorageTest, MendRecordCountLowersTheHeaderOfAClosedTable) {
  for (int i = 0; i < 4; ++i) Append(i, "v");
  h.Close();
  const int32_t counter = GetInt32(&h.Bytes(".dat")[280]);
  struct Case {
    size_t size;
    int32_t kept;
  };
  // The cases run in turn on the same bytes. The last one grows the file again with zero bytes
  // after the header was already lowered to 0, and it still keeps 0, so mending only ever lowers
  // the count.
  for (Case c : {Case{818 + 4 * 57, 4}, Case{818 + 3 * 57 + 56, 3}, Case{818 + 5, 0}, Case{818 + 3 * 57, 0}}) {
    h.Bytes(".dat").resize(c.size);
    TAbstractFile* dat = h.db.store.OpenFile("T.dat", false, false, false);
    TTableFileFormat::MendResult result = TTableFileFormat::MendRecordCount(*dat, "T");
    h.db.store.CloseFile(dat);
    EXPECT_EQ(result.kept, c.kept) << c.size;
    EXPECT_EQ(GetInt32(&h.Bytes(".dat")[264]), c.kept) << c.size;
    if (result.kept != result.counted) {
      // A changed count also changes the counter at offset 280.
      EXPECT_NE(GetInt32(&h.Bytes(".dat")[280]), counter);
    }
  }
}

TEST_F(TableStorageTest, ClosingATableThatWasOnlyReadWritesNothing) {
  h.T().AddIndex("ind_b", "B", false, "", "", 0);
  for (int i = 0; i < 20; ++i) Append(i, "v" + std::to_string(i));
  h.Close();
  for (bool readOnly : {false, true}) {
    h.link.readOnly = readOnly;
    // The write count is reset before each open, so only writes made by open, reads and close
    // count.
    h.db.store.writes = 0;
    ASSERT_EQ(h.Open(), 0);
    for (int32_t r = 0; r < h.T().RecordCount(); ++r) h.T().GetRecord(r);
    h.T().FindRecord(1, 5);
    h.Close();
    EXPECT_EQ(h.db.store.writes, 0) << "read-only " << readOnly;
  }
}

TEST_F(TableStorageTest, NearbyChangesAreFlushedAsOneSpanAroundTheRecordsBetween) {
  // 300 records span many pages, so record 250 lies far from records 5 to 9.
  for (int i = 0; i < 300; ++i) Append(i, "v" + std::to_string(i));
  h.T().FlushBuffers();
  const size_t size = 57;
  const size_t start = 818;
  std::vector<char> before = h.Bytes(".dat");
  for (int32_t r : {5, 7, 9, 250}) {
    Rec rec(h.T(), h.T().GetRecord(r));
    rec.Str(1, "changed");
    h.T().qvUpdateRecord(rec.data(), 0, r);
  }
  h.db.store.writes = 0;
  h.T().FlushBuffers();
  // Records 5 to 9 in one write, 250 in another, the header in a third.
  EXPECT_EQ(h.db.store.writes, 3);
  const std::vector<char>& after = h.Bytes(".dat");
  for (int32_t r = 0; r < 300; ++r) {
    bool changed = r == 5 || r == 7 || r == 9 || r == 250;
    std::string was(&before[start + size * static_cast<size_t>(r)], size);
    std::string now(&after[start + size * static_cast<size_t>(r)], size);
    EXPECT_EQ(now != was, changed) << "record " << r;
    if (changed) {
      EXPECT_EQ(Rec(h.T(), now.data()).GetStr(1), "changed");
    }
  }
}

TEST_F(TableStorageTest, ReadOnlyTableRefusesChanges) {
  h.Close();
  h.link.readOnly = true;
  ASSERT_EQ(h.Open(), 0);
  Rec rec(h.T());
  // A read-only table refuses an append with an EngineError.
  EXPECT_THROW(h.T().qvAppendRecord(rec.data(), 0), EngineError);
}

TEST_F(TableStorageTest, FileOpenedOnlyForReadingForcesReadOnly) {
  h.Close();
  // The double opens this name only for reading, which is enough to make the table and its link
  // read-only.
  h.db.store.readOnlyNames.insert("T.DAT");
  ASSERT_EQ(h.Open(), 0);
  EXPECT_TRUE(h.T().IsReadOnly());
  EXPECT_TRUE(h.link.readOnly);
}

TEST_F(TableStorageTest, NewerVersionIsRefusedWithTheVersionMessage) {
  h.Close();
  table_bytes::PutDouble(&h.Bytes(".dat")[268], 4.6);
  // -4 means a version newer than 4.50. The message prints both versions with two decimals.
  EXPECT_EQ(h.Open(), -4);
  TVelaDataManager reader("T", &h.db);
  EXPECT_EQ(ErrorOf([&] { reader.GetEncrypted(); }),
            "Error in TVelaDataManager.OpenTable - Invalid db engine version in file T.dat (version = 4.60, "
            "internalCurrentVersion = 4.50) !");
}

TEST_F(TableStorageTest, MissingDatGivesMinusOne) {
  TVelaDataManager other("Missing", &h.db);
  TDatasetLink link;
  // -1 means no .dat file for the name.
  EXPECT_EQ(other.ConnectDataset(&link), -1);
}

TEST_F(TableStorageTest, RecordsSurviveCloseAndReopenWithoutCaching) {
  for (int i = 0; i < 40; ++i) Append(i, "n" + std::to_string(i));
  h.Close();
  h.link.caching = false;
  ASSERT_EQ(h.Open(), 0);
  EXPECT_FALSE(h.T().CachingOn());
  for (int32_t r = 0; r < 40; ++r) EXPECT_EQ(Rec(h.T(), h.T().GetRecord(r)).GetInt(0), r);
  Rec rec(h.T(), h.T().GetRecord(5));
  rec.Int(0, 500);
  h.T().qvUpdateRecord(rec.data(), 0, 5);
  h.T().qvDeleteRecord(0, 0);
  // Record 39 (A = 39) moved into slot 0, and the update of record 5 must survive the reopen
  // without caching.
  h.Reopen();
  EXPECT_EQ(h.T().RecordCount(), 39);
  EXPECT_EQ(Rec(h.T(), h.T().GetRecord(0)).GetInt(0), 39);
  EXPECT_EQ(Rec(h.T(), h.T().GetRecord(5)).GetInt(0), 500);
}

TEST_F(TableStorageTest, FieldNumbersIgnoreCaseAndKnowTheId) {
  EXPECT_EQ(h.T().InternalGetFieldNo("a"), 0);
  EXPECT_EQ(h.T().InternalGetFieldNo("B"), 1);
  // The autoinc name is known but is not a field (-1); an unknown name gives -2.
  EXPECT_EQ(h.T().InternalGetFieldNo(h.T().Header().autoIncName), -1);
  EXPECT_EQ(h.T().InternalGetFieldNo("nope"), -2);
}

TEST_F(TableStorageTest, DeleteAndRenameWorkOnTheFourFiles) {
  h.Close();
  TVelaDataManager table("T", &h.db);
  table.RenameTable("U");
  EXPECT_FALSE(h.db.store.FileExists("T.dat"));
  EXPECT_TRUE(h.db.store.FileExists("U.dat"));
  EXPECT_TRUE(h.db.store.FileExists("U.idx"));
  table.DeleteTable();
  EXPECT_FALSE(h.db.store.FileExists("U.dat"));
  EXPECT_FALSE(h.db.store.FileExists("U.idx"));
}

TEST_F(TableStorageTest, FailedFlushOnCloseIsReportedAndTheCloseCompletes) {
  Append(1, "a");
  std::string shown;
  // The handler is the only place a failed close reports, since Close raises nothing. It is reset
  // after Close so later tests don't write into shown.
  TTableHooks::SetCloseErrorHandler([&](const std::string& message) { shown = message; });
  h.db.store.readOnlyNames.insert("T.DAT");
  // Make the open .dat refuse writes from now on.
  h.T().DataFile()->SetReadOnly(true);
  h.Close();
  TTableHooks::SetCloseErrorHandler(nullptr);
  EXPECT_EQ(shown, "TVelaDataManager.CloseTable - Cannot flush changes. Probably the table is opened by other application.");
  // The close still closes every file after the failed flush.
  EXPECT_EQ(h.db.store.OpenFileCount(), 0u);
}

TEST_F(TableStorageTest, CursorsOfAnotherModeAreRefused) {
  TDatasetLink memory;
  memory.inMemory = true;
  EXPECT_EQ(ErrorOf([&] { h.T().ConnectDataset(&memory); }),
            "TVelaDataManager.ConnectDataset - Cannot open dataset in both InMemory and other modes.");
  TDatasetLink temporary;
  temporary.temporary = true;
  EXPECT_EQ(ErrorOf([&] { h.T().ConnectDataset(&temporary); }),
            "TVelaDataManager.ConnectDataset - Cannot open dataset in both Temporary and other modes.");
  TDatasetLink second;
  EXPECT_EQ(h.T().ConnectDataset(&second), 0);
  EXPECT_FALSE(h.T().DisconnectDataset(&second));
  TVelaDataManager idle("T", &h.db);
  EXPECT_EQ(ErrorOf([&] { idle.DetectFileStoreMode(); }),
            "TVelaDataManager.DetectFileStoreMode - there is no datasets, datasetList.count = 0");
}

// The database's own store and a memory store.
class TwoStores : public TTableStoreSource {
 public:
  // Store kind 3 goes to the memory double; every other kind goes to the disk double.
  TAbstractPlainFileSystem* GetStoreHandle(int kind) override { return kind == 3 ? &memory : &disk; }
  MemoryStoreDouble disk;
  MemoryStoreDouble memory{StoreKind::Memory};
};

TEST(SaveTableTest, InMemoryTableIsCopiedIntoTheDatabaseStore) {
  TwoStores stores;
  TDatasetLink link;
  link.inMemory = true;
  TTableCreateParams params = IntStringTable();
  params.fields.push_back({"M", ftMemo, 0, false});
  TVelaDataManager("T", &stores).CreateTable(params, &link);
  TVelaDataManager table("T", &stores);
  ASSERT_EQ(table.ConnectDataset(&link), 0);
  table.qvAppendRecord(Rec(table).Int(0, 9).Str(1, "memo").data(), 0);
  // Creates the BLOB row for record 0 before its memo (field 2) gets 600 bytes.
  table.qvAddBLOBRecord();
  std::vector<char> value(600, 'v');
  table.WriteBLOBValue(&value, 2, 0);
  table.SaveTable();
  for (const char* name : {"T.dat", "T.idx", "T.bif", "T.bdf"}) {
    ASSERT_TRUE(stores.disk.FileExists(name)) << name;
    // SaveTable must copy all four files byte for byte into the database store.
    EXPECT_EQ(stores.disk.Bytes(name), stores.memory.Bytes(name)) << name;
  }
  table.DisconnectDataset(&link);
}

struct CreateCase {
  std::string name;
  std::vector<TFieldDef> fields;
  std::vector<TIndexDef> indexes;
  std::string message;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const CreateCase& c, std::ostream* out) {
  *out << c.name;
}

class CreateRefusalTest : public ::testing::TestWithParam<CreateCase> {};

TEST_P(CreateRefusalTest, CreateTableRefusesWithItsMessage) {
  TableHarness h;
  TTableCreateParams params;
  params.fields = GetParam().fields;
  params.indexes = GetParam().indexes;
  EXPECT_EQ(ErrorOf([&] { h.Create(params); }), GetParam().message);
  // A refused create leaves no .dat behind.
  EXPECT_FALSE(h.db.store.FileExists("T.dat"));
}

// The shared tail of the invalid-name messages, kept exactly as the engine's text.
const std::string kAdvice =
    "Make sure that the name doen't contain a period (.),bracket ([]) leading or trailing space, or non-printable "
    "character such as a carriage return";

INSTANTIATE_TEST_SUITE_P(
    Messages, CreateRefusalTest,
    ::testing::Values(CreateCase{"LongFieldName",
                                 {{std::string(254, 'f'), ftInteger, 0, false}},
                                 {},
                                 "Field name must have <= 253 chars. Please shorten field name \"" +
                                     std::string(254, 'f') + "\""},
                      CreateCase{"LongIndexName",
                                 {{"A", ftInteger, 0, false}},
                                 {{std::string(254, 'i'), "A", "", "", 0}},
                                 "Index name must have <= 253 chars. Please shorten index name \"" +
                                     std::string(254, 'i') + "\""},
                      CreateCase{"BlankIndexName",
                                 {{"A", ftInteger, 0, false}},
                                 {{"", "A", "", "", 0}},
                                 "Index name cannot be not blank. Please set non-blank index name."},
                      CreateCase{"PeriodInFieldName",
                                 {{"a.b", ftInteger, 0, false}},
                                 {},
                                 "Invalid field name \"a.b\". " + kAdvice},
                      CreateCase{"LeadingSpaceInFieldName",
                                 {{" a", ftInteger, 0, false}},
                                 {},
                                 "Invalid field name \" a\". " + kAdvice},
                      CreateCase{"BracketsInIndexName",
                                 {{"A", ftInteger, 0, false}},
                                 {{"i[1]", "A", "", "", 0}},
                                 "Invalid index name \"i[1]\". " + kAdvice},
                      CreateCase{"EmptyFieldName",
                                 {{"", ftInteger, 0, false}},
                                 {},
                                 "TVelaDataManager.CreateTable - field name is empty."},
                      CreateCase{"NegativeStringSize",
                                 {{"S", ftString, -1, false}},
                                 {},
                                 "Error in TVelaDataManager.CreateTable - illegal string size !"},
                      CreateCase{"ZeroBytesSize",
                                 {{"S", ftBytes, 0, false}},
                                 {},
                                 "Error in TVelaDataManager.CreateTable - illegal ftBytes size !"},
                      CreateCase{"NegativeWideStringSize",
                                 {{"S", ftWideString, -2, false}},
                                 {},
                                 "Error in TVelaDataManager.CreateTable - illegal wide string size !"},
                      CreateCase{"UnsupportedFieldType",
                                 {{"S", 13, 0, false}},
                                 {},
                                 "Error in TVelaDataManager.CreateTable - Unsupported DB type!"},
                      CreateCase{"IndexOnAMissingField",
                                 {{"A", ftInteger, 0, false}},
                                 {{"i", "Z", "", "", 0}},
                                 "Cannot add index. Field 'Z' not found - Native error: 01067"}),
    [](const ::testing::TestParamInfo<CreateCase>& info) { return info.param.name; });

// The ftAutoInc definition becomes the table's id, so six definitions give five fields. Sizes:
// smallint 2, wide string of 10 is 12, largeint 8, bytes 3, memo 0; the first index is "@num".
TEST(TableCreateTest, DefinedAutoIncFieldIsNotAFieldAndSetsTheMarker) {
  TableHarness h;
  TTableCreateParams params;
  params.fields = {{"num", ftAutoInc, 0, false}, {"A", ftSmallint, 0, true}, {"W", ftWideString, 10, false},
                   {"L", ftLargeint, 0, false}, {"Y", ftBytes, 3, false}, {"M", ftMemo, 0, false}};
  h.Create(params);
  ASSERT_EQ(h.Open(), 0);
  const auto& fields = h.T().Fields();
  ASSERT_EQ(fields.size(), 5u);
  EXPECT_EQ(fields[0].size, 2);
  EXPECT_TRUE(fields[0].required);
  EXPECT_EQ(fields[1].size, 12);
  EXPECT_EQ(fields[2].size, 8);
  EXPECT_EQ(fields[3].size, 3);
  EXPECT_EQ(fields[4].size, 0);
  EXPECT_EQ(h.T().Header().autoIncName, "num");
  EXPECT_EQ(h.T().Header().autoIncMarker, kMarkerDefined);
  EXPECT_EQ(h.T().IndexHeader(0).name, "@num");
  EXPECT_TRUE(h.db.store.FileExists("T.bif"));
  EXPECT_TRUE(h.db.store.FileExists("T.bdf"));
}

// Only a table with a BLOB field gets .bif and .bdf files.
TEST(TableCreateTest, TableWithoutBlobFieldsHasNoBlobFiles) {
  TableHarness h;
  h.Create(IntStringTable());
  EXPECT_TRUE(h.db.store.FileExists("T.dat"));
  EXPECT_TRUE(h.db.store.FileExists("T.idx"));
  EXPECT_FALSE(h.db.store.FileExists("T.bif"));
  EXPECT_FALSE(h.db.store.FileExists("T.bdf"));
}

}  // namespace
}  // namespace ombrel::engine::test
