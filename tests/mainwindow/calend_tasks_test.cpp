// The day panel's task operations through the real main window offscreen,
// over a Jours.edb: the bullet, the task menu and its enabling, copy and
// paste, postpone, purge and the hints. Every write is read back from a copy
// of the file at once.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QHelpEvent>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <tuple>

#include "agenda/agenda_fixture.h"
#include "agenda/cursor_agenda.h"
#include "agenda/dlg_purge.h"
#include "agenda/dlg_report.h"
#include "agenda/dlg_tache.h"
#include "app/month_calendar.h"
#include "engine/table/vela_data_manager.h"
#include "mainwindow/calend.h"
#include "mainwindow/calend_fixture.h"
#include "mainwindow/command_menus.h"
#include "mainwindow/day_panel.h"
#include "mainwindow/hint_window.h"
#include "mainwindow/left_panel.h"
#include "mainwindow/small_calendar.h"
#include "mainwindow/task_list.h"
#include "support/faulty_disk.h"
#include "support/message_log.h"
#include "support/qt_print_to.h"

namespace ombrel::mainwindow {
namespace {

using agenda::TaskRow;

// The fixture clock's day; tests move from it by whole days, as in kToday + 1.
const app::DateValue kToday = app::EncodeDate(2024, 1, 25);

// Each test gets a shown, exposed main window over the agenda fixture's database, plus helpers
// that drive the day panel as a user would and read the file back.
class CalendTasksTest : public CalendFixture {
 protected:
  void SetUp() override {
    CalendFixture::SetUp();
    // The window's CursorAgenda works on the fixture's own database, so what the window writes is
    // what agenda_ reads back.
    window_ = std::make_unique<TFCalend>(std::make_unique<agenda::CursorAgenda>(agenda_.database));
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }
  void TearDown() override {
    // The window is destroyed first, while the clock, registry and folders it was built on are
    // still set by the base fixture.
    window_.reset();
    CalendFixture::TearDown();
  }

  // Tasks at 09:00, 10:00, ... on day, the odd ones done; then the panel.
  std::vector<int> AddTasks(app::DateValue day, int count, int progId = 0) {
    std::vector<int> ids;
    // Task n is at (9 + n) / 24.0 of a day, so n = 0 is 09:00 and n = 2 is 11:00; n % 2 marks
    // tasks 1, 3, ... as done.
    for (int n = 0; n < count; ++n)
      ids.push_back(agenda_.AddTask(day, (9 + n) / 24.0, "Tâche " + std::to_string(n), -1, n % 2, progId));
    // Refresh makes the panel show tasks added directly to the database.
    window_->Refresh();
    return ids;
  }
  // The day is selected through the small calendar, as the user would select it.
  void SelectDay(app::DateValue day) { window_->leftPanel()->calendar()->setSelectedDate(app::QDateOf(day)); }
  TTaskList* List() const { return window_->dayPanel()->sgJour(); }
  // As these tests use it, column 1 is the bullet, column 2 the text and column 0's tag the task
  // id.
  QPoint CellCentre(int column, int row) const {
    return List()->visualRect(List()->model()->index(row, column)).center();
  }
  void Click(Qt::MouseButton button, const QPoint& position) {
    QTest::mouseClick(List()->viewport(), button, Qt::NoModifier, position);
  }
  // A right click on the panel below the list (all of the panel for an empty day).
  void RightClickBelowTheList() {
    QWidget* panel = window_->dayPanel()->panListe();
    // 20 px in and 5 px above the panel's bottom edge, which lies below the rows when the day has
    // only a few tasks.
    QTest::mouseClick(panel, Qt::RightButton, Qt::NoModifier, QPoint(20, panel->height() - 5));
  }
  QAction* Item(Command command) const { return FindCommandAction(window_->taskMenu(), command); }
  // The task menu's copy and paste entries the user can choose.
  QStringList EnabledCopyEntries() const {
    QStringList entries;
    // The postpone entries are left out; they stay enabled even on an empty day.
    for (Command command : {Command::kCopyTask, Command::kCopyAllTasks, Command::kPaste})
      if (Item(command)->isEnabled()) entries << Item(command)->text();
    return entries;
  }
  // Chooses the menu entry as the user does, the menu being open.
  void Choose(Command command) {
    // The menu is closed first, as choosing an item closes it, so a handler that opens a modal
    // dialog runs with no popup still open.
    ASSERT_TRUE(window_->taskMenu()->isVisible());
    window_->taskMenu()->close();
    Item(command)->trigger();
  }
  // Answers the postpone dialog once it is open with day (or "Annuler").
  void WhenPostponeDialogOpens(std::optional<app::DateValue> day) {
    // Queued before Choose because the postpone dialog is modal; it records where the dialog
    // opened, then cancels, or selects the day on mcReport and validates. With no active
    // TFDlgReport it does nothing.
    QTimer::singleShot(0, [this, day] {
      auto* dialog = qobject_cast<agenda::TFDlgReport*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      dialogPlace_ = dialog->pos();
      if (!day) return dialog->btnAnnuler()->click();
      dialog->mcReport()->setSelectedDate(app::QDateOf(*day));
      dialog->btnValider()->click();
    });
  }
  std::vector<TaskRow> DiskRowsOn(app::DateValue day) const {
    std::vector<TaskRow> rows;
    // TasksOnDisk reads the file's copy, so these are the rows actually written, kept when quand
    // is the day.
    for (const auto& [id, row] : agenda_.TasksOnDisk())
      if (row.quand == day) rows.push_back(row);
    return rows;
  }
  QStringList PanelLines() const {
    QStringList lines;
    // A hidden list reads as no lines, which is how a day left without tasks shows.
    if (!List()->isVisible()) return lines;
    for (int row = 0; row < List()->rowCount(); ++row) lines << List()->CellText(2, row);
    return lines;
  }
  // The hint shown when the pointer rests on the cell.
  QString HintAt(const QPoint& position) {
    // Sends the tool-tip event that resting the pointer would produce; the markup is returned only
    // if the hint window became visible, otherwise an empty string.
    QHelpEvent rest(QEvent::ToolTip, position, List()->viewport()->mapToGlobal(position));
    QApplication::sendEvent(List()->viewport(), &rest);
    return List()->hintWindow()->isVisible() ? List()->hintWindow()->markup() : QString();
  }

  agenda::test::AgendaFixture agenda_;
  std::unique_ptr<TFCalend> window_;
  QPoint dialogPlace_;
};

TEST_F(CalendTasksTest, BulletClickFlipsTheDoneMarkAndAClickOnTheTextOpensTheEditor) {
  const int id = AddTasks(kToday, 1)[0];
  for (int expected : {1, 0}) {
    // Two clicks on the bullet: the done mark goes to 1, then back to 0, in the file and in column
    // 2's tag alike.
    Click(Qt::LeftButton, CellCentre(1, 0));
    EXPECT_EQ(agenda_.TasksOnDisk().at(id).termine, expected);
    EXPECT_EQ(List()->Tag(2, 0), expected) << "the panel shows the mark at once";
  }
  int edited = -1;
  // Queued before the click on the text, because the editor opens modally; the task id is recorded
  // only if the editor is visible.
  QTimer::singleShot(0, [this, &edited] {
    edited = window_->dlgTache()->isVisible() ? window_->dlgTache()->taskId() : -1;
    window_->dlgTache()->reject();
  });
  Click(Qt::LeftButton, CellCentre(2, 0));
  EXPECT_EQ(edited, id);
  // The task table keeps its filter after the editor is closed.
  EXPECT_TRUE(agenda_.database.tableTache().Filtered());
}

TEST_F(CalendTasksTest, MenuEntriesFollowThePointedRowTheDayAndTheClipboard) {
  AddTasks(kToday, 2);
  SelectDay(kToday + 1);  // no task
  // An empty day, with nothing copied yet: the three copy and paste entries are disabled, while
  // both postpone entries stay enabled.
  RightClickBelowTheList();
  ASSERT_TRUE(window_->taskMenu()->isVisible()) << "a right click on an empty day opens the menu";
  EXPECT_EQ(EnabledCopyEntries(), QStringList{});
  EXPECT_TRUE(Item(Command::kPostponeTask)->isEnabled());
  EXPECT_TRUE(Item(Command::kPostponeAllTasks)->isEnabled());
  window_->taskMenu()->close();

  SelectDay(kToday);
  RightClickBelowTheList();
  // A right click below the rows points at no task, reported as 0, so only copying all of the
  // day's tasks is offered.
  EXPECT_EQ(window_->pointedTask(), 0);
  EXPECT_EQ(EnabledCopyEntries(), QStringList{"Copier toutes les tâches"});
  window_->taskMenu()->close();
  // A right click on row 1 points at that row's task id, column 0's tag, and opens the menu within
  // 8 px of the pointer.
  Click(Qt::RightButton, CellCentre(2, 1));
  EXPECT_EQ(window_->pointedTask(), List()->Tag(0, 1));
  EXPECT_EQ(EnabledCopyEntries(), (QStringList{"Copier la tâche", "Copier toutes les tâches"}));
  EXPECT_LT((window_->taskMenu()->pos() - List()->viewport()->mapToGlobal(CellCentre(2, 1))).manhattanLength(), 8)
      << "next to the pointer";
  // Copying the pointed task puts just its id in the clipboard.
  Choose(Command::kCopyTask);
  EXPECT_EQ(window_->taskClipboard(), QList<int>{List()->Tag(0, 1)});

  SelectDay(kToday + 1);
  RightClickBelowTheList();
  EXPECT_EQ(EnabledCopyEntries(), QStringList{"Coller"}) << "only Coller, once something was copied";
  window_->taskMenu()->close();
}

TEST_F(CalendTasksTest, CopyAllThreeTasksAndPasteTwiceOnAnotherDay) {
  // The three tasks belong to a series whose source is a week earlier; the pasted copies must keep
  // that prog_id.
  const int series = agenda_.AddTask(kToday - 7, 0.25, "Source de la série");
  const std::vector<int> sources = AddTasks(kToday, 3, series);
  Click(Qt::RightButton, CellCentre(2, 0));
  Choose(Command::kCopyAllTasks);
  // Copying all puts the three ids in the clipboard in list order.
  EXPECT_EQ(window_->taskClipboard(), QList<int>(sources.begin(), sources.end()));

  SelectDay(kToday + 4);
  // Pasting twice gives two copies of each: 6 rows with texts 0, 1, 2, 0, 1, 2, new ids above the
  // last source, and done marks n % 3 % 2, that is 0, 1, 0, 0, 1, 0.
  for (int paste = 0; paste < 2; ++paste) {
    RightClickBelowTheList();
    Choose(Command::kPaste);
  }
  const std::vector<TaskRow> pasted = DiskRowsOn(kToday + 4);
  ASSERT_EQ(pasted.size(), 6u);
  for (size_t n = 0; n < pasted.size(); ++n) {
    EXPECT_EQ(pasted[n].texte, QString("Tâche %1").arg(n % 3)) << "in the clipboard's order";
    EXPECT_GT(pasted[n].id, sources.back());
    EXPECT_EQ(pasted[n].prog_id, series);
    EXPECT_EQ(pasted[n].termine, static_cast<int>(n % 3 % 2));
  }
  EXPECT_EQ(PanelLines().size(), 6) << "the panel shows them at once";
  // The sources stay on their own day.
  EXPECT_EQ(DiskRowsOn(kToday).size(), 3u);
  EXPECT_TRUE(agenda_.database.tableTache().Filtered());
}

TEST_F(CalendTasksTest, PostponingTheDaysFiveTasksMovesThemOrOnlyClearsTheMarksOnTheSameDay) {
  const std::vector<int> ids = AddTasks(kToday, 5);
  Click(Qt::RightButton, CellCentre(2, 2));
  // Postponing to the same day keeps the tasks where they are but clears every done mark; tasks 1
  // and 3 were done.
  WhenPostponeDialogOpens(kToday);
  Choose(Command::kPostponeAllTasks);
  std::vector<TaskRow> rows = DiskRowsOn(kToday);
  ASSERT_EQ(rows.size(), 5u);
  for (const TaskRow& row : rows) EXPECT_EQ(row.termine, 0);
  // The dialog opens at the right edge of panGauche, at height TFDlgReport::kTop, in global
  // coordinates.
  EXPECT_EQ(dialogPlace_,
            window_->mapToGlobal(QPoint(window_->panGauche()->width(), agenda::TFDlgReport::kTop)));

  // Row 0 is marked done again, so the next postpone must clear the mark while moving the task.
  Click(Qt::LeftButton, CellCentre(1, 0));  // one done again
  ASSERT_EQ(DiskRowsOn(kToday).at(0).termine, 1);
  Click(Qt::RightButton, CellCentre(2, 2));
  // To kToday + 9: all five leave today and arrive undone, and today's panel is left with no
  // lines.
  WhenPostponeDialogOpens(kToday + 9);
  Choose(Command::kPostponeAllTasks);
  EXPECT_TRUE(DiskRowsOn(kToday).empty());
  rows = DiskRowsOn(kToday + 9);
  ASSERT_EQ(rows.size(), 5u);
  for (const TaskRow& row : rows) EXPECT_EQ(row.termine, 0);
  EXPECT_EQ(PanelLines(), QStringList{});
  EXPECT_TRUE(agenda_.database.tableTache().Filtered());

  SelectDay(kToday + 9);
  Click(Qt::RightButton, CellCentre(2, 0));
  // Cancelling the dialog leaves all five tasks on kToday + 9.
  WhenPostponeDialogOpens(std::nullopt);
  Choose(Command::kPostponeAllTasks);
  EXPECT_EQ(DiskRowsOn(kToday + 9).size(), 5u) << "Annuler changes nothing";
}

TEST_F(CalendTasksTest, PostponingThePointedTaskMovesItAloneAndOffAnyRowNothing) {
  const std::vector<int> ids = AddTasks(kToday, 3);
  // Row 1 holds ids[1]; only that task moves to kToday + 2, undone, leaving two rows in the panel.
  Click(Qt::RightButton, CellCentre(2, 1));
  WhenPostponeDialogOpens(kToday + 2);
  Choose(Command::kPostponeTask);
  const std::vector<TaskRow> moved = DiskRowsOn(kToday + 2);
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0].id, ids[1]);
  EXPECT_EQ(moved[0].termine, 0);
  EXPECT_EQ(PanelLines().size(), 2);

  // A right click below the rows points at no task, so choosing the item moves nothing and today
  // keeps its two tasks.
  RightClickBelowTheList();
  WhenPostponeDialogOpens(kToday + 2);
  Choose(Command::kPostponeTask);
  EXPECT_EQ(DiskRowsOn(kToday).size(), 2u);
}

TEST_F(CalendTasksTest, PurgeOfDoneTasksOverARangeBlanksThemInTheFileAndThePanel) {
  test::MessageLog messages;  // "Supprimer les taches " answered Yes
  // Tasks 1 and 3 are done on each day, so the done tasks number 1, 2 and 1; the expected blanks
  // of 1, 2 and 0 mean the purged range covers the first two days only.
  AddTasks(kToday - 2, 2);
  AddTasks(kToday, 4);
  AddTasks(kToday + 3, 2);
  SelectDay(kToday - 2);
  // Queued before the trigger because the purge dialog is modal; it chooses the done status and
  // validates.
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<agenda::TFDlgPurge*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    dialog->statusButton(agenda::PurgeStatus::kDone)->click();
    dialog->btnValider()->click();
  });
  FindCommandAction(window_->optionsMenu(), Command::kPurgeTasks)->trigger();
  // Exactly one confirmation is asked before the purge.
  EXPECT_EQ(messages.Lines(), QStringList{"confirmation\tSupprimer les taches "});
  for (const auto& [day, blanked] : {std::pair{kToday - 2, 1}, std::pair{kToday, 2}, std::pair{kToday + 3, 0}}) {
    int blank = 0;
    // A purged task stays in the file with empty text.
    for (const TaskRow& row : DiskRowsOn(day)) blank += row.texte.isEmpty() ? 1 : 0;
    EXPECT_EQ(blank, blanked) << day - kToday;
  }
  // The selected kToday - 2 shows only task 0; task 1 was done, was blanked, and is no longer
  // listed.
  EXPECT_EQ(PanelLines(), QStringList{"09:00  Tâche 0"}) << "the panel of the selected date at once";
  EXPECT_TRUE(agenda_.database.tableTache().Filtered());
}

TEST_F(CalendTasksTest, RestingOnATaskShowsItsHintAndMovingOffHidesIt) {
  app::CurrentSettings().legende[7] = QStringLiteral("Travail");  // colour 255, the fixture's
  // An alarm task at 12:00 with a second task of its series the next day; the task at 06:00, added
  // without an alarm, sorts first, so the alarm task is row 1.
  const int first = agenda_.AddTask(kToday, 0.5, "Relevé", 10);
  agenda_.AddTask(kToday + 1, 0.5, "Relevé", 10, 0, first);
  agenda_.AddTask(kToday, 0.25, "Sans alarme");
  window_->Refresh();
  // The alarm value 10 shows as 00h10, and the series' other day is listed as vendredi 26 janv.
  // 2024.
  EXPECT_EQ(HintAt(CellCentre(2, 1)),
            "<P align=\"center\">Alarme <b>00h10</b> minutes avant</P><P>-----------</P><P>"
            "Programmée aussi pour le(s)<BR>vendredi 26 janv. 2024</P>");
  THintWindow* hint = List()->hintWindow();
  EXPECT_EQ(hint->font().family(), "Tahoma");
  // Moving the pointer onto another row hides the hint.
  QTest::mouseMove(List()->viewport(), CellCentre(2, 0));
  EXPECT_FALSE(hint->isVisible()) << "the pointer left the cell";
  EXPECT_EQ(HintAt(CellCentre(2, 0)), "") << "no alarm, no hint";
  EXPECT_EQ(HintAt(CellCentre(1, 0)), "Travail") << "the bullet's hint is the legend";
}

// The agenda's file refuses the writes (a full disk): each operation says in
// French what was not saved, and the file, the panel and the day filter stay
// as they were.
TEST_F(CalendTasksTest, RefusedWritesAreToldInFrenchAndNothingChanges) {
  test::MessageLog messages;
  const std::vector<int> ids = AddTasks(kToday, 3);
  // The flush writes the three tasks to disk before FaultyDisk makes writes fail, so before
  // describes the file.
  agenda_.database.tableTacheAlarmeBis().DataManager()->FlushBuffers();  // saved before the disk fills
  const QStringList lines = PanelLines();
  // The id, day, done mark and text of every task on disk, compared after each refused operation.
  const auto summary = [this] {
    std::vector<std::tuple<int, app::DateValue, int, QString>> rows;
    for (const auto& [id, row] : agenda_.TasksOnDisk()) rows.emplace_back(id, row.quand, row.termine, row.texte);
    return rows;
  };
  const auto before = summary();
  ASSERT_EQ(before.size(), 3u);
  // The clipboard is filled directly so the paste operation has a task to paste.
  window_->taskClipboard() = {ids[0]};
  const auto purgeAll = [] {
    auto* dialog = qobject_cast<agenda::TFDlgPurge*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    dialog->statusButton(agenda::PurgeStatus::kAll)->click();
    dialog->btnValider()->click();
  };
  // Each pair holds the expected start of the error message and an operation that writes to the
  // agenda's file.
  const std::pair<QString, std::function<void()>> operations[] = {
      {"La marque de la tâche n'a pas été enregistrée", [&] { Click(Qt::LeftButton, CellCentre(1, 0)); }},
      {"Les tâches collées n'ont pas été enregistrées",
       [&] {
         RightClickBelowTheList();
         Choose(Command::kPaste);
       }},
      {"Le report de la tâche n'a pas été enregistré",
       [&] {
         Click(Qt::RightButton, CellCentre(2, 1));
         WhenPostponeDialogOpens(kToday + 1);
         Choose(Command::kPostponeTask);
       }},
      {"Le report des tâches n'a pas été enregistré",
       [&] {
         Click(Qt::RightButton, CellCentre(2, 1));
         WhenPostponeDialogOpens(kToday + 1);
         Choose(Command::kPostponeAllTasks);
       }},
      {"La purge des tâches n'a pas été enregistrée",
       [&] {
         QTimer::singleShot(0, purgeAll);
         FindCommandAction(window_->optionsMenu(), Command::kPurgeTasks)->trigger();
       }}};
  ombrel::test::FaultyDisk disk(agenda_.Folder().toStdString());
  for (const auto& [lost, operation] : operations) {
    // FailWrite(1) makes the next write fail; Struck confirms that a write was attempted and
    // refused, and Heal restores writes before the next operation.
    disk.FailWrite(1);
    operation();
    EXPECT_TRUE(disk.Struck()) << lost.toStdString();
    disk.Heal();
    ASSERT_FALSE(messages.Lines().isEmpty());
    // The logged line is the operation's text followed by the full-disk explanation; the "\\n"
    // here stands for a literal backslash and n in that line.
    EXPECT_EQ(messages.Lines().back(), "error\t" + lost +
                                           " : le disque est plein.\\nLibérez de la place sur le disque, puis "
                                           "recommencez.\\nLes données enregistrées auparavant sont intactes.");
    // For each of the five operations, the panel, the filter and the file must match their state
    // from before.
    EXPECT_EQ(PanelLines(), lines) << lost.toStdString();
    EXPECT_TRUE(agenda_.database.tableTache().Filtered()) << lost.toStdString();
    EXPECT_EQ(summary(), before) << lost.toStdString();
  }
}

}  // namespace
}  // namespace ombrel::mainwindow
