/*
 * Checks the in-memory agenda store: the order of one day's tasks, how task ids and series ids are
 * handed out, exact-day lookup of day records, and the append, update, clear and alarm lookups.
 * Each test builds its own MemoryAgenda, so no state passes between tests. The brace lists fill a
 * task row in field order: id, day, time as a fraction of a day, text, a field left at 0, alarm
 * (-1 for none), done flag and series id.
 */
#include "agenda/memory_agenda.h"

#include <gtest/gtest.h>

namespace ombrel::agenda {
namespace {

// A time of 0 counts as no time and comes before any time. Equal times are ordered by text, so "a"
// comes before "b" at 0.5. The blank task at 0.25 sits between them, which shows blank text is
// neither dropped nor sorted by text first.
TEST(MemoryAgendaTest, TasksOfADayComeInTimeThenTextOrderWithoutTimeFirst) {
  MemoryAgenda agenda;
  const app::DateValue day = app::EncodeDate(2010, 3, 4);
  agenda.AddTask({0, day, 0.5, QStringLiteral("b"), 0, -1, 0, 0});
  // Day values are whole day counts, so this task is on the next day and is left out of the first
  // day's list.
  agenda.AddTask({0, day + 1, 0, QStringLiteral("autre jour"), 0, -1, 0, 0});
  agenda.AddTask({0, day, 0.5, QStringLiteral("a"), 0, -1, 0, 0});
  agenda.AddTask({0, day, 0, QStringLiteral("z"), 0, -1, 0, 0});
  agenda.AddTask({0, day, 0.25, QString(), 0, -1, 0, 0});
  QStringList texts;
  for (const TaskRow& task : agenda.TasksOf(day)) texts << task.texte;
  EXPECT_EQ(texts, (QStringList{"z", "", "a", "b"})) << "blank tasks are listed too";
  EXPECT_TRUE(agenda.TasksOf(day + 2).empty());
}

// An id of 0 asks for one past the highest so far, so the ids are 1, then 7 (given), then 8. A
// series id of 0 makes the task its own series; 7 makes "huit" join the series of "sept".
TEST(MemoryAgendaTest, IdsFollowTheLastAndATaskAloneIsItsOwnSeries) {
  MemoryAgenda agenda;
  const app::DateValue day = app::EncodeDate(2010, 3, 4);
  EXPECT_EQ(agenda.AddTask({0, day, 0, QStringLiteral("un"), 0, -1, 0, 0}), 1);
  EXPECT_EQ(agenda.AddTask({7, day, 0, QStringLiteral("sept"), 0, -1, 0, 0}), 7);
  EXPECT_EQ(agenda.AddTask({0, day, 0, QStringLiteral("huit"), 0, -1, 0, 7}), 8);
  // All three tasks have time 0, so they are ordered by text: "huit", "sept", "un".
  const std::vector<TaskRow> tasks = agenda.TasksOf(day);
  EXPECT_EQ(tasks[1].prog_id, 7);  // "sept"
  EXPECT_EQ(tasks[0].prog_id, 7);  // "huit" joined the series of 7
  EXPECT_EQ(tasks[2].prog_id, 1);
}

// The lookup matches the exact day only, so the record set for 13 May is not found one day later.
TEST(MemoryAgendaTest, DayRecordsAreFoundByTheirDayOnly) {
  MemoryAgenda agenda;
  agenda.SetDay(app::EncodeDate(2010, 5, 13), {QStringLiteral("Ascension"), 1});
  const std::optional<DayRecord> found = agenda.Day(app::EncodeDate(2010, 5, 13));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->titre, "Ascension");
  EXPECT_EQ(found->ferie, 1);
  EXPECT_FALSE(agenda.Day(app::EncodeDate(2010, 5, 14)));
}

}  // namespace
}  // namespace ombrel::agenda

namespace ombrel::agenda {
namespace {

// AppendTask numbers from 1 whatever id it is given, and a series id of 0 again becomes the task's
// own id, as the TaskById check shows.
TEST(MemoryAgendaStoreTest, AppendUpdateClearAndLookups) {
  MemoryAgenda agenda;
  const app::DateValue day = app::EncodeDate(2010, 3, 4);
  const int first = agenda.AppendTask({99, day, 0.5, QStringLiteral("a"), 0, 10, 0, 0});
  EXPECT_EQ(first, 1) << "the id given is ignored";
  EXPECT_EQ(agenda.TaskById(first)->prog_id, first);
  const int second = agenda.AppendTask({0, day + 7, 0.5, QStringLiteral("a"), 0, 10, 0, first});
  agenda.AppendTask({0, day, 0.25, QStringLiteral("other"), 0, -1, 0, 0});
  EXPECT_FALSE(agenda.TaskById(42));

  // Moving the time to 0.1 puts the row ahead of "other" at 0.25 even though "z" sorts last by
  // text. This shows UpdateTask re-sorts the row by its new time.
  TaskRow moved = *agenda.TaskById(first);
  moved.heure = 0.1;
  moved.texte = QStringLiteral("z");
  ASSERT_TRUE(agenda.UpdateTask(moved));
  EXPECT_EQ(agenda.TasksOf(day).front().id, first) << "the row moves to its new index place";
  EXPECT_FALSE(agenda.UpdateTask(TaskRow{42, day, 0, {}, 0, -1, 0, 42}));

  // TasksOfSeriesFrom keeps only tasks of the series on or after the given day. From day + 1 only
  // the copy at day + 7 remains, and from day both do.
  std::vector<TaskRow> series = agenda.TasksOfSeriesFrom(first, day + 1);
  ASSERT_EQ(series.size(), 1u);
  EXPECT_EQ(series[0].id, second);
  EXPECT_EQ(agenda.TasksOfSeriesFrom(first, day).size(), 2u);

  // ClearTask keeps the row, since TaskById still finds it, but empties its text and marks it
  // done. An unknown id returns false.
  ASSERT_TRUE(agenda.ClearTask(second));
  EXPECT_EQ(agenda.TaskById(second)->texte, "");
  EXPECT_EQ(agenda.TaskById(second)->termine, 1);
  EXPECT_FALSE(agenda.ClearTask(42));
}

// Alarm values 0 and 5 count as set and -1 does not. Done tasks and other days are left out. The
// blank task at 0.4 comes before "b" at 0.5.
TEST(MemoryAgendaStoreTest, AlarmTasksAreTodaysWithAnAlarmNotDoneBlankIncluded) {
  MemoryAgenda agenda;
  const app::DateValue today = app::EncodeDate(2010, 3, 4);
  agenda.AppendTask({0, today, 0.5, QStringLiteral("b"), 0, 0, 0, 0});
  agenda.AppendTask({0, today, 0.4, QString(), 0, 5, 0, 0});
  agenda.AppendTask({0, today, 0.3, QStringLiteral("no alarm"), 0, -1, 0, 0});
  agenda.AppendTask({0, today, 0.2, QStringLiteral("done"), 0, 0, 1, 0});
  agenda.AppendTask({0, today - 1, 0.2, QStringLiteral("yesterday"), 0, 0, 0, 0});
  QStringList texts;
  for (const TaskRow& task : agenda.AlarmTasks(today)) texts << task.texte;
  EXPECT_EQ(texts, (QStringList{"", "b"}));
}

}  // namespace
}  // namespace ombrel::agenda
