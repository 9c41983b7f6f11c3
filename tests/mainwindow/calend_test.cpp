/*
 * Exercises the main calendar window TFCalend on the fixture's registry, autostart folder, clock
 * and message log. Construction reads the settings, registers the autorun entry, saves the
 * settings and starts the alarm and clock timers. After that, the tray menu, the instance channel,
 * session end and clock ticks drive hiding, showing and closing. Several tests read the registry's
 * write counter to prove that a path saves nothing. An agenda can be passed in as a MemoryAgenda,
 * whose tasks and days then appear in the grid, the day panel and the tray hint.
 */
#include "mainwindow/calend.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSplitter>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <functional>

#include "agenda/dlg_feries.h"
#include "agenda/dlg_tache.h"
#include "agenda/memory_agenda.h"
#include "app/clock.h"
#include "app/date_format.h"
#include "app/process_state.h"
#include "app/program_identity.h"
#include "mainwindow/calend_fixture.h"
#include "mainwindow/command_dispatcher.h"
#include "mainwindow/command_menus.h"
#include "mainwindow/day_panel.h"
#include "mainwindow/html_label.h"
#include "mainwindow/left_panel.h"
#include "mainwindow/planning_grid.h"
#include "mainwindow/shadow_label.h"
#include "mainwindow/small_calendar.h"
#include "mainwindow/task_list.h"
#include "platform/autostart.h"
#include "platform/memory_registry.h"
#include "platform/qt/instance_channel.h"
#include "support/message_log.h"
#include "support/qt_print_to.h"
#include "support/temp_dir.h"

namespace ombrel::mainwindow {
namespace {

// One tick of the window's clock timer, as the timer gives it, without
// waiting for it.
void Tick(TFCalend& window) {
  // invokeMethod with a DirectConnection emits timeout synchronously, so every slot of the tick
  // has run when Tick returns; an ASSERT here only leaves this helper, and the calling test goes
  // on.
  ASSERT_TRUE(QMetaObject::invokeMethod(window.timerHorloge(), "timeout", Qt::DirectConnection));
}

using CalendTest = CalendFixture;

// With no stored settings the window is frameless, covers the primary screen's size from the
// origin, selects the clock's date and runs the alarm every 30 s, the clock every second and a
// 220-pixel left panel.
TEST_F(CalendTest, CreationLoadsSettingsRegistersAutorunOnceAndStartsTheTimers) {
  TFCalend window;
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(window.windowTitle(), "Calendrier Ombrel");
  EXPECT_EQ(window.normalBounds(), QRect(QPoint(0, 0), QGuiApplication::primaryScreen()->geometry().size()));
  EXPECT_EQ(window.selectedDate(), app::EncodeDate(2024, 1, 25));
  EXPECT_EQ(window.lastCheckDate(), app::EncodeDate(2024, 1, 25));
  EXPECT_TRUE(window.firstTick());
  EXPECT_FALSE(window.closing());
  EXPECT_TRUE(window.timerAlarme()->isActive());
  EXPECT_EQ(window.timerAlarme()->interval(), 30000);
  EXPECT_TRUE(window.timerHorloge()->isActive());
  EXPECT_EQ(window.timerHorloge()->interval(), 1000);
  EXPECT_EQ(window.trayIcon()->toolTip(), "Ombrel Agenda");
  EXPECT_EQ(window.splitter()->sizes().value(0), 220);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // The autorun entry starts empty, so construction writes the program path; the width then found
  // in the registry shows the settings were saved after autorun was registered.
  EXPECT_EQ(platform::Autostart(autostartFolder_).Read("OmbrelDesk"), "/opt/ombrel/OmbrelDesk");
  EXPECT_EQ(registry_->ReadDword(kSettingsKey, "Largeur panneau de gauche"), 220u) << "settings saved after autorun";
  // The window registers on the instance channel under its class name, which is the name a show
  // request is posted to.
  EXPECT_TRUE(platform::InstanceChannel::Find("TFCalend"));
}

// An autorun value that already exists is kept even when it points elsewhere, and the settings
// save that follows a fresh registration does not run either.
TEST_F(CalendTest, PresentAutorunValueIsNeverRewrittenAndNothingIsSaved) {
  platform::Autostart(autostartFolder_).Write("OmbrelDesk", "/ailleurs/autre programme");
  const int writesBefore = registry_->writeCount(kSettingsKey);
  TFCalend window;
  EXPECT_EQ(platform::Autostart(autostartFolder_).Read("OmbrelDesk"), "/ailleurs/autre programme");
  EXPECT_EQ(registry_->writeCount(kSettingsKey), writesBefore);
}

TEST_F(CalendTest, AutorunOptionOffRegistersNothing) {
  // With the option stored as 0, no autorun entry is written and the settings are not saved.
  registry_->Write(kSettingsKey, "Lancer au demarrage", platform::RegistryValue::Dword(0));
  const int writesBefore = registry_->writeCount(kSettingsKey);
  TFCalend window;
  EXPECT_EQ(platform::Autostart(autostartFolder_).Read("OmbrelDesk"), "");
  EXPECT_EQ(registry_->writeCount(kSettingsKey), writesBefore);
}

TEST_F(CalendTest, StoredPositionGivesTheNormalBoundsAndTheLeftPanelWidth) {
  // The stored edges are coordinates, not sizes: left 10 to right 910 gives a width of 900, and
  // top 20 to bottom 720 gives a height of 700.
  for (auto [name, value] :
       std::initializer_list<std::pair<const char*, int>>{{"Position fenetre gauche", 10},
                                                          {"Position fenetre haut", 20},
                                                          {"Position fenetre droite", 910},
                                                          {"Position fenetre bas", 720},
                                                          {"Largeur panneau de gauche", 300}}) {
    registry_->Write(kSettingsKey, name, platform::RegistryValue::Dword(static_cast<uint32_t>(value)));
  }
  TFCalend window;
  EXPECT_EQ(window.normalBounds(), QRect(10, 20, 900, 700));
  EXPECT_EQ(window.splitter()->sizes().value(0), 300);
}

TEST_F(CalendTest, ErrorInACreationStepIsShownAndTheTimersStartAnyway) {
  test::MessageLog log;
  QFile plain(QString::fromStdString(dir_.file("plain")));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  // The user autostart is rooted below a regular file, so its folder cannot be created and writing
  // the autorun value fails.
  app::SetUserAutostart(std::make_unique<platform::Autostart>(dir_.file("plain/autostart")));
  TFCalend window;
  // The failure becomes exactly one error line naming the value and the Run key; construction
  // still finishes, starts both timers and restores the cursor.
  ASSERT_EQ(log.Lines().size(), 1);
  EXPECT_TRUE(log.Lines()[0].startsWith("error\tImpossible d'écrire la valeur \"OmbrelDesk\""));
  EXPECT_TRUE(log.Lines()[0].contains("Software\\Microsoft\\Windows\\CurrentVersion\\Run"));
  EXPECT_TRUE(window.timerAlarme()->isActive());
  EXPECT_TRUE(window.timerHorloge()->isActive());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(registry_->Read(kSettingsKey, "Bureau")) << "SaveSettings after the failed step is skipped";
}

TEST_F(CalendTest, ShowRequestBringsAWindowInTheTrayBack) {
  TFCalend window;
  window.show();
  // Reducing hides the window into the tray and stops the clock timer.
  window.Reduire();
  ASSERT_TRUE(WaitFor([&] { return window.isHidden(); }));
  EXPECT_FALSE(window.timerHorloge()->isActive());
  // The posted request is handled asynchronously, hence the wait; the window comes back at its
  // normal bounds, not minimised, with the clock running again.
  ASSERT_TRUE(platform::InstanceChannel::Post("TFCalend", app::kShowRequestMessage));
  ASSERT_TRUE(WaitFor([&] { return window.isVisible(); }));
  EXPECT_EQ(window.geometry(), window.normalBounds());
  EXPECT_TRUE(window.timerHorloge()->isActive());
  EXPECT_FALSE(window.isMinimized());
}

TEST_F(CalendTest, FirstClockTickReducesWhenTheWindowIsNotToBeShownAtStart) {
  registry_->Write(kSettingsKey, "Montrer au demarrage", platform::RegistryValue::Dword(0));
  auto agenda = std::make_unique<agenda::MemoryAgenda>();
  // A single task dated today, so the hint counts one.
  agenda->AddTask({0, app::Clock::TodayValue(), 0, QStringLiteral("Seule"), 0, -1, 0, 0});
  TFCalend window(std::move(agenda));
  window.show();
  EXPECT_TRUE(window.firstTick());
  // The window is shown, yet the first tick hides it because Montrer au demarrage is 0, and it
  // clears firstTick.
  Tick(window);
  ASSERT_TRUE(WaitFor([&] { return window.isHidden(); }));
  EXPECT_FALSE(window.firstTick());
  // The hint joins the name, the long date and the task count with \n\r separators, using the
  // singular form for one task.
  EXPECT_EQ(window.trayIcon()->toolTip(), "Ombrel Agenda\n\rjeudi 25 janvier 2024\n\r1 tâche");
  // Ouvrir brings the window back, and the second tick must leave it visible.
  window.Ouvrir();
  Tick(window);
  EXPECT_TRUE(window.isVisible()) << "only the first tick reduces";
}

TEST_F(CalendTest, TrayMenuAndQuitQuestion) {
  test::MessageLog log;
  TFCalend window;
  window.show();
  QStringList texts;
  // Separators become a dash so the whole menu compares as one list.
  for (QAction* action : window.trayMenu()->actions())
    texts << (action->isSeparator() ? "-" : action->text());
  EXPECT_EQ(texts, (QStringList{"Ouvrir", "A propos de ...", "-", "Arrêter l'application"}));
  EXPECT_EQ(window.trayMenu()->defaultAction()->text(), "Ouvrir");
  EXPECT_TRUE(window.trayMenu()->defaultAction()->font().bold());

  QSignalSpy end(&window, &TFCalend::applicationEnd);
  // Index 3 is the quit action, after Ouvrir, A propos and the separator.
  window.trayMenu()->actions().at(3)->trigger();
  // The question is logged as one warning line, with the line break kept as a backslash followed
  // by n.
  EXPECT_EQ(log.Lines(),
            (QStringList{"warning\tVous ne serez plus averti(e) en cas d'alerte.\\nSouhaitez-vous "
                         "quitter l'application ?"}));
  EXPECT_EQ(end.count(), 1) << "the default answer Yes closes the window";
  EXPECT_FALSE(window.isVisible());
  // Closing also stops the alarm timer, so no alert fires after quitting.
  EXPECT_FALSE(window.timerAlarme()->isActive());
}

TEST_F(CalendTest, SessionEndStopsTheTimersAndWritesNoSettings) {
  TFCalend window;
  window.show();
  // This is the write count over all keys, so a setting saved under any key would show.
  const int writes = registry_->writeCount();
  QSignalSpy end(&window, &TFCalend::applicationEnd);
  // OnSessionEnd marks the window as closing, stops both timers and emits applicationEnd once, all
  // without saving.
  window.OnSessionEnd();
  EXPECT_TRUE(window.closing());
  EXPECT_FALSE(window.timerAlarme()->isActive());
  EXPECT_FALSE(window.timerHorloge()->isActive());
  EXPECT_EQ(end.count(), 1);
  window.Reduire();
  QCoreApplication::processEvents();  // runs the reduce handler that minimising queues
  EXPECT_TRUE(window.isVisible()) << "the reduce handler does nothing while closing";
  EXPECT_EQ(registry_->writeCount(), writes);
}

TEST_F(CalendTest, ShownWindowFillsTheGridAndTheDayPanelOfToday) {
  auto agenda = std::make_unique<agenda::MemoryAgenda>();
  const app::DateValue today = app::EncodeDate(2024, 1, 25);
  // Three tasks on the fixture's date fill three rows of the day panel.
  for (const char* text : {"un", "deux", "trois"})
    agenda->AddTask({0, today, 0, QString::fromUtf8(text), 0, -1, 0, 0});
  TFCalend window(std::move(agenda));
  window.show();
  EXPECT_EQ(window.grid()->monthButton()->text(), "Janvier 2024");
  EXPECT_EQ(window.dayPanel()->sgJour()->rowCount(), 3);
  // The rows need not follow insertion order: row 2 of the three holds the second task.
  EXPECT_EQ(window.dayPanel()->sgJour()->CellText(2, 0), "deux");
  EXPECT_EQ(window.leftPanel()->calendar()->selectedDate(), QDate(2024, 1, 25));
  // The small calendar ends at the last day of 2030 and starts weeks on Monday; RefreshDayPanel
  // reapplies the Sunday setting once it is changed.
  EXPECT_EQ(window.leftPanel()->calendar()->maximumDate(), QDate(2030, 12, 31));
  EXPECT_EQ(window.leftPanel()->calendar()->firstDayOfWeek(), Qt::Monday);
  app::CurrentSettings().semaineCommenceDimanche = true;
  window.RefreshDayPanel();
  EXPECT_EQ(window.leftPanel()->calendar()->firstDayOfWeek(), Qt::Sunday);

  window.Reduire();
  ASSERT_TRUE(WaitFor([&] { return window.isHidden(); }));
  // A count above one takes the plural form.
  EXPECT_EQ(window.trayIcon()->toolTip(), "Ombrel Agenda\n\rjeudi 25 janvier 2024\n\r3 tâches");
}

TEST_F(CalendTest, HolidaysDialogIsFollowedByTheGridAndTheDayPanel) {
  auto agenda = std::make_unique<agenda::MemoryAgenda>();
  agenda::MemoryAgenda* store = agenda.get();
  const app::DateValue today = app::Clock::TodayValue();
  // The day's name starts as Avant, so reading Après later proves a refill happened after the
  // dialog.
  store->SetDay(today, {QStringLiteral("Avant"), 0});
  TFCalend window(std::move(agenda));
  window.show();
  QApplication::processEvents();  // the window's own activation refills first
  bool opened = false;
  // The holidays dialog runs modally inside trigger, so the edit and the close are queued
  // beforehand and run from the dialog's event loop; trigger returns only once the dialog is
  // closed.
  QTimer::singleShot(0, &window, [&] {
    auto* dialog = qobject_cast<agenda::TFDlgFeries*>(QApplication::activeModalWidget());
    opened = dialog != nullptr;
    store->UpdateDays({{today, {QStringLiteral("Après"), 1}}});  // as an edit in the dialog would
    if (dialog != nullptr) dialog->btnFermer()->click();
  });
  FindCommandAction(window.optionsMenu(), Command::kHolidays)->trigger();
  EXPECT_TRUE(opened);
  EXPECT_EQ(window.dayPanel()->labelJourEphem()->text(), "Après");
  bool shownInGrid = false;
  // Rows 0 and 1 hold the title and the weekday names, so the week rows are 2 to 7; a cell counts
  // when its tag is today's day of the month and its text shows the new name.
  for (int row = 2; row < 8; ++row)
    for (int column = 0; column < 7; ++column)
      shownInGrid |= window.grid()->CellTag(column, row) == app::DayOf(today) &&
                     window.grid()->CellText(column, row).contains(QStringLiteral("Après"));
  EXPECT_TRUE(shownInGrid);
}

TEST_F(CalendTest, GridClicksAndCalendarMonthsMoveTheSelectedDate) {
  TFCalend window;
  window.show();
  TPlanningGrid* grid = window.grid();
  TSmallCalendar* calendar = window.leftPanel()->calendar();
  int column = 0, row = 2;
  while (grid->CellTag(column, row) != 1) ++column;
  QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(column, row).center());
  const app::DateValue first = app::EncodeDate(2024, 1, 1);
  EXPECT_EQ(window.selectedDate(), first);
  EXPECT_EQ(calendar->selectedDate(), QDate(2024, 1, 1));
  EXPECT_EQ(window.dayPanel()->labelJourDate()->text(), "1");

  QSignalSpy add(&window, &TFCalend::addTaskRequested);
  // The editor opens modally on a double click, so its rejection is queued first; addTaskRequested
  // still carries the date as a double.
  QTimer::singleShot(0, window.dlgTache(), [&window] { window.dlgTache()->reject(); });  // the editor opens
  QTest::mouseDClick(grid, Qt::LeftButton, {}, grid->CellRect(column, row).center());
  ASSERT_EQ(add.count(), 1);
  EXPECT_EQ(add.at(0).at(0).toDouble(), first);

  // Moving the small calendar to the next month moves the selection to the first of that month and
  // changes the grid's title with it.
  calendar->showNextMonth();
  EXPECT_EQ(window.selectedDate(), app::EncodeDate(2024, 2, 1)) << "showing another month moves the date";
  EXPECT_EQ(grid->monthButton()->text(), "Février 2024");
}

TEST_F(CalendTest, ClockTickShowsTheTimeAndKeepsTheGridOnTheCalendarsMonth) {
  TFCalend window;  // not shown: no drawing takes the calendar's date before the tick
  TSmallCalendar* calendar = window.leftPanel()->calendar();
  // Blocking signals changes the calendar's date without telling the window, so only the tick can
  // carry the date over.
  calendar->blockSignals(true);
  calendar->setSelectedDate(QDate(2012, 3, 5));
  calendar->blockSignals(false);
  // Setting now_ changes what the fixture's clock reports.
  now_ = QDateTime(QDate(2024, 1, 25), QTime(14, 7, 9));
  Tick(window);
  // Hours and minutes are written at size 8 and the seconds at size 7, aligned right.
  EXPECT_EQ(
      window.dayPanel()->clockLabel()->markup(),
      R"(<P align="right"><FONT size="8" face="Tahoma">14:07</FONT><FONT size="7" face="Tahoma">:09</FONT></P>)");
  // After the tick, the selection, the grid's month and the day name follow the calendar's 5 March
  // 2012, not the clock's date.
  EXPECT_EQ(window.selectedDate(), app::EncodeDate(2012, 3, 5));
  EXPECT_EQ(window.grid()->monthButton()->text(), "Mars 2012");
  EXPECT_EQ(window.dayPanel()->labelJourNom()->text(), "Lundi 5");
}

}  // namespace
}  // namespace ombrel::mainwindow
