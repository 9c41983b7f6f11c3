#include "agenda/memory_agenda.h"

#include <gtest/gtest.h>

namespace ombrel::agenda {
namespace {

TEST(MemoryAgendaTest, TasksOfADayComeInTimeThenTextOrderWithoutTimeFirst) {
  MemoryAgenda agenda;
  const app::DateValue day = app::EncodeDate(2010, 3, 4);
  agenda.AddTask({0, day, 0.5, QStringLiteral("b"), 0, -1, 0, 0});
  agenda.AddTask({0, day + 1, 0, QStringLiteral("autre jour"), 0, -1, 0, 0});
  agenda.AddTask({0, day, 0.5, QStringLiteral("a"), 0, -1, 0, 0});
  agenda.AddTask({0, day, 0, QStringLiteral("z"), 0, -1, 0, 0});
  agenda.AddTask({0, day, 0.25, QString(), 0, -1, 0, 0});
  QStringList texts;
  for (const TaskRow& task : agenda.TasksOf(day)) texts << task.texte;
  EXPECT_EQ(texts, (QStringList{"z", "", "a", "b"})) << "blank tasks are listed too";
  EXPECT_TRUE(agenda.TasksOf(day + 2).empty());
}

TEST(MemoryAgendaTest, IdsFollowTheLastAndATaskAloneIsItsOwnSeries) {
  MemoryAgenda agenda;
  const app::DateValue day = app::EncodeDate(2010, 3, 4);
  EXPECT_EQ(agenda.AddTask({0, day, 0, QStringLiteral("un"), 0, -1, 0, 0}), 1);
  EXPECT_EQ(agenda.AddTask({7, day, 0, QStringLiteral("sept"), 0, -1, 0, 0}), 7);
  EXPECT_EQ(agenda.AddTask({0, day, 0, QStringLiteral("huit"), 0, -1, 0, 7}), 8);
  const std::vector<TaskRow> tasks = agenda.TasksOf(day);
  EXPECT_EQ(tasks[1].prog_id, 7);  // "sept"
  EXPECT_EQ(tasks[0].prog_id, 7);  // "huit" joined the series of 7
  EXPECT_EQ(tasks[2].prog_id, 1);
}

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
