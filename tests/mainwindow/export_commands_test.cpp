// Printing, exports and backups run from the Options menu of the real
// window, with the file dialogs, the printers and the desktop's open action
// replaced.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QPrinter>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>

#include "agenda/memory_agenda.h"
#include "app/printers.h"
#include "app/process_state.h"
#include "app/scripted_file_dialogs.h"
#include "mainwindow/calend.h"
#include "mainwindow/calend_fixture.h"
#include "mainwindow/command_menus.h"
#include "mainwindow/planning_grid.h"
#include "platform/qt/folders.h"
#include "platform/recording_shell.h"
#include "support/message_log.h"
#include "support/qt_files.h"
#include "support/qt_print_to.h"

namespace ombrel::mainwindow {
namespace {

using ombrel::test::Slurp;

class NoPrinter : public app::Printers {
 public:
  // No default printer, so the print commands take their no-printer path; the task-list print then
  // writes a PDF in the documents folder.
  std::unique_ptr<QPrinter> DefaultPrinter() override { return nullptr; }
};

class ExportCommandsTest : public CalendFixture {
 protected:
  void SetUp() override {
    CalendFixture::SetUp();
    // Green left panel and blue grid, so one pixel of the picture tells which of the two was
    // captured.
    WriteNumber("Liste couleur D", 0x0000FF00);       // the left panel: green
    WriteNumber("Couleur arrière-plan", 0x00FF0000);  // the grid: blue
    auto dialogs = std::make_unique<app::ScriptedFileDialogs>();
    // Raw pointers are kept before ownership moves into the process state, so tests can script
    // answers and read what was opened.
    dialogs_ = dialogs.get();
    app::SetUserFileDialogs(std::move(dialogs));
    auto shell = std::make_unique<platform::RecordingShell>();
    shell_ = shell.get();
    app::SetUserShell(std::move(shell));
    app::SetUserPrinters(std::make_unique<NoPrinter>());
    // The answered paths are written in this folder, so it must exist first.
    QDir().mkpath(documents_);
  }

  // Triggers the command's action from the Options menu, as a click on the menu would; a failed
  // ASSERT here returns from Run only, and the test goes on.
  void Run(TFCalend& window, Command command) {
    QAction* action = FindCommandAction(window.optionsMenu(), command);
    ASSERT_NE(action, nullptr);
    action->trigger();
  }

  std::unique_ptr<agenda::MemoryAgenda> AgendaWithATask() {
    auto agenda = std::make_unique<agenda::MemoryAgenda>();
    // One task at time 0 with colour 0, enough to give each export a line.
    agenda->AddTask({0, app::EncodeDate(2024, 1, 25), 0, QStringLiteral("Réunion"), 0, -1, 0, 0});
    return agenda;
  }

  test::MessageLog messages_;
  app::ScriptedFileDialogs* dialogs_ = nullptr;
  platform::RecordingShell* shell_ = nullptr;
  QString documents_ = platform::Folders::User().Documents();
  // The whole primary screen placed at the origin; the picture and the window's geometry are
  // compared with it.
  QRect screen_{QPoint(0, 0), QGuiApplication::primaryScreen()->geometry().size()};
};

// The picture is the grid alone on the whole screen, without the window's
// buttons; the window gets its layout and buttons back.
TEST_F(ExportCommandsTest, ThePictureOfTheCalendarIsTheGridAloneOnTheWholeScreen) {
  TFCalend window;
  window.show();
  const QString path = documents_ + "/calendrier.bmp";
  // The answer is queued before the command, which takes it when it asks for a file name.
  dialogs_->Answer(path);
  Run(window, Command::kExportCalendarImage);

  const QImage picture(path);
  ASSERT_EQ(picture.size(), screen_.size());
  const QColor blue(0, 0, 255);
  // At x = 60 the left panel would be, so blue there means the picture holds the grid alone.
  EXPECT_EQ(picture.pixelColor(60, screen_.height() / 2), blue) << "no left panel";
  // The button's centre in window coordinates; blue there means the button was hidden while the
  // picture was taken.
  const QRect agrandir = window.grid()->agrandirButton()->geometry().translated(window.grid()->mapTo(&window, QPoint()));
  EXPECT_EQ(picture.pixelColor(agrandir.center()), blue) << "no Agrandir button";
  // After the capture the normal layout and both buttons come back, while the window keeps the
  // whole screen.
  EXPECT_FALSE(window.fullScreenLayout());
  EXPECT_TRUE(window.grid()->agrandirButton()->isVisible());
  EXPECT_TRUE(window.grid()->reduceButton()->isVisible());
  EXPECT_EQ(window.geometry(), screen_);
}

TEST_F(ExportCommandsTest, CalendrierWritesTheMonthPdfOnTheDesktopAndOpensIt) {
  TFCalend window;
  window.show();
  Run(window, Command::kPrintCalendar);
  // The file name carries the month of the window's selected date.
  const QString pdf = platform::Folders::User().Desktop() + "/Calendrier Ombrel - Janvier 2024.pdf";
  EXPECT_TRUE(Slurp(pdf).startsWith("%PDF-"));
  // The shell is asked to open the PDF path just as written.
  EXPECT_EQ(shell_->opened(), std::vector<std::string>{pdf.toStdString()});
  EXPECT_FALSE(window.fullScreenLayout());
}

TEST_F(ExportCommandsTest, TaskExportsAndTheListFollowTheSelectedDateAndLeaveIt) {
  TFCalend window(AgendaWithATask());
  window.show();
  // Kept to check that the three commands leave the selection where it was.
  const app::DateValue selected = window.selectedDate();
  dialogs_->Answer(documents_ + "/mois.txt");
  Run(window, Command::kExportMonthTasks);
  dialogs_->Answer(documents_ + "/annee.csv");
  Run(window, Command::kExportYearTasks);
  Run(window, Command::kPrintMonthTasks);  // no printer: a PDF in the documents instead
  // The text export is in a single-byte encoding, not UTF-8, with CR LF line ends and a bullet
  // byte before each task.
  EXPECT_EQ(Slurp(documents_ + "/mois.txt"),
            "MOIS DE JANVIER 2024\r\n\r\n\r\nJEUDI 25\r\n \x95 R\xE9union\r\n---\r\n");
  // Each CSV field is quoted: the date as dd/mm/yyyy, four empty fields, then the task text.
  EXPECT_TRUE(Slurp(documents_ + "/annee.csv").endsWith("\"25/01/2024\",\"\",\"\",\"\",\"\",\"R\xE9union\"\r\n"));
  EXPECT_TRUE(Slurp(documents_ + "/Liste des tâches - Janvier 2024.pdf").startsWith("%PDF-"));
  EXPECT_EQ(window.selectedDate(), selected);
}

// Saving holds the database closed with the alarm timer stopped, and runs
// the bootstrap again, which starts the timer again.
TEST_F(ExportCommandsTest, SavingClosesTheDatabaseAndRunsTheBootstrapAgain) {
  QStringList steps;
  TFCalend* shown = nullptr;
  TFCalend::DatabaseSteps database;
  // Records whether the alarm timer was still running when the database was closed.
  database.close = [&] { steps << (shown != nullptr && shown->timerAlarme()->isActive() ? "close, timer on" : "close"); };
  database.bootstrap = [&] { steps << "bootstrap"; };
  // The agenda file that saving copies to the chosen path.
  test::Spit(app::DataFolder() + "Jours.edb", "agenda bytes");
  TFCalend window(std::make_unique<agenda::MemoryAgenda>(), database);
  window.show();
  shown = &window;
  // Drops the steps taken while the window was starting.
  steps.clear();
  dialogs_->Answer(documents_ + "/copie.edb");
  Run(window, Command::kSaveAgenda);
  // The database is closed with the timer stopped, then the bootstrap runs once.
  EXPECT_EQ(steps, (QStringList{"close", "bootstrap"}));
  EXPECT_TRUE(window.timerAlarme()->isActive());
  EXPECT_EQ(Slurp(documents_ + "/copie.edb"), "agenda bytes");
  // Reset so that any later call of the close step does not read the window through this pointer
  // once it is destroyed.
  shown = nullptr;
}

}  // namespace
}  // namespace ombrel::mainwindow
