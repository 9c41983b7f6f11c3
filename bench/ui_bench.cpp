// Fill and paint of the month grid and refresh of the day panel (offscreen)
// on an in-memory agenda of 100,000 tasks (about ten a day), against the same
// widgets on an empty agenda, in the same run. Prints both times and the
// ratio (aim: at most 3).
#include <QApplication>
#include <QCalendarWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "agenda/memory_agenda.h"
#include "app/legend.h"
#include "app/process_state.h"
#include "mainwindow/day_panel.h"
#include "mainwindow/planning_grid.h"

namespace {

using namespace ombrel;

constexpr int kTasks = 100000;
constexpr int kRounds = 15;

agenda::MemoryAgenda LargeAgenda(app::DateValue first) {
  agenda::MemoryAgenda agenda;
  for (int n = 0; n < kTasks; ++n) {
    const app::DateValue day = first + n / 10;
    if (n % 10 == 0) agenda.SetDay(day, {QStringLiteral("Saint du jour"), n % 70 == 0 ? 1 : 0});
    agenda.AddTask({0, day, (480 + 50 * (n % 10)) / 1440.0, QStringLiteral("Tâche numéro %1").arg(n),
                    app::kLegendColours[n % 20], n % 3 == 0 ? 10 : -1, n % 4 == 0 ? 1 : 0, 0});
  }
  return agenda;
}

// Median milliseconds of one month shown: fill, paint, day panel refresh.
double MonthMs(agenda::AgendaReader& agenda, app::DateValue month) {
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
    grid.Layout();
    grid.Fill();
    grid.grab();
    panel.Refresh(selected);
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  app::CurrentSettings() = app::DefaultSettings(QStringLiteral("/nulle/part/"));
  app::CurrentSettings().modeTransparenceCases = 3;
  const app::DateValue first = app::EncodeDate(2000, 1, 1);
  agenda::MemoryAgenda empty;
  agenda::MemoryAgenda large = LargeAgenda(first);
  const app::DateValue month = app::EncodeDate(2010, 3, 15);
  MonthMs(empty, month);  // warm up fonts and caches
  const double emptyMs = MonthMs(empty, month);
  const double largeMs = MonthMs(large, month);
  std::printf("month grid + day panel, empty agenda:     %8.2f ms\n", emptyMs);
  std::printf("month grid + day panel, %d tasks: %8.2f ms\n", kTasks, largeMs);
  std::printf("ratio: %.2f (target <= 3)\n", largeMs / emptyMs);
  return 0;
}
