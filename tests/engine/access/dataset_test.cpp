/*
 * Exercises the dataset behaviour shared by every cursor, run on the in-memory dataset: navigation
 * and its limits, the browse, edit, insert and filter states, bookmarks, filtering through
 * OnFilterRecord, the order of events, error texts and calculated fields. The fixture defines
 * three fields, opens the dataset in SetUp, and fills it through AddRows, which appends and posts
 * each row. Walk and GoTo both scan from the first record, so they move the cursor as a side
 * effect. RecordEvents hooks every event into the events log, and EventsOf clears that log before
 * running an action so only the action's own events are returned.
 */
#include "engine/access/dataset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/access/database_error.h"
#include "engine/table/vtbl_exception.h"
#include "memory_dataset.h"

namespace ombrel::engine::test {
namespace {

// Every test runs with a ring of 1 buffer (the agenda's cursors) and with
// larger rings, where records around the current one are buffered too.
class DataSetTest : public ::testing::TestWithParam<int> {
 protected:
  // Fields have to be defined before Open, and the ring size is set from the test parameter; each
  // test therefore starts open, empty and in browse state.
  void SetUp() override {
    ds.SetName("memTest");
    ds.DefineField("num", ftInteger);
    ds.DefineField("nom", ftString, 20);
    ds.DefineField("quand", ftDate);
    ds.SetRingSize(GetParam());
    ds.Open();
  }

  // Each number is appended and posted, with nom set to "r" plus the number, so 3 gives "r3"; the
  // cursor ends on the last row added.
  void AddRows(std::initializer_list<int> numbers) {
    for (int n : numbers) {
      ds.Append();
      ds.FieldByName("num").SetAsInteger(n);
      ds.FieldByName("nom").SetAsString("r" + std::to_string(n));
      ds.Post();
    }
  }

  int Num() { return ds.FieldByName("num").AsInteger(); }

  // Starts from First wherever the cursor stood and leaves it at Eof; with a filter on, only
  // accepted rows are collected.
  std::vector<int> Walk() {
    std::vector<int> seen;
    for (ds.First(); !ds.Eof(); ds.Next()) seen.push_back(Num());
    return seen;
  }

  // The scan stops on the first match or at Eof, where the last record is still current, so the
  // assertion fails when the number is absent.
  void GoTo(int number) {
    for (ds.First(); !ds.Eof() && Num() != number; ds.Next()) {
    }
    ASSERT_EQ(Num(), number);
  }

  void RecordEvents() {
    // The outer lambda binds one event name and returns the handler that logs it.
    auto log = [this](const char* name) { return [this, name](TDataSet&) { events.push_back(name); }; };
    ds.BeforeOpen = log("BeforeOpen");
    ds.AfterOpen = log("AfterOpen");
    ds.BeforeClose = log("BeforeClose");
    ds.AfterClose = log("AfterClose");
    ds.BeforeScroll = log("BeforeScroll");
    ds.AfterScroll = log("AfterScroll");
    ds.BeforeInsert = log("BeforeInsert");
    ds.AfterInsert = log("AfterInsert");
    ds.BeforeEdit = log("BeforeEdit");
    ds.AfterEdit = log("AfterEdit");
    ds.BeforePost = log("BeforePost");
    ds.AfterPost = log("AfterPost");
    ds.BeforeCancel = log("BeforeCancel");
    ds.AfterCancel = log("AfterCancel");
    ds.BeforeDelete = log("BeforeDelete");
    ds.AfterDelete = log("AfterDelete");
    ds.OnNewRecord = log("OnNewRecord");
  }

  template <typename Action>
  std::vector<std::string> EventsOf(Action action) {
    events.clear();
    action();
    return events;
  }

  // Only EngineError is caught, and other exceptions propagate; "(no error)" turns a missing error
  // into a visible mismatch.
  template <typename Action>
  std::string ErrorOf(Action action) {
    try {
      action();
    } catch (const EngineError& error) {
      return error.what();
    }
    return "(no error)";
  }

  std::vector<std::string> events;  // outlives ds, whose destructor still fires events
  TMemoryDataSet ds;
};

// Test names get the suffix RingOf1, RingOf3 or RingOf5.
INSTANTIATE_TEST_SUITE_P(Rings, DataSetTest, ::testing::Values(1, 3, 5),
                         [](const auto& info) { return "RingOf" + std::to_string(info.param); });

TEST_P(DataSetTest, EmptyDatasetIsAtBothEnds) {
  EXPECT_TRUE(ds.Active());
  EXPECT_EQ(ds.State(), dsBrowse);
  EXPECT_TRUE(ds.IsEmpty());
  EXPECT_TRUE(ds.Bof());
  EXPECT_TRUE(ds.Eof());
  EXPECT_TRUE(ds.FieldByName("num").IsNull());
  EXPECT_EQ(ds.FieldByName("nom").AsString(), "");
  // MoveBy returns how far it actually moved, which is 0 on an empty dataset.
  EXPECT_EQ(ds.MoveBy(1), 0);
  ds.Last();
  EXPECT_TRUE(ds.Eof());
  // RecNo is 0 when there is no record.
  EXPECT_EQ(ds.RecNo(), 0);
}

TEST_P(DataSetTest, NavigatesToBothEndsAndStopsThere) {
  AddRows({1, 2, 3, 4});
  ds.First();
  EXPECT_TRUE(ds.Bof());
  EXPECT_FALSE(ds.Eof());
  EXPECT_EQ(Num(), 1);
  // Prior on the first record stays there and keeps Bof set.
  ds.Prior();
  EXPECT_TRUE(ds.Bof());
  EXPECT_EQ(Num(), 1);
  ds.Next();
  EXPECT_FALSE(ds.Bof());
  EXPECT_EQ(Num(), 2);
  ds.Last();
  EXPECT_TRUE(ds.Eof());
  EXPECT_EQ(Num(), 4);
  ds.Next();
  EXPECT_TRUE(ds.Eof());
  EXPECT_EQ(Num(), 4);
  ds.Prior();
  EXPECT_FALSE(ds.Eof());
  EXPECT_EQ(Num(), 3);
  // From record 3, MoveBy(-5) can move only 2 places before the first record and returns -2; then
  // MoveBy(2) lands on 3, and MoveBy(9) moves 1 to the last record and sets Eof.
  EXPECT_EQ(ds.MoveBy(-5), -2);
  EXPECT_TRUE(ds.Bof());
  EXPECT_EQ(Num(), 1);
  EXPECT_EQ(ds.MoveBy(2), 2);
  EXPECT_EQ(Num(), 3);
  EXPECT_EQ(ds.MoveBy(9), 1);
  EXPECT_TRUE(ds.Eof());
  EXPECT_EQ(Walk(), (std::vector<int>{1, 2, 3, 4}));
  std::vector<int> backwards;
  for (ds.Last(); !ds.Bof(); ds.Prior()) backwards.push_back(Num());
  EXPECT_EQ(backwards, (std::vector<int>{4, 3, 2, 1}));
}

TEST_P(DataSetTest, ReopeningStandsOnTheFirstRecord) {
  AddRows({5, 6});
  ds.Close();
  EXPECT_FALSE(ds.Active());
  EXPECT_EQ(ds.FieldCount(), 0);  // default fields go with the cursor
  ds.Open();
  // Reopening stands on the first record with Bof set and RecNo 1.
  EXPECT_EQ(Num(), 5);
  EXPECT_TRUE(ds.Bof());
  EXPECT_EQ(ds.RecNo(), 1);
  EXPECT_EQ(ds.RecordCount(), 2);
}

TEST_P(DataSetTest, EditPostKeepsTheChangeAndCancelDropsIt) {
  AddRows({1, 2, 3});
  GoTo(2);
  ds.Edit();
  EXPECT_EQ(ds.State(), dsEdit);
  // Entering edit does not mark the record as modified; only setting a field does.
  EXPECT_FALSE(ds.Modified());
  ds.FieldByName("nom").SetAsString("deux");
  EXPECT_TRUE(ds.Modified());
  ds.Post();
  EXPECT_EQ(ds.State(), dsBrowse);
  EXPECT_EQ(Num(), 2);
  EXPECT_EQ(ds.FieldByName("nom").AsString(), "deux");

  ds.Edit();
  ds.FieldByName("nom").SetAsString("oublié");
  // Cancel restores the posted value "deux", not the one typed before it.
  ds.Cancel();
  EXPECT_EQ(ds.State(), dsBrowse);
  EXPECT_EQ(Num(), 2);
  EXPECT_EQ(ds.FieldByName("nom").AsString(), "deux");
  EXPECT_EQ(Walk(), (std::vector<int>{1, 2, 3}));
}

TEST_P(DataSetTest, LeavingEditModePostsOnlyAModifiedRecord) {
  AddRows({1, 2});
  RecordEvents();
  ds.First();
  ds.Edit();
  // An unmodified edit is cancelled, not posted, when the cursor scrolls.
  EXPECT_EQ(EventsOf([&] { ds.Next(); }),
            (std::vector<std::string>{"BeforeCancel", "AfterCancel", "BeforeScroll", "AfterScroll"}));
  ds.Edit();
  ds.FieldByName("num").SetAsInteger(20);
  // A modified edit is posted before the scroll happens.
  EXPECT_EQ(EventsOf([&] { ds.First(); }),
            (std::vector<std::string>{"BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"}));
  EXPECT_EQ(Walk(), (std::vector<int>{1, 20}));
}

TEST_P(DataSetTest, InsertPlacesTheRecordBeforeTheCurrentOne) {
  AddRows({1, 2, 3});
  GoTo(2);
  ds.Insert();
  EXPECT_EQ(ds.State(), dsInsert);
  EXPECT_TRUE(ds.FieldByName("num").IsNull());
  EXPECT_EQ(ds.RecNo(), 4);  // not stored yet: count + 1
  ds.FieldByName("num").SetAsInteger(15);
  ds.Post();
  EXPECT_EQ(Num(), 15);
  // Once posted, the new record takes the place of the former current one, at RecNo 2.
  EXPECT_EQ(ds.RecNo(), 2);
  ds.Next();
  EXPECT_EQ(Num(), 2);
  EXPECT_EQ(Walk(), (std::vector<int>{1, 15, 2, 3}));
}

TEST_P(DataSetTest, InsertThenCancelReturnsToTheRecordThatWasCurrent) {
  AddRows({1, 2, 3});
  GoTo(3);
  ds.Insert();
  ds.FieldByName("num").SetAsInteger(99);
  // Cancelling an insert returns to the record that was current before it, here 3.
  ds.Cancel();
  EXPECT_EQ(Num(), 3);
  EXPECT_EQ(Walk(), (std::vector<int>{1, 2, 3}));
}

TEST_P(DataSetTest, AppendStoresAtTheEndAndStaysOnTheNewRecord) {
  AddRows({1, 2, 3});
  ds.First();
  ds.Append();
  ds.FieldByName("num").SetAsInteger(4);
  ds.Post();
  EXPECT_EQ(Num(), 4);
  // The appended record's RecNo equals the new count, 4.
  EXPECT_EQ(ds.RecNo(), 4);
  ds.Prior();
  EXPECT_EQ(Num(), 3);
  EXPECT_EQ(Walk(), (std::vector<int>{1, 2, 3, 4}));
}

TEST_P(DataSetTest, EditOnAnEmptyDatasetInserts) {
  // Edit on an empty dataset switches to insert instead.
  ds.Edit();
  EXPECT_EQ(ds.State(), dsInsert);
  ds.FieldByName("num").SetAsInteger(7);
  ds.Post();
  EXPECT_EQ(Walk(), (std::vector<int>{7}));
}

TEST_P(DataSetTest, DeletingTheOnlyRecordLeavesAnEmptyDatasetAtEnd) {
  AddRows({1});
  ds.Delete();
  EXPECT_TRUE(ds.IsEmpty());
  EXPECT_TRUE(ds.Eof());
  EXPECT_TRUE(ds.Bof());
  EXPECT_EQ(ds.RecordCount(), 0);
  EXPECT_TRUE(ds.FieldByName("num").IsNull());
}

TEST_P(DataSetTest, DeleteStandsOnTheFollowingRecordOrThePrecedingAtTheEnd) {
  AddRows({1, 2, 3, 4});
  GoTo(2);
  ds.Delete();
  // Deleting a middle record stands on the following one; deleting the last stands on the
  // preceding one and leaves Eof unset.
  EXPECT_EQ(Num(), 3);
  ds.Last();
  ds.Delete();
  EXPECT_EQ(Num(), 3);
  EXPECT_FALSE(ds.Eof());
  EXPECT_EQ(Walk(), (std::vector<int>{1, 3}));
}

TEST_P(DataSetTest, DeleteInEveryRowOfAWalkEmptiesTheTable) {
  AddRows({1, 2, 3, 4, 5});
  ds.First();
  while (!ds.Eof()) ds.Delete();
  EXPECT_EQ(ds.StoredCount(), 0);
}

TEST_P(DataSetTest, BookmarksSurviveAPostAndFindTheirRecord) {
  AddRows({1, 2, 3, 4, 5, 6, 7});
  GoTo(3);
  const TBookmark third = ds.GetBookmark();
  // Bookmarks of this dataset are 4 bytes long.
  ASSERT_EQ(third.size(), 4u);
  GoTo(6);
  const TBookmark sixth = ds.GetBookmark();
  ds.Edit();
  ds.FieldByName("nom").SetAsString("six");
  ds.Post();
  ds.GotoBookmark(third);
  EXPECT_EQ(Num(), 3);
  ds.Next();
  EXPECT_EQ(Num(), 4);
  ds.GotoBookmark(sixth);
  EXPECT_EQ(ds.FieldByName("nom").AsString(), "six");
  EXPECT_TRUE(ds.BookmarkValid(third));
  // Bookmarks compare by position; an empty bookmark equals another empty one and sorts after any
  // non-empty one.
  EXPECT_EQ(ds.CompareBookmarks(third, sixth), -1);
  EXPECT_EQ(ds.CompareBookmarks(sixth, third), 1);
  EXPECT_EQ(ds.CompareBookmarks(third, third), 0);
  EXPECT_EQ(ds.CompareBookmarks({}, {}), 0);
  EXPECT_EQ(ds.CompareBookmarks(third, {}), -1);
  EXPECT_EQ(ds.CompareBookmarks({}, third), 1);
}

TEST_P(DataSetTest, GoingToTheBookmarkOfADeletedRecordIsRecordNotFound) {
  AddRows({1, 2, 3});
  GoTo(2);
  const TBookmark second = ds.GetBookmark();
  ds.Delete();
  EXPECT_FALSE(ds.BookmarkValid(second));
  // The message carries the dataset name as prefix, and the error is thrown as EDatabaseError.
  EXPECT_EQ(ErrorOf([&] { ds.GotoBookmark(second); }), "memTest: Enregistrement non trouvé");
  EXPECT_THROW(ds.GotoBookmark(second), EDatabaseError);
  ds.GotoBookmark({});  // no bookmark: nothing happens
  EXPECT_EQ(ds.State(), dsBrowse);
}

TEST_P(DataSetTest, NoBookmarkWhileAppending) {
  AddRows({1});
  ds.Append();
  // An appended record has no bookmark until it is stored; after the cancel the current record has
  // one again.
  EXPECT_TRUE(ds.GetBookmark().empty());
  ds.Cancel();
  EXPECT_FALSE(ds.GetBookmark().empty());
}

TEST_P(DataSetTest, FilterRecordSkipsRejectedRecordsButNotTheirCount) {
  AddRows({1, 2, 3, 4, 5, 6});
  // The handler runs in the filter state, and the state is back to browse once filtering is done.
  ds.OnFilterRecord = [](TDataSet& d, bool& accept) {
    EXPECT_EQ(d.State(), dsFilter);
    accept = d.FieldByName("num").AsInteger() % 2 == 0;
  };
  ds.SetFiltered(true);
  EXPECT_EQ(Num(), 2);  // turning the filter on moves to the first accepted record
  EXPECT_EQ(ds.State(), dsBrowse);
  EXPECT_EQ(Walk(), (std::vector<int>{2, 4, 6}));
  ds.Last();
  EXPECT_EQ(Num(), 6);
  ds.Prior();
  EXPECT_EQ(Num(), 4);
  // RecordCount ignores the filter and still counts all six records.
  EXPECT_EQ(ds.RecordCount(), 6);
  ds.SetFiltered(false);
  EXPECT_EQ(Walk(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_P(DataSetTest, FilterRejectingEverythingLeavesTheCursorAtEnd) {
  AddRows({1, 2});
  ds.OnFilterRecord = [](TDataSet&, bool& accept) { accept = false; };
  ds.SetFiltered(true);
  EXPECT_TRUE(ds.Eof());
  // IsEmpty follows the filtered view even though RecordCount is still 2.
  EXPECT_TRUE(ds.IsEmpty());
  EXPECT_EQ(ds.RecordCount(), 2);
}

TEST_P(DataSetTest, PostThatLeavesTheFilterViewStandsOnTheFollowingRow) {
  AddRows({1, 2, 3, 4});
  ds.OnFilterRecord = [](TDataSet& d, bool& accept) { accept = d.FieldByName("num").AsInteger() < 100; };
  ds.SetFiltered(true);
  GoTo(2);
  ds.Edit();
  ds.FieldByName("num").SetAsInteger(102);
  ds.Post();
  // Row 2 becomes 102 and leaves the view, so the cursor moves to the following row, 3.
  EXPECT_EQ(Num(), 3);
  // At the end of the view, the preceding row becomes current.
  ds.Last();
  ds.Edit();
  ds.FieldByName("num").SetAsInteger(104);
  ds.Post();
  EXPECT_EQ(Num(), 3);
  EXPECT_EQ(Walk(), (std::vector<int>{1, 3}));
}

TEST_P(DataSetTest, PostponingEveryRowOfAFilteredViewVisitsEachOnce) {
  // The walk the agenda makes to move all tasks of a day to another day.
  AddRows({1, 2, 3, 4, 5});
  ds.OnFilterRecord = [](TDataSet& d, bool& accept) { accept = d.FieldByName("num").AsInteger() < 100; };
  ds.SetFiltered(true);
  int moved = 0;
  ds.First();
  // Each post takes the row out of the view and lands on the next one, so the loop never calls
  // Next; the five posts visit five rows.
  while (!ds.Eof() && !ds.IsEmpty()) {
    ds.Edit();
    ds.FieldByName("num").SetAsInteger(Num() + 100);
    ds.Post();
    ++moved;
  }
  EXPECT_EQ(moved, 5);
  EXPECT_TRUE(Walk().empty());
}

TEST_P(DataSetTest, CompactionWalkDeletesEveryBlankRow) {
  // The start-up compaction: delete a blank row and examine the row that
  // takes its place, else move on.
  AddRows({1, 2, 3, 4, 5, 6});
  // Blanking rows 3 and 4, which are adjacent, checks that a row taking a deleted row's place is
  // examined rather than skipped.
  for (int blank : {1, 3, 4, 6}) {
    GoTo(blank);
    ds.Edit();
    ds.FieldByName("nom").Clear();
    ds.Post();
  }
  ds.First();
  while (!ds.Eof()) {
    if (ds.FieldByName("nom").AsString().empty()) {
      ds.Delete();
    } else {
      ds.Next();
    }
  }
  EXPECT_EQ(Walk(), (std::vector<int>{2, 5}));
}

// The Filtered flag counts only as it stands when the dataset opens.
TEST_P(DataSetTest, FilterSwitchedWhileClosedAppliesAtOpen) {
  AddRows({1, 2, 3});
  ds.OnFilterRecord = [](TDataSet& d, bool& accept) { accept = d.FieldByName("num").AsInteger() != 2; };
  ds.SetFiltered(true);
  ds.Close();
  ds.SetFiltered(false);
  ds.Open();
  EXPECT_EQ(Walk(), (std::vector<int>{1, 2, 3}));
  ds.Close();
  ds.SetFiltered(true);
  ds.Open();
  EXPECT_EQ(Walk(), (std::vector<int>{1, 3}));
}

TEST_P(DataSetTest, RefreshAppliesAChangedPredicate) {
  AddRows({1, 2, 3, 4});
  int wanted = 2;
  ds.OnFilterRecord = [&](TDataSet& d, bool& accept) { accept = d.FieldByName("num").AsInteger() >= wanted; };
  ds.SetFiltered(true);
  EXPECT_EQ(Num(), 2);
  wanted = 3;
  ds.Refresh();
  EXPECT_EQ(Num(), 3);  // the current record left the view: the following one
  EXPECT_EQ(Walk(), (std::vector<int>{3, 4}));
  wanted = 9;
  ds.Refresh();
  EXPECT_TRUE(ds.IsEmpty());
  EXPECT_TRUE(ds.Eof());
}

TEST_P(DataSetTest, FilterHandlerErrorRestoresTheState) {
  AddRows({1, 2});
  // The handler's error propagates, and the state goes back from filter to browse.
  ds.OnFilterRecord = [](TDataSet&, bool&) { throw std::runtime_error("filter failed"); };
  EXPECT_THROW(ds.SetFiltered(true), std::runtime_error);
  EXPECT_EQ(ds.State(), dsBrowse);
}

TEST_P(DataSetTest, RecNoFollowsTheCursorAndSetRecNoMoves) {
  AddRows({10, 20, 30, 40});
  ds.Last();
  EXPECT_EQ(ds.RecNo(), 4);
  ds.SetRecNo(2);
  EXPECT_EQ(Num(), 20);
  EXPECT_EQ(ds.RecNo(), 2);
  ds.SetRecNo(9);  // out of range: nothing
  EXPECT_EQ(Num(), 20);
}

TEST_P(DataSetTest, RefreshRereadsTheCurrentRecord) {
  AddRows({1, 2, 3});
  GoTo(2);
  // Changes the stored value of num for the current record without touching the buffer, which the
  // assertion below confirms.
  ds.StoreIntegerBehindCursor(1, "num", 20);
  ASSERT_EQ(Num(), 2) << "the buffer still holds what was read";
  ds.Refresh();
  EXPECT_EQ(Num(), 20);
  // Refresh rereads every field, so nom keeps its stored "r2".
  EXPECT_EQ(ds.FieldByName("nom").AsString(), "r2");
  EXPECT_EQ(ds.State(), dsBrowse);
}

TEST_P(DataSetTest, StateErrorsCarryTheirTexts) {
  AddRows({1});
  // Post in browse state has no native code, while setting a field in browse adds 01085; field
  // lookup ignores case, and FindField returns null where FieldByName raises.
  EXPECT_EQ(ErrorOf([&] { ds.Post(); }), "memTest: Dataset not in edit or insert mode");
  EXPECT_EQ(ErrorOf([&] { ds.FieldByName("num").SetAsInteger(3); }),
            "memTest: Dataset not in edit or insert mode - Native error: 01085");
  EXPECT_EQ(ErrorOf([&] { ds.FieldByName("absent"); }), "memTest: Field 'absent' not found");
  EXPECT_EQ(ds.FindField("ABSENT"), nullptr);
  EXPECT_EQ(&ds.FieldByName("NUM"), ds.FindField("num"));
  EXPECT_EQ(ErrorOf([&] { ds.AddField("x", ftInteger); }), "memTest: Cannot perform this operation on an open dataset");

  ds.SetReadOnly(true);
  // A read-only dataset refuses both Edit and Append and stays in browse state.
  EXPECT_EQ(ErrorOf([&] { ds.Edit(); }), "memTest: Cannot modify a read-only dataset");
  EXPECT_EQ(ErrorOf([&] { ds.Append(); }), "memTest: Cannot modify a read-only dataset");
  EXPECT_EQ(ds.State(), dsBrowse);
  ds.SetReadOnly(false);

  ds.Delete();
  // The only row is gone, so a second Delete meets an empty dataset; after Close, each operation
  // reports a closed dataset.
  EXPECT_EQ(ErrorOf([&] { ds.Delete(); }), "memTest: Cannot perform this operation on an empty dataset");
  ds.Close();
  EXPECT_EQ(ErrorOf([&] { ds.First(); }), "memTest: Cannot perform this operation on a closed dataset");
  EXPECT_EQ(ErrorOf([&] { ds.Edit(); }), "memTest: Cannot perform this operation on a closed dataset");
  EXPECT_EQ(ErrorOf([&] { ds.Delete(); }), "memTest: Cannot perform this operation on a closed dataset");
}

TEST_P(DataSetTest, FailingPostKeepsTheEditAndItsValues) {
  // The fixture's dataset is closed; strict marks num as required through the fourth argument.
  ds.Close();
  TMemoryDataSet strict;
  strict.DefineField("num", ftInteger, 0, true);
  strict.DefineField("nom", ftString, 10);
  strict.SetRingSize(GetParam());
  strict.Open();
  strict.Append();
  strict.FieldByName("nom").SetAsString("sans num");
  // The failed post keeps the insert state and the values already set, so the caller can complete
  // the record and post again.
  EXPECT_EQ(ErrorOf([&] { strict.Post(); }), "Field 'num' must have a value");
  EXPECT_EQ(strict.State(), dsInsert);
  EXPECT_EQ(strict.FieldByName("nom").AsString(), "sans num");
  strict.FieldByName("num").SetAsInteger(1);
  strict.Post();
  EXPECT_EQ(strict.RecordCount(), 1);
}

TEST_P(DataSetTest, FailedOpenLeavesTheDatasetClosed) {
  ds.Close();
  // Only the next open fails; the open after it succeeds.
  ds.FailNextOpen();
  EXPECT_THROW(ds.Open(), std::runtime_error);
  EXPECT_FALSE(ds.Active());
  EXPECT_EQ(ds.State(), dsInactive);
  ds.Open();
  EXPECT_TRUE(ds.Active());
}

TEST_P(DataSetTest, EventsComeInThePlatformOrder) {
  AddRows({1, 2});
  RecordEvents();
  using Events = std::vector<std::string>;
  EXPECT_EQ(EventsOf([&] { ds.Close(); }), (Events{"BeforeClose", "AfterClose"}));
  // Open fires AfterScroll without a BeforeScroll.
  EXPECT_EQ(EventsOf([&] { ds.Open(); }), (Events{"BeforeOpen", "AfterOpen", "AfterScroll"}));
  EXPECT_EQ(EventsOf([&] { ds.Next(); }), (Events{"BeforeScroll", "AfterScroll"}));
  EXPECT_EQ(EventsOf([&] { ds.Edit(); }), (Events{"BeforeEdit", "AfterEdit"}));
  EXPECT_EQ(EventsOf([&] { ds.FieldByName("num").SetAsInteger(5); }), Events{});
  EXPECT_EQ(EventsOf([&] { ds.Post(); }), (Events{"BeforePost", "AfterPost"}));
  EXPECT_EQ(EventsOf([&] { ds.Insert(); }),
            (Events{"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}));
  EXPECT_EQ(EventsOf([&] { ds.Cancel(); }), (Events{"BeforeCancel", "BeforeScroll", "AfterCancel", "AfterScroll"}));
  EXPECT_EQ(EventsOf([&] { ds.Append(); }),
            (Events{"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}));
  ds.FieldByName("num").SetAsInteger(3);
  EXPECT_EQ(EventsOf([&] { ds.Post(); }), (Events{"BeforePost", "AfterPost"}));
  EXPECT_EQ(EventsOf([&] { ds.Delete(); }), (Events{"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}));
}

TEST_P(DataSetTest, NewRecordHandlerSetsDefaultsAndItsErrorCancelsTheInsert) {
  AddRows({1});
  ds.OnNewRecord = [](TDataSet& d) { d.FieldByName("nom").SetAsString("nouveau"); };
  ds.Append();
  EXPECT_EQ(ds.FieldByName("nom").AsString(), "nouveau");
  // Values set by OnNewRecord do not count as a modification.
  EXPECT_FALSE(ds.Modified());
  ds.FieldByName("num").SetAsInteger(2);
  ds.Post();
  EXPECT_EQ(ds.FieldByName("nom").AsString(), "nouveau");

  ds.OnNewRecord = [](TDataSet&) { throw std::runtime_error("no"); };
  // The handler's error cancels the append, leaving the dataset in browse state with no row added.
  EXPECT_THROW(ds.Append(), std::runtime_error);
  EXPECT_EQ(ds.State(), dsBrowse);
  EXPECT_EQ(Walk(), (std::vector<int>{1, 2}));
}

TEST_P(DataSetTest, FieldChangeRunsOnChangeAndMarksModified) {
  AddRows({1});
  int changes = 0;
  ds.FieldByName("nom").OnChange = [&](TField& field) {
    ++changes;
    // OnChange sees the new value already stored.
    EXPECT_EQ(field.AsString(), "x");
  };
  ds.Edit();
  ds.FieldByName("nom").SetAsString("x");
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(ds.Modified());
  ds.Cancel();
}

TEST_P(DataSetTest, DisableControlsNests) {
  // Calls nest as a count: controls stay disabled until EnableControls has been called as many
  // times as DisableControls.
  ds.DisableControls();
  ds.DisableControls();
  ds.EnableControls();
  EXPECT_TRUE(ds.ControlsDisabled());
  ds.EnableControls();
  EXPECT_FALSE(ds.ControlsDisabled());
}

TEST(DataSetCalcFieldsTest, CalculatedFieldsGetTheirAreaAndFollowChanges) {
  TMemoryDataSet ds;
  ds.DefineField("num", ftInteger);
  // The persistent field num is matched to the definition of the same name at Open.
  ds.AddField("num", ftInteger);
  TField& twice = ds.AddField("twice", ftInteger, 0, fkCalculated);
  TField& label = ds.AddField("label", ftString, 9, fkCalculated);
  ds.OnCalcFields = [](TDataSet& d) {
    EXPECT_EQ(d.State(), dsCalcFields);
    if (d.FieldByName("num").IsNull()) return;
    d.FieldByName("twice").SetAsInteger(2 * d.FieldByName("num").AsInteger());
    d.FieldByName("label").SetAsString("n" + d.FieldByName("num").AsString());
  };
  ds.Open();
  // Offsets count within the calculated fields' own area, so the first one starts at 0.
  EXPECT_EQ(twice.Offset(), 0);
  EXPECT_EQ(label.Offset(), 5);  // presence byte + 4 bytes
  ds.Append();
  // On a new record the calculated fields are null, since the handler returns early while num is
  // null.
  EXPECT_TRUE(twice.IsNull());
  ds.FieldByName("num").SetAsInteger(21);
  // Setting num in insert state reruns the calculation at once, giving 2 × 21 = 42.
  EXPECT_EQ(twice.AsInteger(), 42);
  ds.Post();
  EXPECT_EQ(twice.AsInteger(), 42);
  EXPECT_EQ(label.AsString(), "n21");
  ds.Close();
  EXPECT_EQ(ds.FieldCount(), 3);  // persistent fields stay
}

// A persistent field without a matching definition makes Open fail with field not found, and the
// dataset stays closed.
TEST(DataSetCalcFieldsTest, PersistentFieldMustMatchADefinition) {
  TMemoryDataSet ds;
  ds.SetName("memTest");
  ds.DefineField("num", ftInteger);
  ds.AddField("autre", ftInteger);
  try {
    ds.Open();
    FAIL();
  } catch (const EDatabaseError& error) {
    EXPECT_STREQ(error.what(), "memTest: Field 'autre' not found");
  }
  EXPECT_FALSE(ds.Active());

  TMemoryDataSet typed;
  typed.DefineField("num", ftInteger);
  typed.AddField("num", ftString, 4);
  // A persistent field whose type differs from its definition also makes Open fail.
  EXPECT_THROW(typed.Open(), EDatabaseError);
}

}  // namespace
}  // namespace ombrel::engine::test
