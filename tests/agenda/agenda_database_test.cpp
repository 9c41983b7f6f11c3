/*
 * Tests AgendaDatabase and CursorAgenda on a fixture database: the indexes and filters of each
 * table cursor, the order of a day's tasks, the stored forms of texts and colours, the compaction
 * of blank tasks, the alarm filter, and the writes CursorAgenda makes. Two randomised tests
 * compare the day index and the series lookup with what the filtered tableTache cursor shows after
 * many kinds of change. A last test uses a disk that refuses writes to check that failed writes
 * are undone.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <functional>
#include <random>
#include <stdexcept>

#include "agenda/cursor_agenda.h"
#include "agenda/task_codes.h"
#include "agenda_fixture.h"
#include "app/clock.h"
#include "engine/container/engine_error.h"
#include "support/faulty_disk.h"

namespace ombrel::agenda {
namespace {

using engine::TVelaTable;

const app::DateValue kDay = app::EncodeDate(2024, 1, 25);

class AgendaDatabaseTest : public ::testing::Test {
 protected:
  std::vector<QString> TextsOf(app::DateValue day) {
    std::vector<QString> texts;
    for (const TaskRow& row : reader.TasksOf(day)) texts.push_back(row.texte);
    return texts;
  }
  // Counts the rows the cursor lets through, so a filter or a deletion shows in the result; the
  // cursor is left at its end.
  int VisibleTasks(TVelaTable& table) {
    int count = 0;
    for (table.First(); !table.Eof(); table.Next()) ++count;
    return count;
  }

  test::AgendaFixture fixture;
  AgendaDatabase& database = fixture.database;
  // reader works on the fixture's database, so rows written through the table cursors are what it
  // reads.
  CursorAgenda reader{database};
};

TEST_F(AgendaDatabaseTest, CursorsCarryTheirIndexesAndFilters) {
  EXPECT_EQ(database.tableJour().IndexName(), "ind_quand");
  EXPECT_EQ(database.tableTache().IndexName(), "ind_heure_texte");
  EXPECT_EQ(database.tableTacheAlarme().IndexName(), "ind_heure_texte");
  // The fourth cursor has neither index nor filter, and the tests use it to reach any task by its
  // id.
  EXPECT_EQ(database.tableTacheAlarmeBis().IndexName(), "");
  EXPECT_TRUE(database.tableTache().Filtered());
  EXPECT_TRUE(database.tableTacheAlarme().Filtered());
  EXPECT_FALSE(database.tableTacheAlarmeBis().Filtered());
  EXPECT_TRUE(database.tableTacheAlarme().ReadOnly());
  EXPECT_EQ(database.DataBase().DatabaseName(), "CLD");
}

TEST_F(AgendaDatabaseTest, NewTaskIdIsKnownBeforePostAndALoneTaskIsItsOwnSeries) {
  TVelaTable& tache = database.tableTache();
  database.SetSelectedDate(kDay);
  // The id is known as soon as Append starts a row, 1 and then 2 in a new table, so prog_id can be
  // set to the row's own id before Post.
  for (int expected : {1, 2}) {
    tache.Append();
    const int id = tache.FieldByName("id").AsInteger();
    EXPECT_EQ(id, expected);
    tache.FieldByName("quand").SetAsDateTime(kDay);
    tache.FieldByName("heure").SetAsDateTime(0.5);
    tache.FieldByName("texte").SetAsString("seule");
    tache.FieldByName("prog_id").SetAsInteger(id);
    tache.Post();
  }
  for (const TaskRow& row : reader.TasksOf(kDay)) EXPECT_EQ(row.prog_id, row.id);
}

TEST_F(AgendaDatabaseTest, TasksOfADayComeByTimeThenTextUntimedFirst) {
  // Times are fractions of a day: 10.0 / 24 is ten o'clock and 8.0 / 24 is eight. A value of 1.25
  // is six o'clock of the next day kept under kDay, and it sorts after every time of kDay.
  fixture.AddTask(kDay, 10.0 / 24, "b");
  fixture.AddTask(kDay, 10.0 / 24, "a");
  fixture.AddTask(kDay, 0, "z sans heure");
  fixture.AddTask(kDay, 8.0 / 24, "y");
  fixture.AddTask(kDay + 1, 1.0 / 24, "autre jour");
  fixture.AddTask(kDay, 1.25, "après minuit");  // snoozed past midnight
  EXPECT_EQ(TextsOf(kDay), (std::vector<QString>{"z sans heure", "y", "a", "b", "après minuit"}));
  EXPECT_DOUBLE_EQ(reader.TasksOf(kDay).back().heure, 1.25);
}

TEST_F(AgendaDatabaseTest, TextsAndColoursRoundTripThroughTheirStoredForms) {
  TVelaTable& jour = database.tableJour();
  jour.Append();
  jour.FieldByName("quand").SetAsDateTime(kDay);
  // The title is set in its stored byte form; Day must turn it into the text checked just below.
  jour.FieldByName("titre").SetAsString(
      "F\xEAte de l'\x9C"
      "uvre");
  jour.FieldByName("ferie").SetAsInteger(3);
  jour.Post();
  const std::optional<DayRecord> day = reader.Day(kDay);
  ASSERT_TRUE(day.has_value());
  EXPECT_EQ(day->titre, QStringLiteral("Fête de l'œuvre"));
  EXPECT_EQ(day->ferie, 3);
  EXPECT_FALSE(reader.Day(kDay + 1).has_value());

  const int id = fixture.AddTask(kDay, 0, "x");
  database.tableTacheAlarmeBis().Locate("id", {std::int32_t{id}}, 0);
  database.tableTacheAlarmeBis().Edit();
  // The colour has its high bit set, so as a signed 32-bit value it is negative; the reader must
  // give back the same unsigned number.
  database.tableTacheAlarmeBis().FieldByName("couleur").SetAsInteger(static_cast<std::int32_t>(0x80000018u));
  database.tableTacheAlarmeBis().Post();
  EXPECT_EQ(reader.TasksOf(kDay).at(0).couleur, 0x80000018u);
}

TEST_F(AgendaDatabaseTest, CompactionRemovesBlankTasksForGoodAndLeavesTheFilterOn) {
  fixture.AddTask(kDay, 0, "");
  fixture.AddTask(kDay, 0, "");
  fixture.AddTask(kDay, 0.5, "garde");
  // A blank task with no alarm that is marked done is compacted as well.
  fixture.AddTask(kDay + 3, 0, "", -1, 1);
  // A text that is NULL rather than empty is blank too.
  const int nullText = fixture.AddTask(kDay + 4, 0, "x");
  database.tableTacheAlarmeBis().Locate("id", {std::int32_t{nullText}}, 0);
  database.tableTacheAlarmeBis().Edit();
  database.tableTacheAlarmeBis().FieldByName("texte").Clear();
  database.tableTacheAlarmeBis().Post();
  // Before compaction the listing of kDay still has its two blank tasks beside "garde".
  EXPECT_EQ(reader.TasksOf(kDay).size(), 3u);
  // There are four blank tasks: the two on kDay, the one on kDay + 3 and the one whose text is
  // NULL.
  EXPECT_EQ(database.CompactBlankTasks(), 4);
  EXPECT_TRUE(database.tableTache().Filtered());
  EXPECT_TRUE(database.tableTache().Active());

  // Closing and opening again shows that the deletions reached the file and not only the cursors.
  database.Close();  // a restart
  database.DataBase().Open();
  database.OpenTables();
  EXPECT_EQ(VisibleTasks(database.tableTacheAlarmeBis()), 1);
  EXPECT_EQ(TextsOf(kDay), std::vector<QString>{"garde"});
}

TEST_F(AgendaDatabaseTest, FilterIsSwitchedBackOnAfterAnError) {
  fixture.AddTask(kDay + 5, 0, "ailleurs");
  database.SetSelectedDate(kDay);
  int seenWithoutFilter = 0;
  // The callback sees the unfiltered table, where one task lies on another day, and then throws;
  // the filter and the index must be back afterwards.
  EXPECT_THROW(database.WithoutTacheFilter([&] {
    seenWithoutFilter = VisibleTasks(database.tableTache());
    throw std::runtime_error("panne");
  }),
               std::runtime_error);
  EXPECT_EQ(seenWithoutFilter, 1);
  EXPECT_TRUE(database.tableTache().Filtered());
  EXPECT_EQ(database.tableTache().IndexName(), "ind_heure_texte");
  // With the filter back on, kDay has no task, so the task on kDay + 5 is hidden again.
  EXPECT_EQ(VisibleTasks(database.tableTache()), 0);
}

TEST_F(AgendaDatabaseTest, SeriesFilterShowsEveryOccurrenceWhateverTheSelectedDate) {
  const int first = fixture.AddTask(kDay, 0.5, "série");
  // The sixth argument puts the task into first's series through prog_id.
  fixture.AddTask(kDay + 1, 0.5, "série", -1, 0, first);
  fixture.AddTask(kDay + 7, 0.5, "série", -1, 0, first);
  fixture.AddTask(kDay, 0.6, "seule");
  // The selected date matches no task of the series, which shows that the series filter does not
  // also filter by date.
  database.SetSelectedDate(kDay + 30);
  database.SetSeriesFilter(first);
  database.tableTache().Refresh();
  EXPECT_EQ(VisibleTasks(database.tableTache()), 3);
  database.SetSeriesFilter(0);
  database.SetSelectedDate(kDay);
  database.tableTache().Refresh();
  // Back on the day filter, kDay shows the series' first task and "seule".
  EXPECT_EQ(VisibleTasks(database.tableTache()), 2);
}

TEST(AlarmPredicateTest, TodayWithAnAlarmAndNotDone) {
  struct Case {
    app::DateValue quand;
    int alarme;
    int termine;
    bool accepted;
  } cases[] = {
      {kDay, 0, 0, true},  {kDay, 15, 0, true},     {kDay, -1, 0, false},
      {kDay, 0, 1, false}, {kDay - 1, 0, 0, false}, {kDay + 1, 0, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AgendaDatabase::AlarmAccepts(c.quand, c.alarme, c.termine, kDay), c.accepted)
        << c.quand << " " << c.alarme << " " << c.termine;
  }
}

TEST_F(AgendaDatabaseTest, AlarmCursorSeesTodaysTasksAtTheMomentOfTheWalk) {
  // The clock is set through OMBREL_NOW and Reset; the cursor must judge "today" by the clock at
  // each walk.
  qputenv("OMBREL_NOW", "2024-01-25T09:59:30");
  app::Clock::Reset();
  fixture.AddTask(kDay, 0.5, "alarme", 0);
  fixture.AddTask(kDay, 0.5, "faite", 0, 1);
  fixture.AddTask(kDay, 0.5, "sans", -1);
  fixture.AddTask(kDay + 1, 0.5, "demain", 5);
  // Only "alarme" passes: "faite" is done, "sans" has no alarm and "demain" is not today.
  EXPECT_EQ(VisibleTasks(database.tableTacheAlarme()), 1);
  qputenv("OMBREL_NOW", "2024-01-26T00:00:10");
  app::Clock::Reset();
  // Ten seconds after midnight the same cursor, only moved back to its first row, shows the next
  // day's task.
  database.tableTacheAlarme().First();
  EXPECT_EQ(database.tableTacheAlarme().FieldByName("texte").AsString(), "demain");
  // The variable is removed and the clock reset so that later tests see the real time.
  qunsetenv("OMBREL_NOW");
  app::Clock::Reset();
}

TEST(TaskCodesTest, AlarmLeadsAndRepetitionsHoldTheStoredValues) {
  EXPECT_EQ(kAlarmLeads[1].value, 0);  // "A l'heure"
  EXPECT_EQ(kAlarmLeads[11].value, 45);
  EXPECT_EQ(kAlarmLeads[17].value, 360);
  EXPECT_EQ(kRepetitions[18].value, 30);    // "Tous les mois"
  EXPECT_EQ(kRepetitions[10].value, 1360);  // a time step
  EXPECT_GT(kRepetitions[1].value, kFirstTimeStepCode);
}

TEST_F(AgendaDatabaseTest, CursorAgendaWritesWhatTheEditorAndTheAlarmsAsk) {
  app::Clock::SetSource([] { return QDateTime(QDate(2024, 1, 25), QTime(9, 0)); });
  TaskRow first{0, kDay, 10.0 / 24, "réunion", 0x000000FF, 10, 0, 0};
  const int id = reader.AppendTask(first);
  EXPECT_EQ(reader.TaskById(id)->prog_id, id);  // a lone task is its own series
  TaskRow next = first;
  next.quand = kDay + 7;
  next.prog_id = id;
  const int nextId = reader.AppendTask(next);
  next.quand = kDay + 14;
  reader.AppendTask(next);

  // Only the two later occurrences come back, from kDay + 7 on, in date order.
  std::vector<TaskRow> series = reader.TasksOfSeriesFrom(id, kDay + 7);
  ASSERT_EQ(series.size(), 2u);
  EXPECT_EQ(series[0].id, nextId);
  EXPECT_EQ(series[1].quand, kDay + 14);

  // The clock source places today on kDay and the task has an alarm, so it is the one alarm task;
  // once it is done it drops out.
  ASSERT_EQ(reader.AlarmTasks(kDay).size(), 1u);
  TaskRow done = *reader.TaskById(id);
  done.termine = 1;
  EXPECT_TRUE(reader.UpdateTask(done));
  EXPECT_TRUE(reader.AlarmTasks(kDay).empty());
  EXPECT_EQ(reader.TasksOf(kDay).at(0).termine, 1);

  // ClearTask empties the text but keeps the row, and it answers false for an id that does not
  // exist.
  EXPECT_TRUE(reader.ClearTask(nextId));
  EXPECT_EQ(reader.TaskById(nextId)->texte, "");
  EXPECT_FALSE(reader.ClearTask(999));
  EXPECT_FALSE(reader.TaskById(999).has_value());
  // Clearing the source puts the clock back for the other tests.
  app::Clock::SetSource(nullptr);
}

// The day index must give exactly what tableTache's day filter passes, in
// its order, after every kind of change (it follows them rather than reading
// TACHE again), made through any cursor or by the agenda itself, and after
// the tables were closed and opened again.
TEST_F(AgendaDatabaseTest, TasksOfADayAgreeWithTheDayFilterAcrossChangesAndReopening) {
  // A fixed seed makes the random tasks and changes the same on every run.
  std::mt19937 random(11);
  TVelaTable& tache = database.tableTache();
  TVelaTable& bis = database.tableTacheAlarmeBis();
  auto fill = [&](TVelaTable& table, int n) {
    table.FieldByName("quand").SetAsDateTime(kDay + static_cast<int>(random() % 6));
    // One task in four gets no heure, so untimed tasks are mixed in.
    if (random() % 4 != 0) table.FieldByName("heure").SetAsDateTime(static_cast<double>(random() % 8) / 24);
    table.FieldByName("texte").SetAsString(std::string(1, static_cast<char>('a' + random() % 5)));
    // For the first 300 appends, n + 1 is also the new id, so each of these tasks is its own
    // series.
    table.FieldByName("prog_id").SetAsInteger(n + 1);
  };
  for (int n = 0; n < 300; ++n) {
    tache.Append();
    fill(tache, n);
    tache.Post();
  }
  // The day filter follows the selected date only after Refresh.
  auto filteredIds = [&](app::DateValue day) {
    database.SetSelectedDate(day);
    tache.Refresh();
    std::vector<int> ids;
    for (tache.First(); !tache.Eof(); tache.Next()) ids.push_back(tache.FieldByName("id").AsInteger());
    return ids;
  };
  auto indexIds = [&](app::DateValue day) {
    std::vector<int> ids;
    for (const TaskRow& row : reader.TasksOf(day)) ids.push_back(row.id);
    return ids;
  };
  auto expectAgreement = [&](const std::string& when) {
    // Days -1 and 6 lie outside the range kDay to kDay + 5 that fill uses, so empty days are
    // compared too.
    for (int d = -1; d < 7; ++d)
      EXPECT_EQ(indexIds(kDay + d), filteredIds(kDay + d)) << when << ", day " << d;
  };
  auto edit = [&](int id, const std::function<void(TVelaTable&)>& change) {
    ASSERT_TRUE(bis.Locate("id", {engine::TVariant{static_cast<int32_t>(id)}}, 0)) << id;
    bis.Edit();
    change(bis);
    bis.Post();
  };
  // Takes the first task of a random day in the range; at() throws if that day ever has no task.
  auto anyId = [&] { return reader.TasksOf(kDay + static_cast<int>(random() % 6)).at(0).id; };
  expectAgreement("after the appends");

  const std::vector<std::pair<std::string, std::function<void()>>> changes{
      {"quand and texte changed through another cursor",
       [&] {
         for (int id : {3, 150, 299})
           edit(id, [](TVelaTable& t) {
             t.FieldByName("quand").SetAsDateTime(kDay + 5);
             // "0 en tête" sorts before the one-letter texts, so the task must move to the front
             // among tasks of the same time.
             t.FieldByName("texte").SetAsString("0 en tête");
           });
       }},
      {"heure set and cleared", [&] {
         edit(7, [](TVelaTable& t) { t.FieldByName("heure").SetAsDateTime(0.99); });
         edit(8, [](TVelaTable& t) { t.FieldByName("heure").Clear(); });
       }},
      {"termine changed", [&] { edit(9, [](TVelaTable& t) { t.FieldByName("termine").SetAsInteger(1); }); }},
      {"a deletion through another cursor", [&] {
         ASSERT_TRUE(bis.Locate("id", {engine::TVariant{int32_t{42}}}, 0));
         bis.Delete();
       }},
      {"a deletion through tableTache", [&] {
         // Deletes through the filtered cursor itself, on its first row of kDay + 1.
         database.SetSelectedDate(kDay + 1);
         tache.Refresh();
         tache.First();
         tache.Delete();
       }},
      {"appends through another cursor", [&] {
         for (int n = 0; n < 3; ++n) {
           bis.Append();
           fill(bis, 1000 + n);
           bis.Post();
         }
       }},
      {"the agenda's own writes", [&] {
         reader.AppendTask(TaskRow{0, kDay + 2, 0.3, "nouvelle", 0, -1, 0, 0});
         TaskRow moved = *reader.TaskById(20);
         moved.quand = kDay + 4;
         moved.heure = 0.05;
         reader.UpdateTask(moved);
         reader.ClearTask(21);
       }},
      {"the compaction of blank tasks", [&] {
         // Emptying three texts makes those tasks blank, so compaction removes at least these
         // three.
         for (int id : {30, 31, 32}) edit(id, [](TVelaTable& t) { t.FieldByName("texte").SetAsString(""); });
         EXPECT_GE(database.CompactBlankTasks(), 3);
       }},
      {"a run of random changes", [&] {
         for (int n = 0; n < 120; ++n) {
           const int id = anyId();
           switch (random() % 3) {
             case 0:
               edit(id, [&](TVelaTable& t) { fill(t, n); });
               break;
             case 1:
               ASSERT_TRUE(bis.Locate("id", {engine::TVariant{static_cast<int32_t>(id)}}, 0));
               bis.Delete();
               break;
             default:
               bis.Append();
               fill(bis, 2000 + n);
               bis.Post();
           }
           // Agreement is checked every 40 changes inside the run as well as after it.
           if (n % 40 == 0) expectAgreement("random change " + std::to_string(n));
         }
       }},
  };
  for (const auto& [when, change] : changes) {
    change();
    expectAgreement("after " + when);
  }

  // Once the database is closed the reader gives no tasks, and after reopening the two views must
  // agree again.
  database.Close();
  EXPECT_TRUE(reader.TasksOf(kDay).empty());
  fixture.Reopen();
  expectAgreement("after reopening");
}

// The later days of a series come from the day index grouped by prog_id;
// they must be the days that tableTache's series filter shows, in its
// order, blank rows left out, also after a change.
TEST_F(AgendaDatabaseTest, LaterDaysOfASeriesAgreeWithTheSeriesFilter) {
  std::mt19937 random(5);
  TVelaTable& tache = database.tableTache();
  for (int n = 0; n < 300; ++n) {
    tache.Append();
    tache.FieldByName("quand").SetAsDateTime(kDay + static_cast<int>(random() % 20));
    tache.FieldByName("heure").SetAsDateTime(static_cast<double>(random() % 8) / 24);
    // About one text in six is empty, so blank rows are present and both sides must leave them
    // out.
    tache.FieldByName("texte").SetAsString(random() % 6 == 0 ? "" : std::string(1, static_cast<char>('a' + random() % 3)));
    // Tasks fall into series 1 to 4; series 5 in the checks has no task at all.
    tache.FieldByName("prog_id").SetAsInteger(1 + static_cast<int>(random() % 4));
    tache.Post();
  }
  auto filteredDays = [&](int progId, app::DateValue after, size_t limit) {
    database.SetSeriesFilter(progId);
    tache.Refresh();
    std::vector<app::DateValue> days;
    // The filtered walk applies by hand the limit, the cut-off date and the blank rule that
    // LaterDaysOfSeries is expected to keep.
    for (tache.First(); !tache.Eof() && days.size() < limit; tache.Next()) {
      const app::DateValue quand = tache.FieldByName("quand").AsDateTime();
      if (quand > after && !tache.FieldByName("texte").AsString().empty()) days.push_back(quand);
    }
    database.SetSeriesFilter(0);
    tache.Refresh();
    return days;
  };
  auto expectAgreement = [&](const char* when) {
    for (int progId = 1; progId <= 5; ++progId)
      for (size_t limit : {size_t{11}, size_t{1000}})
        EXPECT_EQ(reader.LaterDaysOfSeries(progId, kDay + 8, limit), filteredDays(progId, kDay + 8, limit))
            << when << ", series " << progId << ", limit " << limit;
  };
  expectAgreement("after the appends");
  // The first task of kDay + 3, before the cut-off kDay + 8, moves past it to kDay + 15, so it
  // must now appear among its series' later days.
  TaskRow moved = reader.TasksOf(kDay + 3).at(0);
  moved.quand = kDay + 15;
  moved.texte = "0 en tête";
  reader.UpdateTask(moved);
  expectAgreement("after a change");
}

TEST_F(AgendaDatabaseTest, TaskWrittenByTheCursorAgendaIsInTheFileAtOnce) {
  const int id = reader.AppendTask(TaskRow{0, kDay, 0.5, "à garder", 0, -1, 0, 0});
  TaskRow changed = *reader.TaskById(id);
  changed.texte = "modifiée";
  reader.UpdateTask(changed);
  // The stored text is passed through FromStoredText before the comparison, because the table
  // holds it in its stored form.
  fixture.ReadCopy("TACHE", [&](TVelaTable& table) {
    ASSERT_TRUE(table.Locate("id", {engine::TVariant{static_cast<int32_t>(id)}}, 0));
    EXPECT_EQ(FromStoredText(table.FieldByName("texte").AsString()), "modifiée");
  });
}

// A disk that fills up: a task whose save fails is not shown as saved, a
// series saved together leaves nothing, and once space is freed the agenda
// saves again; the file then holds exactly the tasks whose save succeeded.
TEST_F(AgendaDatabaseTest, WritesTheDiskRefusesAreUndoneAndTheAgendaSavesAgainOnceSpaceIsFreed) {
  // The faulty disk covers the fixture's folder; the first task is saved before any failure is
  // set.
  ombrel::test::FaultyDisk disk(fixture.Folder().toStdString());
  const int kept = reader.AppendTask(TaskRow{0, kDay, 0.25, "gardée", 0, -1, 0, 0});
  disk.FailWrite(1);
  // Returns the cause of the EngineWriteError the write throws; if nothing is thrown, the test
  // fails and kUnknown comes back.
  auto causeOf = [](const std::function<void()>& write) {
    try {
      write();
    } catch (const engine::EngineWriteError& error) {
      return error.cause();
    }
    ADD_FAILURE() << "the write did not fail";
    return engine::WriteFailure::kUnknown;
  };
  EXPECT_EQ(causeOf([&] { reader.AppendTask(TaskRow{0, kDay, 0.5, "perdue", 0, -1, 0, 0}); }),
            engine::WriteFailure::kDiskFull);
  EXPECT_EQ(causeOf([&] {
              // Both appends of the series fail together, so no task of it stays on kDay or kDay +
              // 1.
              reader.WriteTogether([&] {
                reader.AppendTask(TaskRow{0, kDay, 0.6, "série 1", 0, -1, 0, 0});
                reader.AppendTask(TaskRow{0, kDay + 1, 0.6, "série 2", 0, -1, 0, 0});
              });
            }),
            engine::WriteFailure::kDiskFull);
  TaskRow changed = *reader.TaskById(kept);
  changed.texte = "changée";
  EXPECT_EQ(causeOf([&] { reader.UpdateTask(changed); }), engine::WriteFailure::kDiskFull);
  // After three refused writes, only the first task is left, with its first text.
  EXPECT_EQ(TextsOf(kDay), std::vector<QString>{"gardée"});
  EXPECT_TRUE(TextsOf(kDay + 1).empty());

  disk.Heal();
  reader.AppendTask(TaskRow{0, kDay, 0.75, "après", 0, -1, 0, 0});
  EXPECT_EQ(TextsOf(kDay), (std::vector<QString>{"gardée", "après"}));
  // Reopening shows the file holds exactly the two tasks whose save succeeded.
  database.Close();
  fixture.Reopen();
  EXPECT_EQ(TextsOf(kDay), (std::vector<QString>{"gardée", "après"}));
  EXPECT_TRUE(TextsOf(kDay + 1).empty());
}

}  // namespace
}  // namespace ombrel::agenda
