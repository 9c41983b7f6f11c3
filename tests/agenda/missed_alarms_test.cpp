/*
 * Tests the search for alarms that went off while the program was not running, the watch that runs
 * that search at start-up and on each pass, and the window that lists what it finds. The helpers
 * turn calendar values into the day counts and day fractions the agenda stores. The watch writes
 * the moment of its last pass to a registry, so a second watch on the same registry continues from
 * where the first stopped. Windows the watches open are deleted by the tests themselves.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTreeWidget>

#include "agenda/memory_agenda.h"
#include "agenda/missed_alarms.h"
#include "agenda/missed_alarms_watch.h"
#include "agenda/missed_alarms_window.h"
#include "app/date_format.h"
#include "platform/memory_registry.h"

namespace ombrel::agenda {
namespace {

app::DateValue Day(int year, int month, int day) { return app::EncodeDate(year, month, day); }
// A time of day as a fraction of the 1440 minutes in a day. At(18, 0) is 1080 / 1440 = 0.75, and
// At(24, 30) goes past 1, so it falls on the next day.
app::DateValue At(int hours, int minutes) { return (hours * 60 + minutes) / 1440.0; }
QDateTime Moment(int year, int month, int day, int hours, int minutes) {
  return QDateTime(QDate(year, month, day), QTime(hours, minutes));
}

QStringList Texts(const std::vector<MissedAlarm>& missed) {
  QStringList texts;
  for (const MissedAlarm& alarm : missed) texts << alarm.task.texte;
  return texts;
}

// The span excludes its start (the 18:00 alarm on the 8th) and includes its end (09:00 on the
// 11th). The alarm value is minutes before the time: "train" at 20:00 with 30 rings at 19:30, and
// "plus tard" rings at 09:15, after the end. Done tasks, tasks without an alarm, tasks without a
// time and blank tasks are skipped. The result is ordered by the moment each alarm rings: 00:30 on
// the 9th first.
TEST(MissedAlarmsTest, TheAlarmsOfTheSpanOldestFirstWithoutTheDoneOrSilentTasks) {
  MemoryAgenda agenda;
  const auto add = [&](app::DateValue day, app::DateValue heure, const char* texte, int alarme, int termine = 0) {
    agenda.AddTask({0, day, heure, QString::fromUtf8(texte), 0, alarme, termine, 0});
  };
  add(Day(2024, 3, 8), At(17, 0), "avant", 0);                  // before the span
  add(Day(2024, 3, 8), At(18, 0), "à la borne", 0);             // at the last pass: rang then
  add(Day(2024, 3, 10), At(20, 0), "train", 30);                // 19:30
  add(Day(2024, 3, 9), At(10, 0), "marché", 0);
  add(Day(2024, 3, 9), At(11, 0), "fait", 0, 1);
  add(Day(2024, 3, 9), At(12, 0), "sans alarme", -1);
  add(Day(2024, 3, 9), 0, "sans heure", 0);
  add(Day(2024, 3, 11), At(9, 0), "à l'instant", 0);            // now: in the span
  add(Day(2024, 3, 11), At(9, 30), "plus tard", 15);            // 09:15
  add(Day(2024, 3, 8), At(24, 30), "reportée après minuit", 0);  // a snooze past midnight
  add(Day(2024, 3, 9), At(8, 0), "", 0);                         // blank task
  const std::vector<MissedAlarm> missed =
      MissedAlarmsBetween(agenda, app::DateTimeValueOf(Moment(2024, 3, 8, 18, 0)),
                          app::DateTimeValueOf(Moment(2024, 3, 11, 9, 0)));
  EXPECT_EQ(Texts(missed),
            QStringList({"reportée après minuit", "marché", "train", "à l'instant"}));
}

// The span starts in 2023, yet of the tasks 40, 32, 30 and 1 days back, only 30 and 1 are listed.
// So the search is cut to about a month before the end, with 32 days back already outside it.
TEST(MissedAlarmsTest, LooksBackNoFurtherThanAMonth) {
  MemoryAgenda agenda;
  for (int back : {40, 32, 30, 1})
    agenda.AddTask({0, Day(2024, 3, 31) - back, At(10, 0), QString::number(back), 0, 0, 0, 0});
  EXPECT_EQ(Texts(MissedAlarmsBetween(agenda, Day(2023, 1, 1), Day(2024, 3, 31))), QStringList({"30", "1"}));
}

// Deletes the window the fixture's watch may have opened. Watches made inside a test delete their
// own windows by hand.
class MissedAlarmsWatchTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (watch_.window() != nullptr) delete watch_.window();
  }
  void AddAlarm(QDateTime at, const QString& texte) {
    // Splits a moment into its day value and the rest as a day fraction, with alarm 0 so the alarm
    // rings at the task's own time.
    agenda_.AddTask({0, app::DateValueOf(at.date()), app::DateTimeValueOf(at) - app::DateValueOf(at.date()), texte, 0,
                     0, 0, 0});
  }
  QStringList Listed() const {
    QStringList texts;
    if (watch_.window() == nullptr) return texts;
    for (int i = 0; i < watch_.window()->list()->topLevelItemCount(); ++i)
      texts << watch_.window()->list()->topLevelItem(i)->text(TMissedAlarmsWindow::kTache);
    return texts;
  }

  MemoryAgenda agenda_;
  platform::MemoryRegistry registry_;
  MissedAlarmsWatch watch_{agenda_, registry_};
};

// With nothing stored, the first start lists nothing and writes its moment as local ISO text with
// an offset. A second run on the same registry lists the Saturday alarm and silences it. A third
// run five minutes later finds nothing, because the stored pass has moved past the alarm.
TEST_F(MissedAlarmsWatchTest, StartUpListsTheAlarmsSinceTheStoredPassOnce) {
  AddAlarm(Moment(2024, 3, 9, 10, 0), "samedi");
  watch_.StartUp(Moment(2024, 3, 8, 18, 0), 0);  // first start ever: nothing stored
  EXPECT_EQ(watch_.window(), nullptr);
  EXPECT_EQ(registry_.ReadText(MissedAlarmsWatch::kKey, MissedAlarmsWatch::kLastPassValue),
            std::optional<std::string>("2024-03-08T18:00:00+01:00"));

  MissedAlarmsWatch nextRun(agenda_, registry_);
  nextRun.StartUp(Moment(2024, 3, 11, 9, 0), 0);
  ASSERT_NE(nextRun.window(), nullptr);
  EXPECT_EQ(nextRun.window()->count(), 1);
  // Task 1 is "samedi", the only task added.
  EXPECT_TRUE(nextRun.Silenced(*agenda_.TaskById(1)));
  delete nextRun.window();

  MissedAlarmsWatch third(agenda_, registry_);
  third.StartUp(Moment(2024, 3, 11, 9, 5), 0);
  EXPECT_EQ(third.window(), nullptr) << "listed once";
}

// StartUp and Pass take the wall-clock moment and a running time in milliseconds. From 18:00 to
// 18:30 both advance 30 minutes, so nothing is listed or silenced, even for the 18:20 alarm. Next
// the wall clock jumps to 11:00 the next day while running time moves one minute, and only the
// alarm inside that jump is listed.
TEST_F(MissedAlarmsWatchTest, OnlyAJumpAheadOfTheRunningTimeLists) {
  AddAlarm(Moment(2024, 3, 8, 18, 20), "pendant une passe lente");
  AddAlarm(Moment(2024, 3, 9, 10, 0), "pendant la veille");
  watch_.StartUp(Moment(2024, 3, 8, 18, 0), 1'000);
  // One minute of running time in milliseconds.
  const qint64 minutes = 60'000;
  watch_.Pass(Moment(2024, 3, 8, 18, 30), 1'000 + 30 * minutes);  // late, but the program ran all along
  EXPECT_EQ(watch_.window(), nullptr);
  watch_.Pass(Moment(2024, 3, 9, 11, 0), 1'000 + 31 * minutes);  // slept
  EXPECT_EQ(Listed(), QStringList{"pendant la veille"});
  EXPECT_TRUE(watch_.Silenced(*agenda_.TaskById(2)));
  EXPECT_FALSE(watch_.Silenced(*agenda_.TaskById(1)));
}

// The sixty tasks are added from 01:00 down to 00:01, so missed.back() is "tâche 1", the oldest.
// The window counts all 60 and ignores the repeated task. It shows kShownMax rows, oldest first,
// and its label says fifty.
TEST(MissedAlarmsWindowTest, ShowsTheFiftyOldestAndTheCountAndMarksTasksDone) {
  MemoryAgenda agenda;
  std::vector<MissedAlarm> missed;
  for (int i = 60; i >= 1; --i) {
    const int id = agenda.AddTask({0, Day(2024, 3, 1), At(0, i), QStringLiteral("tâche %1").arg(i), 0, 0, 0, 0});
    missed.push_back({*agenda.TaskById(id), static_cast<long long>(i)});
  }
  TMissedAlarmsWindow window(agenda);
  window.Add(missed);
  window.Add({missed.front()});  // listed once
  EXPECT_EQ(window.count(), 60);
  ASSERT_EQ(window.list()->topLevelItemCount(), TMissedAlarmsWindow::kShownMax);
  EXPECT_EQ(window.list()->topLevelItem(0)->text(TMissedAlarmsWindow::kTache), "tâche 1");
  EXPECT_EQ(window.list()->topLevelItem(0)->text(TMissedAlarmsWindow::kHeure), "00:01");
  // 1 March 2024 is a Friday; the date column spells out the weekday and month in French.
  EXPECT_EQ(window.list()->topLevelItem(0)->text(TMissedAlarmsWindow::kDate), "Vendredi 1 Mars 2024");
  EXPECT_EQ(window.lbNombre()->text(), "Les 50 plus anciennes des 60 alertes manquées sont affichées.");

  // Checking the done box marks the task done in the agenda and unchecking reverts it. Each change
  // emits tasksChanged.
  int changes = 0;
  QObject::connect(&window, &TMissedAlarmsWindow::tasksChanged, [&] { ++changes; });
  window.list()->topLevelItem(0)->setCheckState(TMissedAlarmsWindow::kFait, Qt::Checked);
  EXPECT_EQ(agenda.TaskById(missed.back().task.id)->termine, 1);
  window.list()->topLevelItem(0)->setCheckState(TMissedAlarmsWindow::kFait, Qt::Unchecked);
  EXPECT_EQ(agenda.TaskById(missed.back().task.id)->termine, 0);
  EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace ombrel::agenda
