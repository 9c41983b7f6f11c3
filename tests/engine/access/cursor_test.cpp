/*
 * Exercises TVelaTable cursors over the Jours.edb that AgendaFiles builds. Several cursors on one
 * table share a single data manager and see each other's posts at their next move. The tests cover
 * null rules, required fields, unique keys, deletion (which moves the last physical record into
 * the freed slot), filters, locate and lookup, bookmarks, index switching, renaming and deleting
 * tables, blob streams and in-memory tables. Each CursorTest starts from a fresh database, and the
 * last test repeats the agenda's own pattern of four cursors.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cursor_fixture.h"
#include "engine/access/database_error.h"
#include "engine/access/date_codec.h"
#include "engine/access/vela_database_manager.h"
#include "engine/table/vela_data_manager.h"
#include "engine/table/vtbl_exception.h"

namespace ombrel::engine::test {
namespace {

constexpr double kDay = 40179;  // 1 January 2010

// Walks from First to Eof, so the cursor ends at end of data; callers that need a record
// afterwards must move again.
std::vector<std::string> Texts(TVelaTable& table) {
  std::vector<std::string> texts;
  for (table.First(); !table.Eof(); table.Next()) texts.push_back(table.FieldByName("texte").AsString());
  return texts;
}

// Each test gets database CLD on a new Jours.edb holding empty TACHE and JOUR tables.
class CursorTest : public ::testing::Test {
 protected:
  AgendaFiles files;
};

TEST_F(CursorTest, ThreeCursorsShareStorageAndSeeEachOthersPosts) {
  TVelaTable a, b, c;
  OpenOn(a, "TACHE", "ind_heure_texte");
  OpenOn(b, "TACHE", "ind_heure_texte");
  OpenOn(c, "TACHE");
  // The same data manager means all three cursors share one storage for TACHE, which is why posts
  // through a show in b and c.
  EXPECT_EQ(a.DataManager(), b.DataManager());
  EXPECT_EQ(a.DataManager(), c.DataManager());
  AppendTask(a, kDay, 0.5, "midi");
  b.First();
  EXPECT_FALSE(b.Eof());
  EXPECT_EQ(b.FieldByName("texte").AsString(), "midi");
  AppendTask(a, kDay, 0.25, "matin");
  c.Next();  // c stood before its first record: the change shows at once
  EXPECT_EQ(c.RecordCount(), 2);
  // b orders by heure then texte, so matin (0.25) comes before midi (0.5) even though it was
  // appended later.
  EXPECT_EQ(Texts(b), (std::vector<std::string>{"matin", "midi"}));
}

TEST_F(CursorTest, CurrentRecordKeptWhenAnotherCursorInsertsBeforeIt) {
  TVelaTable a, b;
  OpenOn(a, "TACHE", "ind_heure_texte");
  AppendTask(a, kDay, 0.5, "b");
  AppendTask(a, kDay, 0.7, "c");
  OpenOn(b, "TACHE", "ind_heure_texte");
  b.First();
  b.Next();
  ASSERT_EQ(b.FieldByName("texte").AsString(), "c");
  // The new record sorts first (heure 0.1) and shifts the visible positions; b must still stand on
  // "c", so that Prior reaches "b" and not "a".
  AppendTask(a, kDay, 0.1, "a");
  b.Prior();
  EXPECT_EQ(b.FieldByName("texte").AsString(), "b");
}

TEST_F(CursorTest, FieldNullRules) {
  TVelaTable table;
  OpenOn(table, "JOUR");
  table.Append();
  table.FieldByName("quand").SetAsDateTime(kDay);
  // Setting an empty string makes the field NULL, both before and after the post.
  table.FieldByName("titre").SetAsString("");
  EXPECT_TRUE(table.FieldByName("titre").IsNull());
  table.Post();
  EXPECT_TRUE(table.FieldByName("titre").IsNull());
  EXPECT_TRUE(table.FieldByName("ferie").IsNull());

  // A stored day number 0 reads as NULL.
  table.Edit();
  table.FieldByName("quand").SetAsDateTime(DateCodec::FromDateTimeField(0));
  EXPECT_TRUE(table.FieldByName("quand").IsNull());
  // Cancel throws away the pending edit and restores the stored day.
  table.Cancel();
  EXPECT_EQ(table.FieldByName("quand").AsDateTime(), kDay);
  // Writing outside edit and insert raises code 1085.
  table.SetName("tableJour");
  EXPECT_EQ(MessageOf([&] { table.FieldByName("ferie").SetAsInteger(1); }),
            "tableJour: Dataset not in edit or insert mode - Native error: 01085");
}

TEST_F(CursorTest, RequiredFieldLeftEmptyFailsAtPost) {
  TVelaTable creator;
  creator.SetDatabaseName("CLD");
  creator.SetTableName("NOTE");
  creator.FieldDefs().Add("texte", ftString, 20, true);
  creator.CreateTable();
  TVelaTable table;
  OpenOn(table, "NOTE");
  table.Append();
  table.FieldByName("texte").SetAsString("");
  EXPECT_EQ(MessageOf([&] { table.Post(); }), "Field 'texte' must have a value");
  // A failed post leaves the record in insert mode, so it can be corrected and posted again.
  EXPECT_EQ(table.State(), dsInsert);
  table.FieldByName("texte").SetAsString("x");
  table.Post();
  EXPECT_EQ(table.RecordCount(), 1);
}

TEST_F(CursorTest, UniqueIndexRefusesRepeatedKey) {
  TVelaTable table;
  OpenOn(table, "JOUR", "ind_quand");
  table.Append();
  table.FieldByName("quand").SetAsDateTime(kDay);
  table.Post();
  table.Append();
  table.FieldByName("quand").SetAsDateTime(kDay);
  try {
    table.Post();
    FAIL() << "repeated key posted";
  } catch (const EDatabaseError& error) {
    EXPECT_EQ(std::string(error.what()),
              "TVelaDataSet.InternalPost - key violation.\r\nTable name = \"JOUR\".\r\n"
              "Unique index name = \"ind_quand\".");
  }
  // After the key violation the record is still being inserted; Cancel drops it and only the first
  // record stays.
  EXPECT_EQ(table.State(), dsInsert);
  table.Cancel();
  EXPECT_EQ(table.RecordCount(), 1);
  // Editing a record without changing its key is no violation.
  table.Edit();
  table.FieldByName("titre").SetAsString("Nouvel an");
  table.Post();
  EXPECT_EQ(table.FieldByName("titre").AsString(), "Nouvel an");
}

TEST_F(CursorTest, DeletingOnlyVisibleRecordLeavesEndOfData) {
  TVelaTable table;
  OpenOn(table, "TACHE", "ind_heure_texte");
  AppendTask(table, kDay, 0.5, "seule");
  table.Delete();
  // With no rows left, Position is -1 and RecordCount is 0.
  EXPECT_TRUE(table.Eof());
  EXPECT_TRUE(table.IsEmpty());
  EXPECT_EQ(table.Position(), -1);
  EXPECT_EQ(table.RecordCount(), 0);
}

TEST_F(CursorTest, DeleteMovesLastRecordAndStandsOnFollowingRow) {
  TVelaTable table;
  OpenOn(table, "TACHE", "ind_heure_texte");
  for (const char* text : {"a", "b", "c", "d"}) AppendTask(table, kDay, 0.5, text);
  table.First();
  table.Next();  // "b", physical record 1; "d" is the last physical record
  table.Delete();
  // After a delete the cursor stands on the row that followed the deleted one.
  EXPECT_EQ(table.FieldByName("texte").AsString(), "c");
  EXPECT_EQ(Texts(table), (std::vector<std::string>{"a", "c", "d"}));
  table.Last();
  // Deleting d, which has no row after it, leaves the cursor on the new last row, c.
  table.Delete();
  EXPECT_EQ(table.FieldByName("texte").AsString(), "c");
}

// Deleting moves the last physical record into the freed slot; the visible
// list must then name that slot where it named the last record, also among
// runs of equal keys (blank tasks at one time), in index and physical order.
TEST_F(CursorTest, DeletionsKeepTheVisibleListEqualToAFreshOne) {
  // An empty index name checks physical order as well as index order.
  for (const char* index : {"ind_heure_texte", ""}) {
    TVelaTable table, fresh;
    OpenOn(table, "TACHE", index);
    for (int i = 0; i < 60; ++i) {
      // Times cycle over three values and every fourth text is blank, so many records share keys;
      // for example i = 0 gives time 0 and an empty text, while i = 5 gives 2/24 and "t5".
      AppendTask(table, kDay, (i % 3) / 24.0, i % 4 == 0 ? "" : "t" + std::to_string(i % 7));
    }
    table.First();
    int step = 0;
    while (!table.Eof()) {
      // Every third step deletes and the others advance; no Next follows a delete because the
      // cursor already stands on the following row.
      if (step++ % 3 == 0) {
        table.Delete();
        // A cursor opened after each delete builds its list from storage, so equality shows the
        // cursor that deleted kept its list right step by step.
        OpenOn(fresh, "TACHE", index);
        ASSERT_EQ(table.VisibleList(), fresh.VisibleList()) << "index \"" << index << "\", step " << step;
        fresh.Close();
      } else {
        table.Next();
      }
    }
    // Each three steps pass 3 records and delete 1 of them, so 60 records give 20 deletions and 40
    // left.
    EXPECT_EQ(table.RecordCount(), 40);
    // Emptying the table lets the next pass start again from 60 records.
    for (table.First(); !table.IsEmpty();) table.Delete();
    table.Close();
  }
}

// Walks long enough to read ahead, in both directions, with another cursor
// changing the table between two steps: deleting a record moves the last
// physical record into its slot, and an edit moves the current record.
TEST_F(CursorTest, LongWalksFollowChangesMadeBetweenSteps) {
  TVelaTable a, b;
  OpenOn(a, "TACHE", "ind_heure_texte");
  OpenOn(b, "TACHE", "ind_heure_texte");
  std::vector<std::string> expected;
  for (int i = 0; i < 40; ++i) {
    // Numbers below 10 get a zero (t00 to t09), so the texts sort like their numbers, just as
    // heure 0.01 * (i + 1) rises with i.
    expected.push_back((i < 10 ? "t0" : "t") + std::to_string(i));
    AppendTask(a, kDay, 0.01 * (i + 1), expected.back());
  }
  EXPECT_EQ(Texts(a), expected);
  std::vector<std::string> backwards;
  for (a.Last(); !a.Bof(); a.Prior()) backwards.push_back(a.FieldByName("texte").AsString());
  EXPECT_EQ(backwards, std::vector<std::string>(expected.rbegin(), expected.rend()));

  a.First();
  // Twenty steps from t00 reach t20.
  a.MoveBy(20);
  ASSERT_EQ(a.FieldByName("texte").AsString(), "t20");
  ASSERT_TRUE(b.Locate("texte", {std::string("t05")}, 0));
  b.Delete();  // "t39" takes the physical slot of "t05"
  a.Next();
  // a still reads its neighbours correctly after the slot it had read ahead was filled by another
  // record.
  EXPECT_EQ(a.FieldByName("texte").AsString(), "t21");
  a.Prior();
  EXPECT_EQ(a.FieldByName("texte").AsString(), "t20");
  ASSERT_TRUE(b.Locate("texte", {std::string("t20")}, 0));
  b.Edit();
  b.FieldByName("heure").SetAsDateTime(0.9);  // now the last in index order
  b.Post();
  a.Next();  // a keeps its record where it went
  EXPECT_TRUE(a.Eof());
  // The edited t20 now has heure 0.9, later than t39's 0.40; Next finds no later row, sets Eof and
  // keeps t20, and Prior then gives t39.
  EXPECT_EQ(a.FieldByName("texte").AsString(), "t20");
  a.Prior();
  EXPECT_EQ(a.FieldByName("texte").AsString(), "t39");
}

TEST_F(CursorTest, RecordCountIgnoresOnFilterRecord) {
  TVelaTable table;
  OpenOn(table, "TACHE", "ind_heure_texte");
  // Days alternate, so only i = 0, 2 and 4 fall on kDay.
  for (int i = 0; i < 5; ++i) AppendTask(table, kDay + i % 2, 0.1 * i, "t" + std::to_string(i));
  table.OnFilterRecord = [](TDataSet& dataSet, bool& accept) {
    accept = dataSet.FieldByName("quand").AsDateTime() == kDay;
  };
  table.SetFiltered(true);
  // RecordCount still counts all 5 records, although walking the cursor gives only 3.
  EXPECT_EQ(table.RecordCount(), 5);
  EXPECT_EQ(Texts(table), (std::vector<std::string>{"t0", "t2", "t4"}));
}

TEST_F(CursorTest, ReadOnlySpreadsFromFirstCursorOfStore) {
  TVelaTable first, second;
  first.SetReadOnly(true);
  OpenOn(first, "TACHE");
  OpenOn(second, "JOUR");
  // first is the first cursor opened on Jours.edb; its read-only flag carries over to second,
  // which opens another table and never set the flag.
  EXPECT_TRUE(second.ReadOnly());
  EXPECT_FALSE(second.CanModify());
  EXPECT_THROW(second.Append(), EDatabaseError);
}

TEST_F(CursorTest, OpenErrors) {
  TVelaTable table;
  table.SetDatabaseName("CLD");
  table.SetTableName("ABSENT");
  EXPECT_EQ(MessageOf([&] { table.Open(); }), "TVelaDataset.OpenTable - table \"ABSENT\" does not exist.");
  EXPECT_FALSE(table.Active());
  table.SetTableName("TACHE");
  table.SetIndexName("nope");
  EXPECT_EQ(MessageOf([&] { table.Open(); }), "TVelaDataSet.InternalOpen - Invalid index name 'nope'");
  EXPECT_FALSE(table.Active());
  // Failed opens leave no data manager registered for TACHE.
  EXPECT_EQ(qvFindDataManager("TACHE", files.database.Manager()), nullptr);
}

TEST_F(CursorTest, IndexNameSelectsOrderAndKeepsCurrentRecord) {
  TVelaTable table;
  OpenOn(table, "TACHE");
  AppendTask(table, kDay, 0.9, "z");
  AppendTask(table, kDay, 0.1, "y");
  ASSERT_EQ(table.IndexDefs().size(), 2u);  // the id index, then ind_heure_texte
  EXPECT_EQ(table.IndexDefs()[0].fields, "id");
  EXPECT_EQ(table.IndexDefs()[1].fields, "heure;texte");
  EXPECT_EQ(Texts(table), (std::vector<std::string>{"z", "y"}));
  // Index names match whatever their case, and switching keeps the current record, y, where the
  // last walk ended.
  table.SetIndexName("IND_HEURE_TEXTE");
  EXPECT_EQ(table.FieldByName("texte").AsString(), "y");
  EXPECT_EQ(Texts(table), (std::vector<std::string>{"y", "z"}));
  EXPECT_EQ(MessageOf([&] { table.SetIndexName("autre"); }),
            "Error in TVelaDataSet.OpenIndex - index \"autre\" not found!");
  // A failed switch keeps the index that was in use.
  EXPECT_EQ(table.IndexName(), "IND_HEURE_TEXTE");
  // Field names also match whatever their case; choosing by fields clears IndexName.
  table.SetIndexFieldNames("ID");
  EXPECT_TRUE(table.IndexName().empty());
  EXPECT_EQ(Texts(table), (std::vector<std::string>{"z", "y"}));
  // A leading field of an index is enough: heure selects ind_heure_texte, but texte, its second
  // field, matches no index.
  table.SetIndexFieldNames("heure");
  EXPECT_EQ(Texts(table), (std::vector<std::string>{"y", "z"}));
  EXPECT_EQ(MessageOf([&] { table.SetIndexFieldNames("texte"); }), "Index for fields \"texte\" does not exist.");
}

TEST_F(CursorTest, BookmarksAndRecordNumbers) {
  TVelaTable table;
  OpenOn(table, "TACHE", "ind_heure_texte");
  for (const char* text : {"a", "b", "c"}) AppendTask(table, kDay, 0.5, text);
  table.First();
  TBookmark first = table.GetBookmark();
  table.Last();
  TBookmark last = table.GetBookmark();
  // Record numbers count from 1, and CompareBookmarks gives -1 or 1 by order in the list.
  EXPECT_EQ(table.RecNo(), 3);
  EXPECT_EQ(table.CompareBookmarks(first, last), -1);
  EXPECT_EQ(table.CompareBookmarks(last, first), 1);
  table.GotoBookmark(first);
  EXPECT_EQ(table.FieldByName("texte").AsString(), "a");
  table.SetRecNo(2);
  EXPECT_EQ(table.FieldByName("texte").AsString(), "b");
  table.Delete();
  // Deleting another record leaves the bookmark of a valid; deleting a itself makes it invalid.
  EXPECT_TRUE(table.BookmarkValid(first));
  table.GotoBookmark(first);
  table.Delete();
  EXPECT_FALSE(table.BookmarkValid(first));
}

TEST_F(CursorTest, TableOperations) {
  TVelaTable table;
  table.SetDatabaseName("CLD");
  table.SetTableName("TACHE");
  EXPECT_TRUE(table.Exists());
  std::vector<std::string> names;
  table.GetTableNames(names);
  // AgendaFiles created exactly these two tables.
  EXPECT_EQ(names.size(), 2u);

  TVelaTable other;
  OpenOn(other, "TACHE");
  // This cursor is closed, but another cursor holds TACHE open, so renaming and deleting are
  // refused.
  EXPECT_EQ(MessageOf([&] { table.RenameTable("TASKS"); }),
            "TVelaDataSet.InternalRenameTable - Table is busy, table TACHE");
  EXPECT_EQ(MessageOf([&] { table.DeleteTable(); }), "TVelaDataSet.InternalDeleteTable - Table is busy, table TACHE");
  AppendTask(other, kDay, 0.5, "x");
  other.Close();

  // Once every cursor is closed the rename succeeds and the table keeps its record.
  table.RenameTable("TASKS");
  EXPECT_EQ(table.TableName(), "TASKS");
  table.Open();
  EXPECT_EQ(table.RecordCount(), 1);
  // A cursor cannot delete the table it has open, and this gives a different message from the busy
  // case.
  EXPECT_EQ(MessageOf([&] { table.DeleteTable(); }), "Error in TVelaDataset.InternalDeleteTable - table is opened.");
  table.Close();
  // Creating over an existing table replaces it.
  DefineTache(table);
  table.CreateTable();
  table.Open();
  EXPECT_EQ(table.RecordCount(), 0);
  table.Close();
  table.DeleteTable();
  EXPECT_FALSE(table.Exists());
}

TEST_F(CursorTest, BlobStreamsWriteAtPostAndEmptyValueIsNull) {
  TVelaTable creator;
  creator.SetDatabaseName("CLD");
  creator.SetTableName("NOTES");
  creator.FieldDefs().Add("titre", ftString, 20);
  creator.FieldDefs().Add("corps", ftMemo);
  creator.CreateTable();
  TVelaTable table;
  OpenOn(table, "NOTES");
  TField& body = table.FieldByName("corps");
  for (const std::string text : {"premier texte", "second"}) {
    table.Append();
    table.FieldByName("titre").SetAsString(text.substr(0, 3));
    // Releasing the write stream already makes the field non-NULL, before the record is posted.
    auto stream = table.CreateBlobStream(body, bmWrite);
    stream->Write(text.data(), static_cast<int64_t>(text.size()));
    stream.reset();
    EXPECT_FALSE(body.IsNull());
    table.Post();
  }
  table.First();
  auto reader = table.CreateBlobStream(body, bmRead);
  std::vector<char> value = reader->ReadAll();
  EXPECT_EQ(std::string(value.begin(), value.end()), "premier texte");
  // A read stream refuses writes.
  EXPECT_EQ(MessageOf([&] { reader->Write("x", 1); }), "Error in TVelaBlobStream.Write - blob stream is read only!");
  reader.reset();

  // A stream opened for writing and closed empty makes the field NULL.
  table.Edit();
  table.CreateBlobStream(body, bmWrite).reset();
  EXPECT_TRUE(body.IsNull());
  table.Post();
  table.Close();
  // Reopening shows that the NULL memo was stored.
  table.Open();
  EXPECT_TRUE(table.FieldByName("corps").IsNull());
  table.Next();
  // The second record's memo holds "second", 6 bytes.
  EXPECT_EQ(table.CreateBlobStream(table.FieldByName("corps"), bmRead)->Size(), 6);
  table.Close();
  // A read-only cursor refuses to open write streams.
  table.SetReadOnly(true);
  table.Open();
  EXPECT_EQ(MessageOf([&] { table.CreateBlobStream(table.FieldByName("corps"), bmWrite); }),
            "Error in TVelaDataset.CreateBlobStream - Dataset is read only!");
}

TEST_F(CursorTest, AddIndexReportsBuildProgress) {
  TVelaTable table;
  OpenOn(table, "TACHE");
  AppendTask(table, kDay, 0.5, "b");
  AppendTask(table, kDay, 0.4, "a");
  std::vector<std::string> events;
  // The callback gets a percentage and start and finish flags; building an index over two rows
  // gives just the start event at 0 and the finish event at 100.
  table.OnBuildIndexesProgress = [&](TVelaDataset&, double percent, bool start, bool finish) {
    events.push_back(std::to_string(static_cast<int>(percent)) + (start ? "s" : "") + (finish ? "f" : ""));
  };
  table.AddIndex("par_texte", "texte");
  EXPECT_EQ(events, (std::vector<std::string>{"0s", "100f"}));
  ASSERT_EQ(table.IndexDefs().size(), 3u);
  table.SetIndexName("par_texte");
  EXPECT_EQ(Texts(table), (std::vector<std::string>{"a", "b"}));
}

TEST_F(CursorTest, LocateByIdAndByDayThroughIndexOrScan) {
  TVelaTable tasks, days;
  OpenOn(tasks, "TACHE", "ind_heure_texte");
  // Ids start at 1, so i = 3 has id 4 and text t3; the kDay + 1 rows are t1 (heure 0.8, id 2) and
  // t4 (heure 0.5, id 5).
  for (int i = 0; i < 6; ++i) AppendTask(tasks, kDay + i % 3, 0.9 - 0.1 * i, "t" + std::to_string(i));
  OpenOn(days, "JOUR", "ind_quand");
  for (int i = 0; i < 3; ++i) {
    days.Append();
    days.FieldByName("quand").SetAsDateTime(kDay + i);
    days.FieldByName("titre").SetAsString("jour " + std::to_string(i));
    days.Post();
  }
  // "id" has the table's id index; "texte" has none and is scanned.
  tasks.First();
  EXPECT_TRUE(tasks.Locate("id", {std::int32_t{4}}, 0));
  EXPECT_EQ(tasks.FieldByName("texte").AsString(), "t3");
  EXPECT_TRUE(tasks.Locate("texte", {std::string("t5")}, 0));
  EXPECT_EQ(tasks.FieldByName("id").AsInteger(), 6);
  EXPECT_FALSE(tasks.Locate("id", {std::int32_t{99}}, 0));
  EXPECT_EQ(tasks.FieldByName("id").AsInteger(), 6);  // did not move
  // Several records share a day: the first in the cursor's order wins.
  EXPECT_TRUE(tasks.Locate("quand", {TDateValue{kDay + 1}}, 0));
  // t4 sorts before t1 by heure, so t4 is the first match.
  EXPECT_EQ(tasks.FieldByName("texte").AsString(), "t4");
  EXPECT_TRUE(tasks.Locate("quand;texte", {TDateValue{kDay + 1}, std::string("t1")}, 0));
  EXPECT_EQ(tasks.FieldByName("id").AsInteger(), 2);
  // Case-insensitive matching finds t2, and a partial key matches any text that starts with "t".
  EXPECT_TRUE(tasks.Locate("texte", {std::string("T2")}, loCaseInsensitive));
  EXPECT_TRUE(tasks.Locate("texte", {std::string("t")}, loPartialKey));

  EXPECT_TRUE(days.Locate("quand", {TDateValue{kDay + 2}}, 0));
  EXPECT_EQ(days.FieldByName("titre").AsString(), "jour 2");
  // Lookup returns the field value without moving the cursor, which still stands on jour 2.
  EXPECT_EQ(days.Lookup("quand", {TDateValue{kDay + 1}}, "titre"), TVariant(std::string("jour 1")));
  EXPECT_EQ(days.FieldByName("titre").AsString(), "jour 2");
  // No matching row gives a NULL variant.
  EXPECT_TRUE(VarIsNull(days.Lookup("quand", {TDateValue{kDay + 9}}, "titre")));
  EXPECT_EQ(MessageOf([&] { days.Locate("absent", {std::int32_t{1}}, 0); }),
            "Error in TVelaDataManager.InternalGetFieldNo - field \"absent\" not found!");

  // Locate skips records that OnFilterRecord rejects.
  tasks.OnFilterRecord = [](TDataSet& dataSet, bool& accept) { accept = dataSet.FieldByName("id").AsInteger() != 2; };
  tasks.SetFiltered(true);
  EXPECT_TRUE(tasks.Locate("quand", {TDateValue{kDay + 1}}, 0));
  // The filter hides id 2 (t1), and t4 with id 5 still comes first.
  EXPECT_EQ(tasks.FieldByName("id").AsInteger(), 5);
  // A record the filter rejects cannot be located, even by id.
  EXPECT_FALSE(tasks.Locate("id", {std::int32_t{2}}, 0));
}

TEST_F(CursorTest, FilterExpressionNarrowsVisibleList) {
  TVelaTable tasks;
  OpenOn(tasks, "TACHE", "ind_heure_texte");
  for (int i = 0; i < 6; ++i) AppendTask(tasks, kDay, 0.1 * (i + 1), "t" + std::to_string(i));
  // With heure rising with i, the expression accepts t1, t4 and t5.
  tasks.SetFilter("couleur = 255 and (texte = 't1' or texte >= 't4')");
  tasks.SetFiltered(true);
  EXPECT_EQ(tasks.RecordCount(), 3);
  EXPECT_EQ(Texts(tasks), (std::vector<std::string>{"t1", "t4", "t5"}));
  // A posted record enters the list only when the expression accepts it.
  AppendTask(tasks, kDay, 0.05, "t9");
  // t9 passes texte >= 't4', so it joins the list and the cursor stands on it; "a" fails the
  // expression and the count stays at 4.
  EXPECT_EQ(tasks.FieldByName("texte").AsString(), "t9");
  AppendTask(tasks, kDay, 0.05, "a");
  EXPECT_EQ(tasks.RecordCount(), 4);
  tasks.First();
  // t9 sorts first with heure 0.05, so the second row is t1.
  tasks.Next();  // t1
  tasks.Edit();
  tasks.FieldByName("texte").SetAsString("t0");
  tasks.Post();
  // Renamed to t0, the record fails the filter and leaves the list, and the cursor moves to the
  // following row, t4.
  EXPECT_EQ(tasks.FieldByName("texte").AsString(), "t4");
  EXPECT_EQ(Texts(tasks), (std::vector<std::string>{"t9", "t4", "t5"}));
  // A broken expression is reported at the next rebuild and shows nothing.
  tasks.SetFilter("texte like 'x");
  EXPECT_EQ(MessageOf([&] { tasks.Refresh(); }), "Unterminated string x");
  EXPECT_TRUE(tasks.VisibleList().empty());
}

TEST_F(CursorTest, FindCommandsStepThroughFilterMatchesWhileUnfiltered) {
  TVelaTable tasks;
  OpenOn(tasks, "TACHE", "ind_heure_texte");
  for (int i = 0; i < 6; ++i) AppendTask(tasks, kDay, 0.1 * (i + 1), "t" + std::to_string(i));
  // Filtered is never turned on; the Find moves step through the rows the text accepts, t1, t3 and
  // t4.
  tasks.SetFilter("texte = 't1' or texte = 't3' or texte = 't4'");
  EXPECT_TRUE(tasks.FindFirst());
  EXPECT_EQ(tasks.FieldByName("texte").AsString(), "t1");
  EXPECT_TRUE(tasks.FindNext());
  EXPECT_EQ(tasks.FieldByName("texte").AsString(), "t3");
  EXPECT_TRUE(tasks.FindLast());
  EXPECT_EQ(tasks.FieldByName("texte").AsString(), "t4");
  EXPECT_TRUE(tasks.FindPrior());
  EXPECT_EQ(tasks.FieldByName("texte").AsString(), "t3");
  tasks.Delete();  // the list is made again from the current record ("t4")
  EXPECT_TRUE(tasks.FindPrior());
  EXPECT_EQ(tasks.FieldByName("texte").AsString(), "t1");
  // After t3 is deleted, t1 is the only match before t4, so one more FindPrior fails.
  EXPECT_FALSE(tasks.FindPrior());
  // Without a filter text they are the plain moves.
  tasks.SetFilter("");
  EXPECT_TRUE(tasks.FindFirst());
  EXPECT_EQ(tasks.FieldByName("texte").AsString(), "t0");
}

TEST_F(CursorTest, SaveTableWritesInMemoryTableToTheContainer) {
  TVelaTable memory;
  memory.SetDatabaseName("CLD");
  memory.SetTableName("BROUILLON");
  memory.SetInMemory(true);
  memory.FieldDefs().Add("texte", ftString, 20);
  memory.CreateTable();
  // SaveTable needs the in-memory table to be open.
  EXPECT_EQ(MessageOf([&] { memory.SaveTable(); }), "TVelaDataset.InternalSaveTable - table is not opened.");
  memory.Open();
  memory.Append();
  memory.FieldByName("texte").SetAsString("garde");
  memory.Post();
  // Saving writes the in-memory rows into the container, where an ordinary cursor later finds
  // them.
  memory.SaveTable();
  memory.Close();

  TVelaTable stored;
  OpenOn(stored, "BROUILLON");
  EXPECT_EQ(stored.RecordCount(), 1);
  stored.First();
  EXPECT_EQ(stored.FieldByName("texte").AsString(), "garde");
  // SaveTable is refused on a table that is not in memory.
  EXPECT_EQ(MessageOf([&] { stored.SaveTable(); }), "TVelaDataset.InternalSaveTable - table is not in in-memory mode.");
}

// No fixture here: the cursor has only a file name, and Exists must not create that file.
TEST(CursorExistsTest, ClosedCursorOnMissingFileCreatesNoFile) {
  ombrel::test::TempDir folder;
  TVelaTable table;
  table.SetDatabaseFileName(folder.file("missing.edb"));
  table.SetTableName("TACHE");
  EXPECT_FALSE(table.Exists());
  EXPECT_FALSE(std::filesystem::exists(folder.file("missing.edb")));
}

// The agenda's own access pattern: four cursors on one Jours.edb.
TEST(AgendaCursorsTest, FourCursorsDayFilterEditAppendAndReopen) {
  AgendaFiles files;
  double selected = kDay;
  TVelaTable tableJour, tableTache, tableTacheAlarme, tableTacheAlarmeBis;
  OpenOn(tableJour, "JOUR", "ind_quand");
  OpenOn(tableTache, "TACHE", "ind_heure_texte");
  tableTacheAlarme.SetReadOnly(true);
  OpenOn(tableTacheAlarme, "TACHE", "ind_heure_texte");
  OpenOn(tableTacheAlarmeBis, "TACHE");
  // The filter reads selected by reference, so changing it changes what the view accepts.
  tableTache.OnFilterRecord = [&](TDataSet& dataSet, bool& accept) {
    accept = dataSet.FieldByName("quand").AsDateTime() == selected;
  };
  tableTache.SetFiltered(true);

  AppendTask(tableTache, kDay, 0.75, "soir");
  AppendTask(tableTache, kDay + 1, 0.5, "demain");
  AppendTask(tableTache, kDay, 0.25, "matin");
  AppendTask(tableTache, kDay, 0.5, "midi");
  tableTache.Refresh();
  // demain falls on another day and is filtered out; the others sort by heure 0.25, 0.5, 0.75.
  EXPECT_EQ(Texts(tableTache), (std::vector<std::string>{"matin", "midi", "soir"}));

  // Postponing "midi" makes it leave the filtered view; the cursor then
  // stands on the following row.
  tableTache.First();
  tableTache.Next();
  ASSERT_EQ(tableTache.FieldByName("texte").AsString(), "midi");
  tableTache.Edit();
  tableTache.FieldByName("quand").SetAsDateTime(kDay + 1);
  tableTache.Post();
  EXPECT_EQ(tableTache.FieldByName("texte").AsString(), "soir");
  EXPECT_EQ(Texts(tableTache), (std::vector<std::string>{"matin", "soir"}));

  // The id of an appended row is known before the post.
  tableTache.Append();
  const int id = tableTache.FieldByName("id").AsInteger();
  // Four rows were appended before, so the new id is 5.
  EXPECT_EQ(id, 5);
  tableTache.FieldByName("quand").SetAsDateTime(kDay);
  tableTache.FieldByName("texte").SetAsString("nuit");
  tableTache.FieldByName("heure").SetAsDateTime(0.9);
  tableTache.FieldByName("prog_id").SetAsInteger(id);
  tableTache.Post();
  EXPECT_EQ(tableTache.FieldByName("id").AsInteger(), id);

  // The other cursors see the rows at their next move.
  tableTacheAlarme.First();
  EXPECT_EQ(tableTacheAlarme.RecordCount(), 5);
  // The read-only cursor refuses to edit.
  EXPECT_THROW(tableTacheAlarme.Edit(), EDatabaseError);
  tableTacheAlarmeBis.First();
  int seen = 0;
  for (; !tableTacheAlarmeBis.Eof(); tableTacheAlarmeBis.Next()) {
    // This cursor has no index and walks physical order, so the row is found by its id.
    if (tableTacheAlarmeBis.FieldByName("id").AsInteger() != id) continue;
    ++seen;
    tableTacheAlarmeBis.Edit();
    tableTacheAlarmeBis.FieldByName("termine").SetAsInteger(1);
    tableTacheAlarmeBis.Post();
  }
  EXPECT_EQ(seen, 1);
  tableTache.Last();
  // The last row in heure order is nuit (0.9), and it shows the termine value written through the
  // other cursor.
  EXPECT_EQ(tableTache.FieldByName("termine").AsInteger(), 1);

  tableJour.Append();
  tableJour.FieldByName("quand").SetAsDateTime(kDay);
  tableJour.FieldByName("titre").SetAsString("Jour de l'An");
  tableJour.FieldByName("ferie").SetAsInteger(1);
  tableJour.Post();

  // Close the database (which closes the cursors) and open it again.
  files.database.Close();
  // Closing the database closed this cursor.
  EXPECT_FALSE(tableTache.Active());
  files.database.Open();
  tableTache.SetFiltered(false);
  tableTache.Open();
  // With the filter off, every row appears in heure then texte order: demain comes before midi at
  // 0.5 because of its text, and nuit is last at 0.9.
  EXPECT_EQ(Texts(tableTache), (std::vector<std::string>{"matin", "demain", "midi", "soir", "nuit"}));
  tableJour.Open();
  tableJour.First();
  EXPECT_EQ(tableJour.FieldByName("titre").AsString(), "Jour de l'An");
  EXPECT_EQ(tableJour.FieldByName("quand").AsDateTime(), kDay);
}

}  // namespace
}  // namespace ombrel::engine::test
