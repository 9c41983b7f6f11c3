// The task operations of the day panel over the real data model: every
// write is read back from a copy of Jours.edb as it is on disk at once.
#include "agenda/task_operations.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "agenda/cursor_agenda.h"
#include "agenda/memory_agenda.h"
#include "agenda_fixture.h"
#include "engine/container/engine_error.h"
#include "engine/table/vela_data_manager.h"
#include "support/faulty_disk.h"

namespace ombrel::agenda {
namespace {

using engine::TVelaTable;

const app::DateValue kDay = app::EncodeDate(2024, 1, 25);

class TaskOperationsTest : public ::testing::Test {
 protected:
  // A task through the fixture, in the file at once.
  int Add(app::DateValue day, double heure, const std::string& texte, int termine = 0, int progId = 0,
          int alarme = -1) {
    const int id = fixture.AddTask(day, heure, texte, alarme, termine, progId);
    // Flushes the table's buffers so the row is in the file before the operation under test reads
    // or writes it.
    fixture.database.tableTacheAlarmeBis().DataManager()->FlushBuffers();
    return id;
  }
  // Ids of the rows on one day, in rising id order, since std::map keeps its keys sorted.
  static std::vector<int> IdsOn(const std::map<int, TaskRow>& rows, app::DateValue day) {
    std::vector<int> ids;
    for (const auto& [id, row] : rows)
      if (row.quand == day) ids.push_back(id);
    return ids;
  }
  // Each operation must leave tableTache filtered to the day and seriesFilter at 0.
  void ExpectDayFilterOn() {
    EXPECT_TRUE(fixture.database.tableTache().Filtered());
    EXPECT_EQ(fixture.database.seriesFilter(), 0);
  }

  test::AgendaFixture fixture;
  CursorAgenda store{fixture.database};
};

TEST_F(TaskOperationsTest, DoneMarkFlipsBothWaysAndAMissingTaskIsLeftAlone) {
  // The task starts done, so the first toggle clears the mark and the second sets it again.
  const int id = Add(kDay, 0.5, "Courses", 1);
  EXPECT_TRUE(ToggleTaskDone(store, id));
  EXPECT_EQ(fixture.TasksOnDisk().at(id).termine, 0);
  EXPECT_TRUE(ToggleTaskDone(store, id));
  EXPECT_EQ(fixture.TasksOnDisk().at(id).termine, 1);
  EXPECT_EQ(fixture.TasksOnDisk().at(id).texte, "Courses");
  // Id 0, a row with no task, and an id never used both return false.
  EXPECT_FALSE(ToggleTaskDone(store, 0));
  EXPECT_FALSE(ToggleTaskDone(store, 999));
  ExpectDayFilterOn();
}

// Copy the day's three tasks (one of a series, one done, one with an alarm
// and a time) and paste them twice on another day.
TEST_F(TaskOperationsTest, PasteAddsCopiesWithNewIdsInClipboardOrderKeepingTheirSeries) {
  const int series = Add(kDay - 7, 0.25, "Yoga");
  const int a = Add(kDay, 0.25, "Yoga", 0, series);
  const int b = Add(kDay, 0.5, "Rapport", 1);
  const int c = Add(kDay, 0.75, "Train", 0, 0, 10);
  // TaskIdsOf lists the day's tasks as a, b, c, and that list becomes the clipboard.
  const QList<int> clipboard = TaskIdsOf(store, kDay);
  EXPECT_EQ(clipboard, (QList<int>{a, b, c}));

  const app::DateValue target = kDay + 3;
  EXPECT_EQ(PasteTasks(store, clipboard, target), 3);
  EXPECT_EQ(PasteTasks(store, clipboard, target), 3) << "paste leaves the clipboard as it was";
  const std::map<int, TaskRow> rows = fixture.TasksOnDisk();
  const std::vector<int> pasted = IdsOn(rows, target);
  ASSERT_EQ(pasted.size(), 6u);
  for (size_t n = 0; n < pasted.size(); ++n) {
    const TaskRow& copy = rows.at(pasted[n]);
    // Each paste adds copies in clipboard order, so copy n matches source n % 3; for example, the
    // fifth copy (n = 4) matches b.
    const TaskRow& source = rows.at(clipboard[static_cast<qsizetype>(n % 3)]);
    // Every id handed out before the pastes is at most c, so each copy has a larger one.
    EXPECT_GT(copy.id, c) << "a new id";
    EXPECT_EQ(copy.texte, source.texte);
    EXPECT_EQ(copy.heure, source.heure);
    EXPECT_EQ(copy.couleur, source.couleur);
    EXPECT_EQ(copy.alarme, source.alarme);
    EXPECT_EQ(copy.termine, source.termine);
    EXPECT_EQ(copy.prog_id, source.prog_id);
  }
  EXPECT_EQ(rows.at(pasted[0]).prog_id, series) << "the copy joins the source's series";
  EXPECT_EQ(IdsOn(rows, kDay), (std::vector<int>{a, b, c})) << "the sources stay";
  ExpectDayFilterOn();
}

TEST_F(TaskOperationsTest, PasteSkipsTheIdsWhoseRowHasGone) {
  const int kept = Add(kDay, 0.25, "Gardée");
  const int gone = Add(kDay, 0.5, "Effacée");
  store.ClearTask(gone);
  // Compacting removes the blanked row, so gone no longer exists, just like 4242, which never did;
  // only kept is pasted.
  fixture.database.CompactBlankTasks();
  EXPECT_EQ(PasteTasks(store, {gone, kept, 4242}, kDay + 1), 1);
  const std::map<int, TaskRow> rows = fixture.TasksOnDisk();
  ASSERT_EQ(IdsOn(rows, kDay + 1).size(), 1u);
  EXPECT_EQ(rows.at(IdsOn(rows, kDay + 1)[0]).texte, "Gardée");
}

TEST_F(TaskOperationsTest, PostponingATaskMovesItAndClearsItsMark) {
  const int id = Add(kDay, 0.5, "Dentiste", 1);
  const int other = Add(kDay, 0.6, "Reste", 1);
  EXPECT_TRUE(PostponeTask(store, id, kDay + 10));
  EXPECT_FALSE(PostponeTask(store, 0, kDay + 10)) << "a right click on no row points no task";
  const std::map<int, TaskRow> rows = fixture.TasksOnDisk();
  EXPECT_EQ(rows.at(id).quand, kDay + 10);
  // Postponing clears the done mark of the moved task only; the other task keeps its day and its
  // mark.
  EXPECT_EQ(rows.at(id).termine, 0);
  EXPECT_EQ(rows.at(other).quand, kDay);
  EXPECT_EQ(rows.at(other).termine, 1);
  ExpectDayFilterOn();
}

// Five tasks, a blank one among them, some done: all move and lose their
// marks; postponed to their own day they only lose their marks.
TEST_F(TaskOperationsTest, PostponingTheDayMovesEveryRowOrOnlyClearsTheMarksOnTheSameDay) {
  std::vector<int> ids;
  // n % 2 marks tasks 1 and 3 done, and task 2 has empty text.
  for (int n = 0; n < 5; ++n) ids.push_back(Add(kDay, 0.1 * (n + 1), n == 2 ? "" : "Tâche " + std::to_string(n), n % 2));
  const int elsewhere = Add(kDay + 1, 0.5, "Autre jour", 1);

  // Postponing to the same day still counts all five rows and clears their marks without moving
  // them.
  EXPECT_EQ(PostponeDay(store, kDay, kDay), 5);
  std::map<int, TaskRow> rows = fixture.TasksOnDisk();
  EXPECT_EQ(IdsOn(rows, kDay), ids);
  for (int id : ids) EXPECT_EQ(rows.at(id).termine, 0);

  // Marks one task done again, so the move below is also seen clearing a mark.
  ToggleTaskDone(store, ids[0]);
  EXPECT_EQ(PostponeDay(store, kDay, kDay + 30), 5);
  rows = fixture.TasksOnDisk();
  EXPECT_TRUE(IdsOn(rows, kDay).empty());
  EXPECT_EQ(IdsOn(rows, kDay + 30), ids);
  for (int id : ids) EXPECT_EQ(rows.at(id).termine, 0);
  EXPECT_EQ(rows.at(ids[2]).texte, "") << "the blank row moved too";
  // A task on another day keeps its mark.
  EXPECT_EQ(rows.at(elsewhere).termine, 1);
  ExpectDayFilterOn();
}

// For each status, days first - 1 .. first + 2 with a done and a not-done
// task each; the purge covers first .. first + 1.
TEST_F(TaskOperationsTest, PurgeBlanksTheTasksOfTheRangeWithTheChosenStatusAndKeepsTheirMarks) {
  const struct {
    PurgeStatus status;
    bool done, notDone;
  } cases[] = {{PurgeStatus::kAll, true, true},
               {PurgeStatus::kDone, true, false},
               {PurgeStatus::kNotDone, false, true},
               {PurgeStatus::kNone, false, false}};
  for (const auto& c : cases) {
    // Offsets each case's days by ten times its enum value.
    const app::DateValue first = kDay + 10 * static_cast<int>(c.status);
    std::vector<std::pair<int, bool>> tasks;  // id, purged
    for (int d = -1; d <= 2; ++d)
      for (int termine : {0, 1}) {
        const bool inRange = d == 0 || d == 1;
        // A task is to be purged only on first or first + 1, and only when its mark matches the
        // status: kDone takes termine 1, kNotDone takes termine 0.
        tasks.push_back({Add(first + d, 0.5, "T", termine), inRange && (termine == 1 ? c.done : c.notDone)});
      }
    // Two days in range give two tasks per selected mark; for example, kAll expects 4 and kNone
    // expects 0.
    const int expected = (c.done ? 2 : 0) + (c.notDone ? 2 : 0);
    EXPECT_EQ(PurgeTasks(store, first, first + 1, c.status), expected) << static_cast<int>(c.status);
    const std::map<int, TaskRow> rows = fixture.TasksOnDisk();
    for (size_t n = 0; n < tasks.size(); ++n) {
      const TaskRow& row = rows.at(tasks[n].first);
      EXPECT_EQ(row.texte.isEmpty(), tasks[n].second) << static_cast<int>(c.status) << ", task " << n;
      // The inner loop adds termine 0 then 1, so task n has mark n % 2, purged or not.
      EXPECT_EQ(row.termine, static_cast<int>(n % 2)) << "the done mark stays";
    }
    ExpectDayFilterOn();
  }
}

TEST_F(TaskOperationsTest, PurgedTasksLeaveTheDayAtOnceAndTheTableAtTheNextStart) {
  const int done = Add(kDay, 0.25, "Faite", 1);
  const int open = Add(kDay, 0.5, "A faire", 0);
  PurgeTasks(store, kDay, kDay, PurgeStatus::kDone);
  std::vector<int> shown;
  // The purge blanks a task's text, so the day's list is filtered on non-empty text.
  for (const TaskRow& task : store.TasksOf(kDay))
    if (!task.texte.isEmpty()) shown.push_back(task.id);
  EXPECT_EQ(shown, std::vector<int>{open});
  fixture.database.Close();
  fixture.Reopen();
  // Blank rows leave the table once CompactBlankTasks runs after the file is reopened.
  fixture.database.CompactBlankTasks();
  EXPECT_FALSE(store.TaskById(done));
  EXPECT_TRUE(store.TaskById(open));
}

// A disk that refuses the save: none of an operation's writes stays, the
// error goes on and tableTache keeps its day filter; once space is freed the
// same operation is saved.
TEST_F(TaskOperationsTest, RefusedSaveLeavesNoneOfTheOperationsWritesAndTheDayFilterOn) {
  // Three tasks with marks 1, 0, 1, whose stored state every failed operation must leave as it
  // was.
  const std::vector<int> ids{Add(kDay, 0.25, "Une", 1), Add(kDay, 0.5, "Deux", 0), Add(kDay, 0.75, "Trois", 1)};
  const std::map<int, TaskRow> before = fixture.TasksOnDisk();
  ombrel::test::FaultyDisk disk(fixture.Folder().toStdString());
  const std::initializer_list<std::pair<const char*, std::function<void()>>> operations{
      {"done mark", [&] { ToggleTaskDone(store, ids[1]); }},
      {"postpone the task", [&] { PostponeTask(store, ids[0], kDay + 1); }},
      {"postpone the day", [&] { PostponeDay(store, kDay, kDay + 1); }},
      {"purge", [&] { PurgeTasks(store, kDay, kDay, PurgeStatus::kAll); }},
      {"paste", [&] { PasteTasks(store, {ids.begin(), ids.end()}, kDay + 2); }}};
  for (const auto& [name, operation] : operations) {
    // Arms the faulty disk before each operation, so each one meets a refused write.
    disk.FailWrite(1);
    EXPECT_THROW(operation(), engine::EngineWriteError) << name;
    ExpectDayFilterOn();
    std::vector<QString> texts;
    for (const TaskRow& task : store.TasksOf(kDay)) texts.push_back(task.texte);
    // The store still reads the three tasks on their day, in order and with their texts, and the
    // target days stay empty.
    EXPECT_EQ(texts, (std::vector<QString>{"Une", "Deux", "Trois"})) << name;
    EXPECT_TRUE(store.TasksOf(kDay + 1).empty() && store.TasksOf(kDay + 2).empty()) << name;
    disk.Heal();
    // Read after healing, the file still holds the same number of rows, and each task keeps its
    // day, mark and text from before.
    const std::map<int, TaskRow> after = fixture.TasksOnDisk();
    EXPECT_EQ(after.size(), before.size()) << name;
    for (int id : ids) {
      EXPECT_EQ(after.at(id).quand, kDay) << name;
      EXPECT_EQ(after.at(id).termine, before.at(id).termine) << name;
      EXPECT_EQ(after.at(id).texte, before.at(id).texte) << name;
    }
  }
  // With the disk healed, the same postponement succeeds and moves the three tasks in id order.
  EXPECT_EQ(PostponeDay(store, kDay, kDay + 1), 3);
  EXPECT_EQ(IdsOn(fixture.TasksOnDisk(), kDay + 1), ids);
}

// The memory agenda answers the new lookups as the data model does.
TEST(MemoryAgendaOperationsTest, RangeAndSeriesDaysAsTheDataModel) {
  MemoryAgenda memory;
  test::AgendaFixture fixture;
  CursorAgenda cursor{fixture.database};
  for (AgendaStore* agenda : std::initializer_list<AgendaStore*>{&memory, &cursor}) {
    // Both stores get the same five rows: a series of four begun by first, one of them blank, and
    // a task of no series two days later.
    const int first = agenda->AppendTask({0, kDay, 0.5, QStringLiteral("b"), 0, -1, 0, 0});
    agenda->AppendTask({0, kDay + 1, 0.25, QStringLiteral("a"), 0, -1, 0, first});
    agenda->AppendTask({0, kDay + 2, 0.75, QStringLiteral("c"), 0, -1, 0, first});
    agenda->AppendTask({0, kDay + 3, 0.5, QString(), 0, -1, 0, first});
    agenda->AppendTask({0, kDay + 5, 0.5, QStringLiteral("x"), 0, -1, 0, 0});
  }
  for (AgendaStore* agenda : std::initializer_list<AgendaStore*>{&memory, &cursor}) {
    // Series 1 is passed as a literal, which relies on first getting id 1 in both stores; only
    // days after kDay count, so first's own day is left out.
    EXPECT_EQ(agenda->LaterDaysOfSeries(1, kDay, 10), (std::vector<app::DateValue>{kDay + 1, kDay + 2}))
        << "index order, blank rows left out";
    // The last argument caps the count: 1 keeps only kDay + 1.
    EXPECT_EQ(agenda->LaterDaysOfSeries(1, kDay, 1), (std::vector<app::DateValue>{kDay + 1}));
    // Both ends are included, and the blank row on kDay + 3 is counted here, giving three rows.
    std::vector<TaskRow> range = agenda->TasksBetween(kDay + 1, kDay + 3);
    ASSERT_EQ(range.size(), 3u);
    EXPECT_EQ(range[0].quand, kDay + 1);
    EXPECT_EQ(range[2].quand, kDay + 3);
  }
}

}  // namespace
}  // namespace ombrel::agenda
