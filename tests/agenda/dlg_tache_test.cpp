/*
 * Tests the task editor TFDlgTache against a MemoryAgenda. The clock is fixed at 08:47:30 on 5
 * March 2010 and legend 3 is labelled "Travail". Open() sets the task id, selected date and time
 * before show(), as the main window does. Create() drives a whole new task through text,
 * repetition, limit and the weekdays box, then validates. Saved series are read back with
 * TasksOfSeriesFrom, where every row's prog_id is the first task's id. FullDiskAgenda throws on
 * every write to check that the editor stays open and reports the failure.
 */
#include "agenda/dlg_tache.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "agenda/memory_agenda.h"
#include "agenda/task_memo.h"
#include "agenda/time_spin_edit.h"
#include "app/clock.h"
#include "app/date_format.h"
#include "app/legend.h"
#include "app/process_state.h"
#include "engine/container/engine_error.h"
#include "support/message_log.h"
#include "support/qt_print_to.h"

namespace ombrel::agenda {
namespace {

// Indices in cbProg. From 11 on, a repetition takes a limit date; from 1 to 10, it takes a limit
// time (see Create).
constexpr int kTousLesJours = 11;
constexpr int kToutesLesSemaines = 14;
constexpr int kTousLesMois = 18;
constexpr int kTousLesAns = 19;
constexpr int kToutesLes30Mn = 4;
// Indices in cbAlarme. Index 7 is saved as an alarme of 10 and index 10 as 30, so the stored lead
// is in minutes, not the index.
constexpr int kAlarmAucune = 0;
constexpr int kAlarmALHeure = 1;
constexpr int kAlarm10Minutes = 7;
constexpr int kAlarm30Minutes = 10;
constexpr int kAlarm1Heure = 12;

// Converts to a fraction of a day: At(9, 0) = 540 / 1440 = 0.375.
app::DateValue At(int hours, int minutes) {
  return (hours * 60 + minutes) / 1440.0;
}

app::DateValue Day(int year, int month, int day) {
  return app::EncodeDate(year, month, day);
}

class DlgTacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app::CurrentSettings() = app::Settings{};
    app::CurrentSettings().legende[2] = QStringLiteral("Travail");
    // 08:47:30 is shown as 08:45 for a new timed task.
    app::Clock::SetSource([] { return QDateTime(QDate(2010, 3, 5), QTime(8, 47, 30)); });
  }
  void TearDown() override { app::Clock::SetSource({}); }

  // Opens the editor as the main window does: task id, selected date, time.
  void Open(int id, app::DateValue day, app::DateValue time = 0) {
    dlg_.setTaskId(id);
    dlg_.setSelectedDate(day);
    dlg_.setTimeValue(time);
    dlg_.show();
    // For a new timed task the time is also set through seHeure, as the user's arrows would set
    // it.
    if (id == 0 && time != 0) dlg_.seHeure()->setTime(app::QDateTimeOf(time).time());  // the user's arrows
  }
  void Type(const QString& text) { QTest::keyClicks(dlg_.memo(), text); }
  void Validate() { QTest::mouseClick(dlg_.btnValider(), Qt::LeftButton); }
  // Creates a task with a text and a repetition, as the user would.
  int Create(app::DateValue day, app::DateValue time, const QString& text, int repetition = 0,
             app::DateValue limit = 0, bool weekdaysOnly = true) {
    Open(0, day, time);
    Type(text);
    dlg_.cbProg()->setCurrentIndex(repetition);
    if (repetition >= 11) dlg_.seProgLimD()->setDate(app::QDateOf(limit));
    if (repetition > 0 && repetition < 11) dlg_.seProgLimH()->setTime(app::QDateTimeOf(limit).time());
    // Clicks only when the box differs, since a click toggles it.
    if (dlg_.ckOuvrable()->isChecked() != weekdaysOnly) QTest::mouseClick(dlg_.ckOuvrable(), Qt::LeftButton);
    Validate();
    EXPECT_FALSE(dlg_.isVisible());
    EXPECT_EQ(dlg_.result(), TFDlgTache::kOk);
    return dlg_.taskId();
  }
  QStringList SeriesDays(int first) {
    QStringList days;
    // The second argument 0 lists the series from its start.
    for (const TaskRow& task : store_.TasksOfSeriesFrom(first, 0)) {
      EXPECT_EQ(task.prog_id, first);
      days << app::QDateOf(task.quand).toString(Qt::ISODate);
    }
    return days;
  }

  test::MessageLog messages_;
  MemoryAgenda store_;
  TFDlgTache dlg_{store_};
};

TEST_F(DlgTacheTest, NewTaskShowsTheDayInTheCaptionAndItsPanels) {
  dlg_.setTaskId(0);
  dlg_.setSelectedDate(Day(2010, 3, 5));
  dlg_.setTimeValue(At(7, 0));
  dlg_.show();
  EXPECT_EQ(dlg_.windowTitle(), "Vendredi 5 Mars 2010");
  EXPECT_FALSE(dlg_.btnSupprimer()->isVisible());
  EXPECT_EQ(dlg_.panAlarme()->height(), TFDlgTache::kAlarmPanelHeight);
  EXPECT_EQ(dlg_.panProg()->height(), TFDlgTache::kProgPanelHeight);
  EXPECT_EQ(dlg_.height(), dlg_.panTexte()->height() + 35 + 60 + dlg_.panCommandes()->height());
  EXPECT_EQ(dlg_.panCommandes()->geometry().bottom() + 1, dlg_.height()) << "no empty band under the buttons";
  // setTimeValue(At(7, 0)) is overridden, because a new timed task opens on the current time.
  EXPECT_EQ(app::HourMinuteText(dlg_.timeValue()), "08:45") << "a timed new task starts now, rounded down";
  EXPECT_EQ(dlg_.cbProg()->currentIndex(), 0);
  EXPECT_FALSE(dlg_.ckOuvrable()->isVisible());
  EXPECT_FALSE(dlg_.seProgLimD()->isVisible());
  EXPECT_FALSE(dlg_.seProgLimH()->isVisible());
  EXPECT_EQ(dlg_.cbCouleur()->count(), 20);
  EXPECT_EQ(dlg_.cbCouleur()->itemText(2), "Travail");
  EXPECT_EQ(dlg_.cbCouleur()->itemData(13).toUInt(), 0u) << "legend 14 is black";
  EXPECT_EQ(dlg_.cbAlarme()->count(), 18);
  EXPECT_EQ(dlg_.cbProg()->count(), 20);
  EXPECT_EQ(dlg_.focusWidget(), dlg_.memo()) << "the text is typed at once";

  // A day repetition shows the checked weekdays box and a limit date starting on the task's day.
  dlg_.cbProg()->setCurrentIndex(kTousLesJours);
  EXPECT_TRUE(dlg_.ckOuvrable()->isVisible());
  EXPECT_TRUE(dlg_.ckOuvrable()->isChecked());
  EXPECT_TRUE(dlg_.seProgLimD()->isVisible());
  EXPECT_EQ(dlg_.seProgLimD()->date(), QDate(2010, 3, 5));
  // A time repetition hides the weekdays box and shows a limit time starting at the current time,
  // 08:45.
  dlg_.cbProg()->setCurrentIndex(kToutesLes30Mn);
  EXPECT_FALSE(dlg_.ckOuvrable()->isVisible());
  EXPECT_TRUE(dlg_.seProgLimH()->isVisible());
  EXPECT_EQ(dlg_.seProgLimH()->time(), QTime(8, 45));
  QTest::keyClick(&dlg_, Qt::Key_Escape);
  EXPECT_FALSE(dlg_.isVisible());
  EXPECT_TRUE(store_.TasksOf(Day(2010, 3, 5)).empty()) << "Cancel stores nothing";
}

TEST_F(DlgTacheTest, ClockButtonAndTimeArrowsDriveTheTimeMode) {
  Open(0, Day(2010, 3, 5), 0);
  EXPECT_FALSE(dlg_.btnHeure()->isChecked());
  EXPECT_FALSE(dlg_.seHeure()->isVisible());
  EXPECT_TRUE(dlg_.lbSansHeure()->isVisible());
  EXPECT_FALSE(dlg_.cbAlarme()->isEnabled());
  // Without a time the alarm panel collapses to a height of 1, and showing the time adds 34
  // pixels.
  EXPECT_EQ(dlg_.panAlarme()->height(), 1);
  const int collapsed = dlg_.height();

  QTest::mouseClick(dlg_.btnHeure(), Qt::LeftButton);
  EXPECT_TRUE(dlg_.seHeure()->isVisible());
  EXPECT_EQ(app::HourMinuteText(dlg_.timeValue()), "08:45");
  EXPECT_TRUE(dlg_.cbAlarme()->isEnabled());
  EXPECT_EQ(dlg_.height(), collapsed + 34);

  TTimeSpinEdit* time = dlg_.seHeure();
  time->setCurrentSection(QDateTimeEdit::MinuteSection);
  // Minutes step by 5: 08:45 becomes 08:50.
  time->stepBy(1);
  EXPECT_EQ(time->time(), QTime(8, 50));
  time->setCurrentSection(QDateTimeEdit::HourSection);
  time->stepBy(-1);
  EXPECT_EQ(time->time(), QTime(7, 50));
  // Typed digits, Backspace and the paging keys leave the time unchanged; only stepBy changes it.
  QTest::keyClicks(time, "1234");
  for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_PageUp, Qt::Key_PageDown}) QTest::keyClick(time, key);
  EXPECT_EQ(time->time(), QTime(7, 50)) << "typed keys are discarded";

  QTest::mouseClick(dlg_.btnHeure(), Qt::LeftButton);
  EXPECT_EQ(dlg_.timeValue(), 0);
  EXPECT_TRUE(dlg_.lbSansHeure()->isVisible());
  EXPECT_EQ(dlg_.height(), collapsed);
}

TEST_F(DlgTacheTest, MemoTakesAHundredCharactersCtrlEnterBreaksTheLineAndEnterValidates) {
  Open(0, Day(2010, 3, 5), At(9, 0));
  Type("un");
  // Ctrl+Return inserts a line break, stored as "\r\n".
  QTest::keyClick(dlg_.memo(), Qt::Key_Return, Qt::ControlModifier);
  Type("deux");
  EXPECT_EQ(dlg_.memo()->StoredText(), "un\r\ndeux");
  Type(QString(120, QLatin1Char('x')));
  // The 100-character cap counts the two line-break characters. "un\r\ndeux" takes 8, leaving 92
  // of the 120 x's.
  EXPECT_EQ(dlg_.memo()->StoredText().size(), 100);
  QTest::keyClick(dlg_.memo(), Qt::Key_Return);
  EXPECT_FALSE(dlg_.isVisible());
  const std::vector<TaskRow> tasks = store_.TasksOf(Day(2010, 3, 5));
  ASSERT_EQ(tasks.size(), 1u);
  EXPECT_TRUE(tasks[0].texte.startsWith("un\r\ndeuxxx"));
  // A task with no repetition is its own series, so its prog_id equals its id.
  EXPECT_EQ(tasks[0].prog_id, tasks[0].id);
  EXPECT_EQ(tasks[0].termine, 0);
  EXPECT_EQ(app::HourMinuteText(tasks[0].heure), "09:00");
}

TEST_F(DlgTacheTest, DaySeriesFollowTheCalendarAndLeaveOutWeekEnds) {
  struct Case {
    app::DateValue first;
    int repetition;
    app::DateValue limit;
    bool weekdaysOnly;
    QStringList days;
  };
  // 5 March 2010 is a Friday, so weekdays-only drops the 6th and 7th. The first day is always
  // kept, even the Saturday of the weekly case, whose later Saturdays all drop. A monthly series
  // from 31 January clamps to 28 in February and then stays on the 28th. In 2010, 28 February and
  // 28 March are Sundays and drop out with weekdays-only.
  const Case cases[] = {
      {Day(2010, 3, 5),
       kTousLesJours,
       Day(2010, 3, 10),
       true,
       {"2010-03-05", "2010-03-08", "2010-03-09", "2010-03-10"}},
      {Day(2010, 3, 5),
       kTousLesJours,
       Day(2010, 3, 10),
       false,
       {"2010-03-05", "2010-03-06", "2010-03-07", "2010-03-08", "2010-03-09", "2010-03-10"}},
      {Day(2010, 3, 6), kToutesLesSemaines, Day(2010, 4, 30), true, {"2010-03-06"}},
      {Day(2010, 1, 31),
       kTousLesMois,
       Day(2010, 5, 31),
       false,
       {"2010-01-31", "2010-02-28", "2010-03-28", "2010-04-28", "2010-05-28"}},
      {Day(2010, 1, 31), kTousLesMois, Day(2010, 5, 31), true, {"2010-01-31", "2010-04-28", "2010-05-28"}},
      {Day(2012, 1, 31), kTousLesMois, Day(2012, 3, 31), false, {"2012-01-31", "2012-02-29", "2012-03-29"}},
      {Day(2012, 2, 29), kTousLesAns, Day(2014, 12, 31), false, {"2012-02-29", "2013-02-28", "2014-02-28"}},
  };
  for (const Case& c : cases) {
    const int first =
        Create(c.first, At(9, 0), QStringLiteral("Cours"), c.repetition, c.limit, c.weekdaysOnly);
    EXPECT_EQ(SeriesDays(first), c.days);
  }
}

TEST_F(DlgTacheTest, TimeSeriesStaysOnTheDayUpToTheLimitTime) {
  const app::DateValue day = Day(2010, 3, 6);
  int first = Create(day, At(9, 0), QStringLiteral("Pause"), kToutesLes30Mn, At(10, 0));
  QStringList times;
  // Lists the series from the task's own day.
  for (const TaskRow& task : store_.TasksOfSeriesFrom(first, day)) times << app::HourMinuteText(task.heure);
  EXPECT_EQ(times, (QStringList{"09:00", "09:30", "10:00"}));

  Open(0, day, At(9, 0));
  Type("Seule");
  // The limit time stays at 08:45, before 09:00, so the series holds only its first task.
  dlg_.cbProg()->setCurrentIndex(kToutesLes30Mn);  // the limit stays at now, 08:45
  Validate();
  EXPECT_EQ(store_.TasksOfSeriesFrom(dlg_.taskId(), day).size(), 1u);
}

// An alarm one hour before 00:30 would fall on the previous day, so Validate warns and keeps the
// dialog open. Thirty minutes lands on midnight and is accepted.
TEST_F(DlgTacheTest, MidnightCheckRefusesAnAlarmBeforeTheTasksDay) {
  Open(0, Day(2010, 3, 5), At(0, 30));
  Type("Tot");
  dlg_.cbAlarme()->setCurrentIndex(kAlarm1Heure);
  Validate();
  EXPECT_TRUE(dlg_.isVisible());
  EXPECT_EQ(messages_.Lines(), QStringList{"warning\tL'alarme ne peut être définie avant minuit"});
  EXPECT_TRUE(store_.TasksOf(Day(2010, 3, 5)).empty());

  dlg_.cbAlarme()->setCurrentIndex(kAlarm30Minutes);
  Validate();
  EXPECT_FALSE(dlg_.isVisible());
  const std::vector<TaskRow> tasks = store_.TasksOf(Day(2010, 3, 5));
  ASSERT_EQ(tasks.size(), 1u);
  EXPECT_EQ(tasks[0].alarme, 30);
  EXPECT_EQ(tasks[0].texte, "Tot");
}

TEST_F(DlgTacheTest, AlarmLeadIsRememberedForTheNextNewTask) {
  Open(0, Day(2010, 3, 5), At(10, 0));
  EXPECT_EQ(dlg_.cbAlarme()->currentIndex(), kAlarmAucune);
  dlg_.cbAlarme()->setCurrentIndex(kAlarm10Minutes);
  Type("Reunion");
  Validate();
  // The remembered lead is stored as the list index, while the task stores minutes.
  EXPECT_EQ(app::CurrentSettings().delaiAlarme, kAlarm10Minutes);
  EXPECT_EQ(store_.TaskById(dlg_.taskId())->alarme, 10);

  Open(0, Day(2010, 3, 5), At(11, 0));
  EXPECT_EQ(dlg_.cbAlarme()->currentText(), "10 minutes avant");
  // Clicking the clock removes the time, so the task saves heure 0 and alarme -1, and the
  // remembered lead falls back to Aucune.
  QTest::mouseClick(dlg_.btnHeure(), Qt::LeftButton);  // no time
  Type("Sans heure");
  Validate();
  const TaskRow untimed = *store_.TaskById(dlg_.taskId());
  EXPECT_EQ(untimed.heure, 0);
  EXPECT_EQ(untimed.alarme, -1);

  Open(0, Day(2010, 3, 5), At(11, 0));
  EXPECT_EQ(dlg_.cbAlarme()->currentText(), "Aucune");
  dlg_.reject();
}

TEST_F(DlgTacheTest, ExistingTaskIsShownAndEditingItChangesOnlyItsRow) {
  const int first =
      Create(Day(2010, 3, 1), At(14, 0), QStringLiteral("Yoga"), kTousLesJours, Day(2010, 3, 3));
  // The series' tasks get consecutive ids, so the second day's task is first + 1.
  const int second = first + 1;
  TaskRow done = *store_.TaskById(second);
  done.termine = 1;
  done.alarme = 0;
  done.couleur = app::kLegendColours[2];
  store_.UpdateTask(done);

  Open(second, Day(2010, 3, 2));
  EXPECT_TRUE(dlg_.btnSupprimer()->isVisible());
  // The repetition panel collapses for an existing task.
  EXPECT_EQ(dlg_.panProg()->height(), 1);
  EXPECT_EQ(dlg_.memo()->toPlainText(), "Yoga");
  EXPECT_EQ(dlg_.memo()->palette().color(QPalette::Base), QColor(0xE4, 0xE4, 0xE4)) << "done: light grey";
  EXPECT_EQ(dlg_.cbCouleur()->currentIndex(), 2);
  EXPECT_EQ(dlg_.cbAlarme()->currentText(), "A l'heure");
  EXPECT_EQ(app::HourMinuteText(dlg_.timeValue()), "14:00");
  dlg_.memo()->selectAll();
  Type("Yoga doux");
  Validate();
  EXPECT_EQ(store_.TaskById(second)->texte, "Yoga doux");
  EXPECT_EQ(store_.TaskById(second)->termine, 1);
  EXPECT_EQ(store_.TaskById(first)->texte, "Yoga");
  // Editing one task of a series leaves the other rows' text as it was.
  EXPECT_EQ(store_.TaskById(second + 1)->texte, "Yoga");

  TaskRow odd = *store_.TaskById(first);
  // A colour missing from kLegendColours and an alarme not in the list show index 0 and Aucune,
  // and saving rewrites them to kLegendColours[0] and -1.
  odd.couleur = 12345;
  odd.alarme = 7;
  store_.UpdateTask(odd);
  Open(first, Day(2010, 3, 1));
  EXPECT_EQ(dlg_.cbCouleur()->currentIndex(), 0);
  EXPECT_EQ(dlg_.cbAlarme()->currentIndex(), kAlarmAucune);
  Validate();
  EXPECT_EQ(store_.TaskById(first)->couleur, app::kLegendColours[0]);
  EXPECT_EQ(store_.TaskById(first)->alarme, -1);
  (void)kAlarmALHeure;
}

TEST_F(DlgTacheTest, DeletionsBlankTheTaskTheRestOfTheSeriesOrTheDay) {
  const int first =
      Create(Day(2010, 3, 1), At(8, 0), QStringLiteral("Footing"), kTousLesJours, Day(2010, 3, 5));
  ASSERT_EQ(SeriesDays(first).size(), 5);
  Open(first + 2, Day(2010, 3, 3));
  // mSupprimerProg asks for confirmation, then blanks this task and every later one of its series
  // and marks them termine 1. Earlier tasks are kept.
  dlg_.popSuppr()->findChild<QAction*>("mSupprimerProg")->trigger();
  EXPECT_FALSE(dlg_.isVisible());
  EXPECT_EQ(dlg_.result(), TFDlgTache::kDeleteSeries);
  EXPECT_EQ(messages_.Lines(), QStringList{"confirmation\tSupprimer la tâche et la programmation à venir"});
  QStringList texts;
  for (const TaskRow& task : store_.TasksOfSeriesFrom(first, 0))
    texts << task.texte + QString::number(task.termine);
  EXPECT_EQ(texts, (QStringList{"Footing0", "Footing0", "1", "1", "1"}));

  Create(Day(2010, 3, 1), 0, QStringLiteral("Courses"));
  Open(first, Day(2010, 3, 1));
  // mSupprimer blanks only this task, and its row stays in the day's list.
  dlg_.popSuppr()->findChild<QAction*>("mSupprimer")->trigger();
  EXPECT_EQ(store_.TaskById(first)->texte, "");
  EXPECT_EQ(store_.TasksOf(Day(2010, 3, 1)).size(), 2u) << "blanked, not removed";

  Open(first + 1, Day(2010, 3, 2));
  Create(Day(2010, 3, 2), 0, QStringLiteral("Autre"));
  Open(first + 1, Day(2010, 3, 2));
  // mPurger blanks every task of the day shown, from any series.
  dlg_.popSuppr()->findChild<QAction*>("mPurger")->trigger();
  QStringList purged;
  for (const TaskRow& task : store_.TasksOf(Day(2010, 3, 2))) purged << task.texte;
  EXPECT_EQ(purged, (QStringList{"", ""})) << "both tasks of the day blanked";
  EXPECT_EQ(store_.TasksOf(Day(2010, 3, 1))[0].texte, "Courses") << "other days untouched";
}

// An agenda whose file refuses every write while `full` is set, as a full
// disk does; a group of writes then leaves nothing.
class FullDiskAgenda : public MemoryAgenda {
 public:
  int AppendTask(TaskRow task) override {
    // Each write throws before delegating, so a refused write leaves the stored rows unchanged.
    Refuse();
    return MemoryAgenda::AppendTask(task);
  }
  bool UpdateTask(const TaskRow& task) override {
    Refuse();
    return MemoryAgenda::UpdateTask(task);
  }
  bool ClearTask(int id) override {
    Refuse();
    return MemoryAgenda::ClearTask(id);
  }
  bool full = false;

 private:
  void Refuse() const {
    if (full) throw engine::EngineWriteError("TAbstractFile.WriteBuffer - Stream write error", engine::WriteFailure::kDiskFull);
  }
};

TEST(DlgTacheWriteFailureTest, EditorStaysOpenWithTheTextTypedAndSaysInFrenchThatTheTaskWasNotSaved) {
  test::MessageLog messages;
  app::CurrentSettings() = app::Settings{};
  FullDiskAgenda store;
  TFDlgTache dlg{store};
  // The expected line holds literal backslash-n pairs, not line breaks.
  const QString notSaved = QStringLiteral(
      "error\tLa tâche n'a pas été enregistrée : le disque est plein.\\nLibérez de la place sur le disque, puis "
      "recommencez.\\nLes données enregistrées auparavant sont intactes.");
  dlg.setTaskId(0);
  dlg.setSelectedDate(Day(2010, 3, 1));
  dlg.setTimeValue(0);
  dlg.show();
  QTest::keyClicks(dlg.memo(), QStringLiteral("Dentiste"));
  dlg.cbProg()->setCurrentIndex(kTousLesJours);
  dlg.seProgLimD()->setDate(app::QDateOf(Day(2010, 3, 3)));
  // The disk turns full only now, so opening and typing are unaffected.
  store.full = true;
  QTest::mouseClick(dlg.btnValider(), Qt::LeftButton);
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(dlg.memo()->toPlainText(), "Dentiste");
  // A failed save leaves the editor as a new task, so a retry creates the series once: three
  // tasks, 1 to 3 March.
  EXPECT_EQ(dlg.taskId(), 0);
  EXPECT_EQ(messages.Lines(), QStringList{notSaved});

  store.full = false;  // space freed: validating again saves the task once
  QTest::mouseClick(dlg.btnValider(), Qt::LeftButton);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(store.TasksOfSeriesFrom(dlg.taskId(), 0).size(), 3u);

  // Reopens the saved first task to try a deletion on the full disk.
  dlg.setTaskId(dlg.taskId());
  dlg.setSelectedDate(Day(2010, 3, 1));
  dlg.show();
  store.full = true;
  // A failed deletion also keeps the editor open and reports a message of its own.
  dlg.popSuppr()->findChild<QAction*>("mSupprimer")->trigger();
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_TRUE(messages.Lines().back().startsWith("error\tLa suppression n'a pas été enregistrée : le disque est plein."));
}

}  // namespace
}  // namespace ombrel::agenda
