// The command dispatcher, the three menus and the controls bound to the
// commands, through the real window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "agenda/dlg_tache.h"
#include "app/clock.h"
#include "app/date_format.h"
#include "mainwindow/calend.h"
#include "mainwindow/calend_fixture.h"
#include "mainwindow/command_dispatcher.h"
#include "mainwindow/command_menus.h"
#include "mainwindow/day_panel.h"
#include "mainwindow/dlg_apropos.h"
#include "mainwindow/help_panel.h"
#include "mainwindow/left_panel.h"
#include "mainwindow/legend_panel.h"
#include "mainwindow/planning_grid.h"
#include "mainwindow/small_calendar.h"
#include "support/message_log.h"

namespace ombrel::mainwindow {
namespace {

using CalendCommandsTest = CalendFixture;

// The menu as the user reads it: one entry per item, "-" for a separator,
// a submenu's items indented under it.
QStringList Entries(const QMenu* menu, const QString& indent = {}) {
  QStringList entries;
  for (QAction* action : menu->actions()) {
    entries << indent + (action->isSeparator() ? QStringLiteral("-") : action->text());
    if (action->menu() != nullptr) entries << Entries(action->menu(), indent + QStringLiteral("  "));
  }
  return entries;
}

// Built alone, without a window: a bound action or button that has no handler only logs the
// information line, and a handler registered later serves both controls at once.
TEST(CommandDispatcherTest, RunsTheRegisteredHandlerAndTellsWhenThereIsNone) {
  test::MessageLog log;
  TCommandDispatcher dispatcher;
  int runs = 0;
  QAction action(QStringLiteral("Essai"));
  QPushButton button;
  // The same command is bound to a QAction and a QPushButton, so trigger() and click() must reach
  // one handler; the count of 2 below checks both paths.
  dispatcher.Bind(&action, Command::kPurgeTasks);
  dispatcher.Bind(&button, Command::kPurgeTasks);
  // CommandOf reads back, as an int, the command an action was bound to; the menu test below
  // requires it to be zero or more for every bound item.
  EXPECT_EQ(TCommandDispatcher::CommandOf(&action), static_cast<int>(Command::kPurgeTasks));

  action.trigger();
  // With no handler, the trigger logs exactly one information line, and it does not register
  // anything: Has stays false.
  EXPECT_EQ(log.Lines(), QStringList{"information\tCette fonction n'est pas encore disponible."});
  EXPECT_FALSE(dispatcher.Has(Command::kPurgeTasks));
  dispatcher.Register(Command::kPurgeTasks, [&runs] { runs += 1; });
  action.trigger();
  button.click();
  EXPECT_EQ(runs, 2);
  // A second Register for the same command replaces the handler instead of adding one: Run adds
  // 10, not 11, so runs goes from 2 to 12.
  dispatcher.Register(Command::kPurgeTasks, [&runs] { runs += 10; });
  dispatcher.Run(Command::kPurgeTasks);
  EXPECT_EQ(runs, 12) << "a later registration replaces the first";
  // Only the first trigger logged; runs that found a handler add no line.
  EXPECT_EQ(log.Lines().size(), 1);
}

// Entries flattens each menu into its visible text, separators and nesting, which is compared with
// the expected layout.
TEST_F(CalendCommandsTest, MenusAsTheUserSeesThem) {
  TFCalend window;
  EXPECT_EQ(Entries(window.optionsMenu()), (QStringList{"Préférences...",
                                                         "Fériés et vacances...",
                                                         "-",
                                                         "Impressions",
                                                         "  Calendrier",
                                                         "  Liste des tâches du mois",
                                                         "  -",
                                                         "  Exporter l'image du calendrier...",
                                                         "Données",
                                                         "  Exporter les tâches de l'année...",
                                                         "  Exporter les tâches du mois...",
                                                         "  -",
                                                         "  Exporter au format iCalendar...",
                                                         "  Importer un fichier iCalendar...",
                                                         "  -",
                                                         "  Purger les tâches ...",
                                                         "Sauvegardes",
                                                         "  Sauvegarder l'agenda...",
                                                         "  -",
                                                         "  Restaurer un agenda...",
                                                         "-",
                                                         "A propos de...",
                                                         "-",
                                                         "Arrêter l'application"}));
  // Held in a std::function so the lambda can call itself for submenus; separators are skipped
  // since they carry no icon.
  std::function<void(const QMenu*)> everyItemHasAPicture = [&](const QMenu* menu) {
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
      if (action->menu() != nullptr) everyItemHasAPicture(action->menu());
    }
  };
  everyItemHasAPicture(window.optionsMenu());
  EXPECT_EQ(Entries(window.taskMenu()),
            (QStringList{"Reporter la tâche au...", "Reporter toutes les tâches au...", "-", "Copier la tâche",
                         "Copier toutes les tâches", "-", "Coller"}));
  EXPECT_EQ(Entries(window.trayMenu()), (QStringList{"Ouvrir", "A propos de ...", "-", "Arrêter l'application"}));
  // The tray menu's default action is its first entry, "Ouvrir", shown in bold.
  EXPECT_EQ(window.trayMenu()->defaultAction()->text(), "Ouvrir");
  EXPECT_TRUE(window.trayMenu()->defaultAction()->font().bold());
  for (QMenu* menu : {window.optionsMenu(), window.trayMenu()}) {
    // Both the options menu and the tray menu carry their own kQuit item; the ASSERT stops before
    // the text of a null action would be read.
    ASSERT_NE(FindCommandAction(menu, Command::kQuit), nullptr);
    EXPECT_EQ(FindCommandAction(menu, Command::kQuit)->text(), "Arrêter l'application");
  }
}

// Every item of the three menus reaches its function: none is left to the
// dispatcher's "not yet available" information.
TEST_F(CalendCommandsTest, EveryMenuItemHasItsFunction) {
  TFCalend window;
  std::function<void(const QMenu*)> everyItemHasItsHandler = [&](const QMenu* menu) {
    for (QAction* action : menu->actions()) {
      // Submenus are checked by recursion; a submenu's own entry carries no command, so it is
      // skipped along with separators.
      if (action->menu() != nullptr) everyItemHasItsHandler(action->menu());
      if (action->isSeparator() || action->menu() != nullptr) continue;
      const int command = TCommandDispatcher::CommandOf(action);
      // A negative value means the action was never bound; ASSERT ends this pass of the lambda on
      // it.
      ASSERT_GE(command, 0) << action->text().toStdString();
      // Has is true only once a handler was registered; an item bound without one would fall back
      // to the information message.
      EXPECT_TRUE(window.commands()->Has(static_cast<Command>(command))) << action->text().toStdString();
    }
  };
  for (const QMenu* menu : {window.optionsMenu(), window.taskMenu(), window.trayMenu()}) everyItemHasItsHandler(menu);
}

TEST_F(CalendCommandsTest, AboutItemsOpenTheAboutBox) {
  TFCalend window;
  int opened = 0;
  for (QMenu* menu : {window.optionsMenu(), window.trayMenu()}) {
    // trigger() opens the modal box and blocks in its event loop, so the check is queued first on
    // a zero timer; inside that loop it counts a visible TFDlgApropos and accepts it so trigger()
    // can return. With no about box active nothing is counted.
    QTimer::singleShot(0, &window, [&opened] {
      auto* about = qobject_cast<TFDlgApropos*>(QApplication::activeModalWidget());
      if (about == nullptr) return;
      opened += about->isVisible() ? 1 : 0;
      about->accept();
    });
    FindCommandAction(menu, Command::kAbout)->trigger();
  }
  EXPECT_EQ(opened, 2);
}

// Every control reaches its command through the one dispatcher: a handler
// hung on it sees the buttons, the keys and the grid's double click.
TEST_F(CalendCommandsTest, ButtonsKeysAndTheGridRunTheirCommands) {
  TFCalend window;
  window.show();
  // The counting handlers stand in for the window's own, so the controls only count runs instead
  // of reducing, enlarging or hiding the window.
  std::map<Command, int> runs;
  for (Command command : {Command::kReduce, Command::kAgrandir, Command::kSwitchLayout, Command::kAddTask,
                          Command::kToggleHelp, Command::kToggleLegend, Command::kOpen})
    window.commands()->Register(command, [&runs, command] { runs[command] += 1; });

  // Expected counts: kReduce 2, from this button and Escape on the small calendar; kAddTask 5,
  // from the Ajouter button, Plus, Return and Enter on the grid, and the double click on cell (3,
  // 4).
  QTest::mouseClick(window.grid()->reduceButton(), Qt::LeftButton);
  QTest::keyClick(window.leftPanel()->calendar(), Qt::Key_Escape);
  QTest::mouseClick(window.grid()->agrandirButton(), Qt::LeftButton);
  // The month button runs kSwitchLayout.
  QTest::mouseClick(window.grid()->monthButton(), Qt::LeftButton);
  QTest::mouseClick(window.dayPanel()->btnAjouter(), Qt::LeftButton);
  for (Qt::Key key : {Qt::Key_Plus, Qt::Key_Return, Qt::Key_Enter}) QTest::keyClick(window.grid(), key);
  QTest::mouseDClick(window.grid(), Qt::LeftButton, {}, window.grid()->CellRect(3, 4).center());
  QTest::mouseClick(window.leftPanel()->btnAide(), Qt::LeftButton);
  QTest::mouseClick(window.leftPanel()->btnLegende(), Qt::LeftButton);
  FindCommandAction(window.trayMenu(), Command::kOpen)->trigger();
  EXPECT_EQ(runs, (std::map<Command, int>{{Command::kReduce, 2},
                                          {Command::kAgrandir, 1},
                                          {Command::kSwitchLayout, 1},
                                          {Command::kAddTask, 5},
                                          {Command::kToggleHelp, 1},
                                          {Command::kToggleLegend, 1},
                                          {Command::kOpen, 1}}));
  EXPECT_TRUE(window.isVisible()) << "the handlers hung on replaced the window's own";
}

TEST_F(CalendCommandsTest, OptionsButtonPopsTheMenuUpAtItsBottomLeftCorner) {
  TFCalend window;
  window.show();
  QToolButton* options = window.leftPanel()->btnOptions();
  // The click lands at (5, 5), on the button's body.
  QTest::mouseClick(options, Qt::LeftButton, {}, QPoint(5, 5));
  // The menu pops up asynchronously, so the test polls with WaitFor, up to 3 seconds.
  ASSERT_TRUE(WaitFor([&] { return window.optionsMenu()->isVisible(); }));
  // The menu's top-left corner is the button's bottom-left corner in global coordinates.
  EXPECT_EQ(window.optionsMenu()->pos(), options->mapToGlobal(QPoint(0, options->height())));
  window.optionsMenu()->close();
  EXPECT_EQ(options->menu(), window.optionsMenu()) << "its drop-down arrow shows the same menu";
}

TEST_F(CalendCommandsTest, DoubleClickOnADayCellOpensTheEditorForThatDay) {
  TFCalend window;
  window.show();
  // Cell rectangles depend on the final geometry, so the test waits for the window to be exposed
  // and processes pending events before reading CellRect.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QCoreApplication::processEvents();  // the grid's final layout
  TPlanningGrid* grid = window.grid();
  // Cells of row 3 whose tag is 0 are skipped; the first nonzero tag, used below as the day of the
  // month, gives the column.
  int column = 0;
  while (grid->CellTag(column, 3) == 0) ++column;
  // The day is rebuilt from the selected date's year and month and that tag; with 25 January 2024
  // selected and a tag of 15, it is 15 January 2024.
  const app::DateValue day = app::EncodeDate(app::YearOf(window.selectedDate()),
                                             app::MonthOf(window.selectedDate()), grid->CellTag(column, 3));
  QString caption;
  // Queued on the editor, which opens modally: it reads the caption while the editor is open and
  // rejects it so the double click returns.
  QTimer::singleShot(0, window.dlgTache(), [&window, &caption] {
    caption = window.dlgTache()->windowTitle();
    window.dlgTache()->reject();
  });
  // A double click as the window system delivers it: a click, then the second press as a double click.
  QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(column, 3).center());
  QTest::mouseDClick(grid, Qt::LeftButton, {}, grid->CellRect(column, 3).center());
  // The caption is the weekday and day text, a space, then the month and year text.
  EXPECT_EQ(caption, app::WeekdayDayText(day) + " " + app::MonthYearText(day)) << "the editor's caption is its day";
  // The double click also makes that day the selected date.
  EXPECT_EQ(window.selectedDate(), day);
}

}  // namespace
}  // namespace ombrel::mainwindow
