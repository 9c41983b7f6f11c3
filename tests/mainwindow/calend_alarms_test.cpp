/*
 * Drives TFCalend's alarm pass, its answer handling, its task editor and its key commands. The
 * window sits over a MemoryAgenda, with a clock the test sets and a recording sound. SetUp
 * installs process-wide doubles before building the window: registry, autostart, data folder,
 * sound and clock source. Each step sets now_ and calls AlarmPass directly, and the alarm windows
 * are found as visible top-level TFDlgAlarme widgets. TearDown deletes leftover alarm windows
 * before the main window and clears the clock sources, so no later test calls the lambda that
 * captures this fixture. The same fixture runs the editor tests as CalendEditorTest.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QTimer>
#include <functional>

#include "agenda/dlg_alarme.h"
#include "agenda/dlg_tache.h"
#include "agenda/memory_agenda.h"
#include "agenda/missed_alarms_watch.h"
#include "agenda/missed_alarms_window.h"
#include "agenda/task_memo.h"
#include "app/clock.h"
#include "app/date_format.h"
#include "app/legend.h"
#include "app/process_state.h"
#include "mainwindow/calend.h"
#include "mainwindow/day_panel.h"
#include "mainwindow/left_panel.h"
#include "mainwindow/planning_grid.h"
#include "mainwindow/small_calendar.h"
#include "mainwindow/task_list.h"
#include "platform/autostart.h"
#include "platform/memory_registry.h"
#include "platform/recording_sound.h"
#include "support/temp_dir.h"

namespace ombrel::mainwindow {
namespace {

// A fixed day keeps the results independent of the real date. The weekend test treats it as a
// Friday.
const QDate kToday(2010, 3, 5);

// DateValue counts days, so a time of day is a fraction of one: At(10, 0) = 36000 / 86400 ≈
// 0.4167.
app::DateValue At(int hours, int minutes, int seconds = 0) {
  return (hours * 3600 + minutes * 60 + seconds) / 86400.0;
}

// Only visible windows count, so a window that was closed but not yet deleted drops out.
std::vector<agenda::TFDlgAlarme*> AlarmWindows() {
  std::vector<agenda::TFDlgAlarme*> windows;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<agenda::TFDlgAlarme*>(widget); window != nullptr && window->isVisible())
      windows.push_back(window);
  return windows;
}

// The alarm pass and the answers, on a main window over an agenda in memory,
// with the clock in the test's hands and a recording sound.
class CalendAlarmsTest : public ::testing::Test {
 protected:
  // The doubles must be in place before TFCalend is built, because the window is constructed
  // against whatever is installed then. sound_ stays valid after ownership moves, as long as the
  // sound stays installed.
  void SetUp() override {
    app::SetUserRegistry(std::make_unique<platform::MemoryRegistry>());
    app::SetUserAutostart(std::make_unique<platform::Autostart>(dir_.file("autostart")));
    app::SetDataFolder(QString::fromStdString(dir_.path().string()) + "/");
    auto sound = std::make_unique<platform::RecordingSound>();
    sound_ = sound.get();
    app::SetAlarmSound(std::move(sound));
    now_ = QDateTime(kToday, QTime(8, 0));
    app::Clock::SetSource([this] { return now_; });
    auto agenda = std::make_unique<agenda::MemoryAgenda>();
    agenda_ = agenda.get();
    window_ = std::make_unique<TFCalend>(std::move(agenda));
    // One empty .wav file per legend, sonnerie[0] to [2], because a sound plays only when its file
    // exists.
    for (int legend = 0; legend < 3; ++legend) {
      const std::string path = dir_.file("sonnerie" + std::to_string(legend) + ".wav");
      QFile(QString::fromStdString(path)).open(QIODevice::WriteOnly);
      app::CurrentSettings().sonnerie[legend] = QString::fromStdString(path);
    }
  }
  // Alarm windows are top-level widgets, so they are deleted here and do not leak into the next
  // test. Clearing the clock sources drops the lambda that captures this.
  void TearDown() override {
    for (agenda::TFDlgAlarme* window : AlarmWindows()) delete window;
    window_.reset();
    app::Clock::SetSource({});
    app::Clock::SetRunningSource({});
  }

  // legend is counted from 1 and picks kLegendColours[legend - 1]. alarme is the number of minutes
  // before heure at which the task rings; for example, 10 at 10:00 rings from 9:50.
  int AddTask(app::DateValue heure, int alarme, int legend = 1,
              const QString& text = QStringLiteral("Tâche")) {
    return agenda_->AddTask(
        {0, app::DateValueOf(kToday), heure, text, app::kLegendColours[legend - 1], alarme, 0, 0});
  }
  // The pass runs once at the set time without waiting for the timer, so each step sees exactly
  // one pass.
  void PassAt(int hours, int minutes, int seconds = 0) {
    now_ = QDateTime(kToday, QTime(hours, minutes, seconds));
    window_->AlarmPass();
  }
  // Answers an alarm window with a click, then lets the posted answer arrive.
  void Answer(agenda::TFDlgAlarme* alarm, int snoozeEntry = 0) {
    alarm->cbRappel()->setCurrentIndex(snoozeEntry);
    QTest::mouseClick(snoozeEntry == 0 ? alarm->btnMerci() : alarm->btnRappel(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents();
  }
  // Maps a legend counted from 1 to the file written for sonnerie[legend - 1].
  std::string SoundOf(int legend) { return dir_.file("sonnerie" + std::to_string(legend - 1) + ".wav"); }

  test::TempDir dir_;
  QDateTime now_;
  platform::RecordingSound* sound_ = nullptr;
  agenda::MemoryAgenda* agenda_ = nullptr;
  std::unique_ptr<TFCalend> window_;
};

// 10:00 minus 10 minutes gives 9:50:00 exactly: 9:49:59 rings nothing. Once a window is open, the
// timer keeps running every 30 s.
TEST_F(CalendAlarmsTest, TaskRingsFromItsAlarmTimeOnceWithItsLegendSound) {
  const int id = AddTask(At(10, 0), 10, 2);
  PassAt(9, 49, 59);
  EXPECT_TRUE(AlarmWindows().empty());
  PassAt(9, 50, 0);
  ASSERT_EQ(AlarmWindows().size(), 1u);
  EXPECT_EQ(AlarmWindows()[0]->labHeure()->text(), "10:00");
  EXPECT_EQ(AlarmWindows()[0]->taskId(), id);
  EXPECT_EQ(window_->openAlarms(), QList<int>{id});
  EXPECT_EQ(sound_->calls(), std::vector<std::string>{"play " + SoundOf(2)});
  PassAt(9, 50, 30);
  EXPECT_EQ(AlarmWindows().size(), 1u) << "an open window is not opened twice";
  EXPECT_TRUE(window_->timerAlarme()->isActive());
  EXPECT_EQ(window_->timerAlarme()->interval(), 30000);
}

// An alarm of 0 rings at the task's own time. A task with heure 0 has no time and never rings,
// even at the end of the day.
TEST_F(CalendAlarmsTest, OnTheHourRingsAtTheTimeAndATaskWithoutTimeNever) {
  AddTask(0, 0);
  AddTask(At(10, 0), 0);
  PassAt(9, 59, 59);
  EXPECT_TRUE(AlarmWindows().empty());
  PassAt(10, 0, 0);
  EXPECT_EQ(AlarmWindows().size(), 1u);
  PassAt(23, 59, 59);
  EXPECT_EQ(AlarmWindows().size(), 1u);
}

// Entry 7 at 10:02:40 moves the task to 10:17:40 and sets its alarm to 0, so it rings exactly then
// and not a second before. Both sides are rounded to milliseconds so floating-point error cannot
// fail the comparison.
TEST_F(CalendAlarmsTest, PlusTardMovesTheTaskToNowPlusTheDelayAndRingsAgainThen) {
  window_->show();
  const int id = AddTask(At(10, 0), 0, 1, QStringLiteral("Appel"));
  PassAt(10, 2, 40);
  ASSERT_EQ(AlarmWindows().size(), 1u);
  Answer(AlarmWindows()[0], 7);  // 15 minutes
  const agenda::TaskRow task = *agenda_->TaskById(id);
  EXPECT_EQ(std::llround(task.heure * 86400000), std::llround(At(10, 17, 40) * 86400000));
  EXPECT_EQ(task.alarme, 0);
  EXPECT_EQ(task.termine, 0);
  EXPECT_TRUE(window_->openAlarms().isEmpty());
  EXPECT_TRUE(window_->dayPanel()->sgJour()->CellText(2, 0).contains("10:17"));
  EXPECT_TRUE(window_->timerAlarme()->isActive());
  EXPECT_EQ(sound_->calls().back(), "stop");

  PassAt(10, 17, 39);
  EXPECT_TRUE(AlarmWindows().empty());
  PassAt(10, 17, 40);
  EXPECT_EQ(AlarmWindows().size(), 1u);
}

// "Merci" sets termine to 1, so a later pass inside the alarm's range opens nothing.
TEST_F(CalendAlarmsTest, MerciMarksTheTaskDoneForGood) {
  window_->show();
  const int id = AddTask(At(10, 0), 5);
  PassAt(9, 56);
  ASSERT_EQ(AlarmWindows().size(), 1u);
  Answer(AlarmWindows()[0]);
  EXPECT_EQ(agenda_->TaskById(id)->termine, 1);
  EXPECT_EQ(window_->dayPanel()->sgJour()->Tag(2, 0), 1) << "the day panel shows it checked";
  PassAt(10, 30);
  EXPECT_TRUE(AlarmWindows().empty());
}

// Each due task opens its own window and plays its legend's sound in turn, and the last one played
// is the one still playing.
TEST_F(CalendAlarmsTest, TwoDueTasksOpenTwoWindowsAndTheSecondSoundReplacesTheFirst) {
  AddTask(At(9, 0), 0, 1);
  AddTask(At(9, 10), 0, 3);
  PassAt(9, 15);
  EXPECT_EQ(AlarmWindows().size(), 2u);
  EXPECT_EQ(sound_->calls(), (std::vector<std::string>{"play " + SoundOf(1), "play " + SoundOf(3)}));
  EXPECT_EQ(sound_->playing(), SoundOf(3));
}

// While the 9:00 window is open, the 9:30 task is held back. After the answer, the next pass opens
// it.
TEST_F(CalendAlarmsTest, AnOpenWindowHoldsBackTheLaterTasks) {
  const int nine = AddTask(At(9, 0), 0);
  AddTask(At(9, 30), 0);
  PassAt(9, 0);
  PassAt(9, 30);
  ASSERT_EQ(AlarmWindows().size(), 1u);
  EXPECT_EQ(window_->openAlarms(), QList<int>{nine});
  Answer(AlarmWindows()[0]);
  PassAt(9, 30, 30);
  ASSERT_EQ(AlarmWindows().size(), 1u);
  EXPECT_EQ(AlarmWindows()[0]->labHeure()->text(), "09:30");
}

// The first task's legend points to a missing file, and the second has a colour that belongs to no
// legend. Both windows open without sound. Then alarmeSonore off silences a task whose sound file
// exists. Only stop calls are recorded.
TEST_F(CalendAlarmsTest, SilentWithoutTheSoundFileOrTheSettingAndForAnUnknownColour) {
  app::CurrentSettings().sonnerie[1] = QString::fromStdString(dir_.file("absent.wav"));
  AddTask(At(9, 1), 0, 2);
  agenda_->AddTask({0, app::DateValueOf(kToday), At(9, 2), QStringLiteral("x"), 12345, 0, 0, 0});
  PassAt(9, 5);
  ASSERT_EQ(AlarmWindows().size(), 2u);
  for (agenda::TFDlgAlarme* alarm : AlarmWindows()) alarm->close();  // acknowledged
  QCoreApplication::sendPostedEvents();

  app::CurrentSettings().alarmeSonore = false;
  AddTask(At(9, 10), 0, 1);
  PassAt(9, 10);
  EXPECT_EQ(AlarmWindows().size(), 1u);
  for (const std::string& call : sound_->calls()) EXPECT_EQ(call, "stop");
}

// After the Friday 18:00 pass, the tasks lie on Saturday 10:00, Sunday 11:00 (marked done
// meanwhile), Monday 8:30 and Monday 10:00.
TEST_F(CalendAlarmsTest, AWeekendAsleepListsItsAlarmsOnceAndRingsNone) {
  const app::DateValue friday = app::DateValueOf(kToday);
  const auto add = [&](int days, app::DateValue heure, const char* texte, int termine = 0) {
    return agenda_->AddTask({0, friday + days, heure, QString::fromUtf8(texte), app::kLegendColours[0], 0, termine, 0});
  };
  add(1, At(10, 0), "Marché");
  const int doneMeanwhile = add(2, At(11, 0), "Vide-grenier");
  add(3, At(8, 30), "Réunion");
  const int later = add(3, At(10, 0), "Dentiste");
  PassAt(18, 0);
  agenda::TaskRow done = *agenda_->TaskById(doneMeanwhile);
  done.termine = 1;  // marked done on the phone's copy, say, then here
  agenda_->UpdateTask(done);

  // The wall clock jumps to Monday 9:00 while the running time reads 0. The pass treats the gap as
  // sleep and lists the alarms that fell inside it instead of ringing them. The second pass, 30 s
  // later with running time back, must not add them again.
  app::Clock::SetRunningSource([] { return 0; });  // the computer sleeps: the running time stands still
  now_ = QDateTime(kToday.addDays(3), QTime(9, 0));
  window_->AlarmPass();
  now_ = now_.addSecs(30);
  app::Clock::SetRunningSource({});
  window_->AlarmPass();

  EXPECT_TRUE(AlarmWindows().empty());
  EXPECT_TRUE(sound_->calls().empty());
  agenda::TMissedAlarmsWindow* missed = window_->missedAlarms()->window();
  ASSERT_NE(missed, nullptr);
  EXPECT_TRUE(missed->isVisible());
  // Only the two alarms missed and not done are listed; the 10:00 task is still ahead.
  ASSERT_EQ(missed->list()->topLevelItemCount(), 2);
  EXPECT_EQ(missed->list()->topLevelItem(0)->text(agenda::TMissedAlarmsWindow::kTache), "Marché");
  EXPECT_EQ(missed->list()->topLevelItem(1)->text(agenda::TMissedAlarmsWindow::kTache), "Réunion");

  now_ = QDateTime(kToday.addDays(3), QTime(10, 0));
  window_->AlarmPass();
  ASSERT_EQ(AlarmWindows().size(), 1u) << "the alarms after the return ring as always";
  EXPECT_EQ(AlarmWindows()[0]->taskId(), later);
  EXPECT_EQ(missed->list()->topLevelItemCount(), 2);
  delete missed;
}

// The first pass after midnight moves both the selected date and the last check date to the new
// day.
TEST_F(CalendAlarmsTest, FirstPassAfterMidnightSelectsTheNewDay) {
  EXPECT_EQ(window_->lastCheckDate(), app::DateValueOf(kToday));
  now_ = QDateTime(kToday.addDays(1), QTime(0, 0, 20));
  window_->AlarmPass();
  EXPECT_EQ(window_->selectedDate(), app::DateValueOf(kToday.addDays(1)));
  EXPECT_EQ(window_->lastCheckDate(), app::DateValueOf(kToday.addDays(1)));
}

}  // namespace
}  // namespace ombrel::mainwindow

namespace ombrel::mainwindow {
namespace {

using CalendEditorTest = CalendAlarmsTest;

// Runs action on the task editor once its modal loop has started.
void WhenEditorOpens(TFCalend& window, std::function<void(agenda::TFDlgTache&)> action) {
  // A zero-delay timer fires once the event loop runs again, which happens inside the editor's
  // modal loop. Using the dialog as the context object drops the call if the dialog is gone.
  // window is captured by reference and must outlive the call.
  QTimer::singleShot(0, window.dlgTache(), [&window, action] { action(*window.dlgTache()); });
}

// At 14:33:10 the editor proposes 14:30, not the exact time. Return in the memo confirms the
// editor, and the day panel is refreshed on its own.
TEST_F(CalendEditorTest, AddTaskOpensTheEditorOnTheSelectedDateAndRefreshesOnOk) {
  window_->show();
  now_ = QDateTime(kToday, QTime(14, 33, 10));
  app::DateValue shownTime = -1;
  WhenEditorOpens(*window_, [&shownTime](agenda::TFDlgTache& editor) {
    shownTime = editor.timeValue();
    QTest::keyClicks(editor.memo(), "Nouvelle");
    QTest::keyClick(editor.memo(), Qt::Key_Return);
  });
  QTest::mouseClick(window_->dayPanel()->btnAjouter(), Qt::LeftButton);
  EXPECT_EQ(app::HourMinuteText(shownTime), "14:30");
  const std::vector<agenda::TaskRow> tasks = agenda_->TasksOf(app::DateValueOf(kToday));
  ASSERT_EQ(tasks.size(), 1u);
  EXPECT_EQ(tasks[0].texte, "Nouvelle");
  EXPECT_TRUE(window_->dayPanel()->sgJour()->CellText(2, 0).contains("Nouvelle")) << "refreshed";

  // With this setting, a new task starts with time 0, meaning no time.
  app::CurrentSettings().creerLesTachesSansHeure = true;
  WhenEditorOpens(*window_, [&shownTime](agenda::TFDlgTache& editor) {
    shownTime = editor.timeValue();
    editor.reject();
  });
  window_->AjouterTache();
  EXPECT_EQ(shownTime, 0);
}

// Row 1 is the second task; column 2 holds its text, and column 1 its bullet.
TEST_F(CalendEditorTest, LeftClickOnATaskRowEditsThatTaskButNotOnItsBullet) {
  AddTask(At(9, 0), -1, 1, QStringLiteral("Premier"));
  const int second = AddTask(At(10, 0), -1, 1, QStringLiteral("Second"));
  window_->show();
  TTaskList* list = window_->dayPanel()->sgJour();
  const QRect row = list->visualRect(list->model()->index(1, 2));
  int editedId = 0;
  WhenEditorOpens(*window_, [&editedId](agenda::TFDlgTache& editor) {
    editedId = editor.taskId();
    editor.memo()->selectAll();
    QTest::keyClicks(editor.memo(), "Second revu");
    QTest::mouseClick(editor.btnValider(), Qt::LeftButton);
  });
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
  EXPECT_EQ(editedId, second);
  EXPECT_EQ(agenda_->TaskById(second)->texte, "Second revu");
  EXPECT_TRUE(list->CellText(2, 1).contains("Second revu"));

  bool opened = false;
  WhenEditorOpens(*window_, [&opened](agenda::TFDlgTache& editor) {
    opened = editor.isVisible();
    editor.reject();
  });
  // A click on the bullet must not open the editor. The queued action still runs during
  // processEvents, finds the editor hidden and rejects it.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualRect(list->model()->index(1, 1)).center());
  QCoreApplication::processEvents();
  EXPECT_FALSE(opened) << "the bullet column is not the editor's";
}

}  // namespace
}  // namespace ombrel::mainwindow

namespace ombrel::mainwindow {
namespace {

TEST_F(CalendEditorTest, PlusAndEnterAddATaskAndEscapeReduces) {
  window_->show();
  int openings = 0;
  for (Qt::Key key : {Qt::Key_Plus, Qt::Key_Return}) {
    WhenEditorOpens(*window_, [&openings](agenda::TFDlgTache& editor) {
      openings += editor.isVisible() ? 1 : 0;
      editor.reject();
    });
    QTest::keyClick(window_->leftPanel()->calendar(), key);  // the window sees it before the calendar
  }
  EXPECT_EQ(openings, 2);
  QTest::keyClick(window_->grid(), Qt::Key_Escape);
  // The clock timer stopping is the visible sign that Escape ran the reduce command.
  EXPECT_FALSE(window_->timerHorloge()->isActive()) << "the reduce command ran";
}

}  // namespace
}  // namespace ombrel::mainwindow

namespace ombrel::mainwindow {
namespace {

// Reduce hides the window to the tray. The alarm still opens and its answer marks the task done
// without showing the main window again.
TEST_F(CalendAlarmsTest, AlarmsRingWhileTheWindowIsInTheTray) {
  window_->show();
  window_->Reduire();
  QCoreApplication::processEvents();
  ASSERT_FALSE(window_->isVisible());
  const int id = AddTask(At(9, 0), 0);
  PassAt(9, 0);
  ASSERT_EQ(AlarmWindows().size(), 1u);
  Answer(AlarmWindows()[0]);
  EXPECT_EQ(agenda_->TaskById(id)->termine, 1);
  EXPECT_FALSE(window_->isVisible()) << "answering does not bring the window back";
}

}  // namespace
}  // namespace ombrel::mainwindow
