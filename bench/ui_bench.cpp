// Fill and paint of the month grid and refresh of the day panel (offscreen)
// on a Jours.edb of 100,000 tasks (about ten a day) read through the main
// window's cursors, against the same widgets on a Jours.edb with the same
// days (titles, holidays) whose TACHE is empty, in the same run. Prints both
// times and the ratio (aim: at most 3). Then the edit path on the large
// agenda: one task posted through the agenda's store and the grid and day
// panel refreshed, against the same refresh without the post (aim: at most 2).
#include <unistd.h>

#include <QApplication>
#include <QCalendarWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "agenda/agenda_database.h"
#include "agenda/cursor_agenda.h"
#include "agenda_file.h"
#include "app/legend.h"
#include "app/process_state.h"
#include "bench_timing.h"
#include "mainwindow/day_panel.h"
#include "mainwindow/planning_grid.h"

namespace {

using namespace ombrel;

constexpr int kTasks = 100000;
constexpr int kRounds = 15;

using Days = std::vector<std::pair<app::DateValue, agenda::DayRecord>>;

// The days of the large agenda: a title each, a holiday every seventh day.
Days DaysFrom(app::DateValue first) {
  Days days;
  for (int d = 0; d < kTasks / 10; ++d)
    days.push_back({first + d, {QStringLiteral("Saint du jour"), d % 7 == 0 ? 1 : 0}});
  return days;
}

void WriteLargeAgenda(const std::string& path, app::DateValue first) {
  std::vector<agenda::TaskRow> tasks;
  for (int n = 0; n < kTasks; ++n) {
    const app::DateValue day = first + n / 10;
    tasks.push_back({0, day, (480 + 50 * (n % 10)) / 1440.0, QStringLiteral("Tâche numéro %1").arg(n),
                     app::kLegendColours[n % 20], n % 3 == 0 ? 10 : -1, n % 4 == 0 ? 1 : 0, 0});
  }
  bench::WriteAgendaFile(path, DaysFrom(first), tasks);
}

// The main window's database and cursors on the Jours.edb at path.
void OpenAgenda(agenda::AgendaDatabase& database, const std::string& path) {
  database.DataBase().SetDatabaseFileName(path);
  database.DataBase().Open();
  database.OpenTables();
}

// The grid filled and drawn, the day panel refreshed, for the day shown.
void ShowDay(mainwindow::TPlanningGrid& grid, mainwindow::TDayPanel& panel, app::DateValue selected) {
  grid.Layout();
  grid.Fill();
  grid.grab();
  panel.Refresh(selected);
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct MonthTimes {
  double first = 0;   // the first month after opening: reads the whole of TACHE once
  double median = 0;  // the months after it
};

// Milliseconds of one month shown: fill, paint, day panel refresh, the agenda
// read through the cursors of an open Jours.edb at path.
MonthTimes MonthMs(const std::string& path, app::DateValue month) {
  agenda::AgendaDatabase database;
  OpenAgenda(database, path);
  agenda::CursorAgenda agenda(database);
  app::DateValue selected = month;
  QCalendarWidget calendar;
  mainwindow::TPlanningGrid grid(agenda, selected, calendar);
  mainwindow::TDayPanel panel(agenda);
  grid.resize(1600, 1000);
  panel.resize(220, 600);
  panel.ApplyTheme(app::CurrentSettings());
  std::vector<double> times;
  for (int round = 0; round < kRounds; ++round) {
    selected = month + round * 31;
    calendar.setSelectedDate(app::QDateOf(selected));
    const auto start = std::chrono::steady_clock::now();
    ShowDay(grid, panel, selected);
    times.push_back(MillisecondsSince(start));
  }
  return {times.front(), bench::Median(times)};
}

// Milliseconds of one edit as the task editor makes it (a task of the day
// shown posted through the agenda's store, which writes it to the file),
// then the grid and the day panel refreshed, on the Jours.edb at path; with
// post false, the same refresh without the edit. Median of the rounds.
double EditMs(const std::string& path, app::DateValue day, bool post) {
  agenda::AgendaDatabase database;
  OpenAgenda(database, path);
  agenda::CursorAgenda agenda(database);
  app::DateValue selected = day;
  QCalendarWidget calendar;
  calendar.setSelectedDate(app::QDateOf(selected));
  mainwindow::TPlanningGrid grid(agenda, selected, calendar);
  mainwindow::TDayPanel panel(agenda);
  grid.resize(1600, 1000);
  panel.resize(220, 600);
  panel.ApplyTheme(app::CurrentSettings());
  grid.Layout();
  grid.Fill();
  panel.Refresh(selected);
  agenda::TaskRow task = agenda.TasksOf(day).at(0);
  std::vector<double> times;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    if (post) {
      task.texte = QStringLiteral("Tâche modifiée %1").arg(round);
      task.termine = round % 2;
      agenda.UpdateTask(task);
    }
    ShowDay(grid, panel, selected);
    times.push_back(MillisecondsSince(start));
  }
  return bench::Median(times);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  app::CurrentSettings() = app::DefaultSettings(QStringLiteral("/nulle/part/"));
  app::CurrentSettings().modeTransparenceCases = 3;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("ombrel_ui_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string emptyPath = (folder / "Vide.edb").string();
  const std::string largePath = (folder / "Jours.edb").string();
  const app::DateValue first = app::EncodeDate(2000, 1, 1);
  bench::WriteAgendaFile(emptyPath, DaysFrom(first), {});
  WriteLargeAgenda(largePath, first);
  const app::DateValue month = app::EncodeDate(2010, 3, 15);
  MonthMs(emptyPath, month);  // warm up fonts and caches
  const MonthTimes empty = MonthMs(emptyPath, month);
  const MonthTimes large = MonthMs(largePath, month);
  std::printf("month grid + day panel, empty TACHE:          %8.2f ms (first month %.2f ms)\n", empty.median,
              empty.first);
  std::printf("month grid + day panel, %d tasks in TACHE: %8.2f ms (first month %.2f ms)\n", kTasks,
              large.median, large.first);
  std::printf("ratio: %.2f (target <= 3); first months: %.2f\n", large.median / empty.median,
              large.first / empty.first);
  const double refresh = EditMs(largePath, month, false);
  const double edit = EditMs(largePath, month, true);
  std::printf(
      "edit path, %d tasks: post + refresh %8.2f ms, refresh alone %8.2f ms, ratio %.2f (target <= 2)\n",
      kTasks, edit, refresh, edit / refresh);
  std::filesystem::remove_all(folder);
  return 0;
}
