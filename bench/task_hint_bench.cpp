// The hint of a task of a daily series of 5,000 occurrences (its alarm line
// and the series' later days) on a Jours.edb of 100,000 tasks, read through
// the main window's cursors, against the refresh of the day panel (offscreen)
// on the same file, in the same run. Prints both medians and the ratio (aim:
// at most 2, so that the hint never lags the pointer), for a task at the
// start, in the middle and near the end of the series, and for the first
// hint after a change of TACHE against the refresh that follows that change.
// For comparison it also times the walk the hint would make through
// tableTache's series filter.
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include "agenda/agenda_database.h"
#include "agenda/cursor_agenda.h"
#include "agenda/task_hint.h"
#include "agenda/task_operations.h"
#include "agenda_file.h"
#include "bench_timing.h"
#include "app/legend.h"
#include "app/process_state.h"
#include "mainwindow/day_panel.h"

namespace {

using namespace ombrel;

constexpr int kTasks = 100000;
constexpr int kSeries = 5000;
constexpr int kRounds = 41;
const app::DateValue kFirst = app::EncodeDate(2000, 1, 1);

// Ids 1 .. kSeries: the daily series (12:00, ten minutes' alarm); then ten
// tasks a day from kFirst on.
void WriteAgenda(const std::string& path) {
  std::vector<agenda::TaskRow> tasks;
  for (int n = 0; n < kSeries; ++n)
    tasks.push_back({0, kFirst + n, 0.5, QStringLiteral("Relevé quotidien"), app::kLegendColours[3], 10, 0, 1});
  for (int n = 0; n < kTasks - kSeries; ++n)
    tasks.push_back({0, kFirst + n / 10, (480 + 50 * (n % 10)) / 1440.0, QStringLiteral("Tâche numéro %1").arg(n),
                     app::kLegendColours[n % 20], n % 3 == 0 ? 10 : -1, n % 4 == 0 ? 1 : 0, 0});
  bench::WriteAgendaFile(path, {}, tasks);
}

double Ms(const std::function<void()>& work) {
  return 1000 * bench::Seconds(work);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  app::CurrentSettings() = app::DefaultSettings(QStringLiteral("/nulle/part/"));
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("ombrel_task_hint_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "Jours.edb").string();
  WriteAgenda(path);

  agenda::AgendaDatabase database;
  database.DataBase().SetDatabaseFileName(path);
  database.DataBase().Open();
  database.OpenTables();
  agenda::CursorAgenda agenda(database);
  mainwindow::TDayPanel panel(agenda);
  panel.resize(220, 600);
  panel.ApplyTheme(app::CurrentSettings());
  panel.show();

  // The selected date: a day of the series with its ten other tasks.
  const app::DateValue day = kFirst + kSeries / 2;
  panel.Refresh(day);  // reads the day index once
  std::vector<double> refresh;
  for (int round = 0; round < kRounds; ++round) refresh.push_back(Ms([&] { panel.Refresh(day); }));
  const double refreshMs = bench::Median(refresh);
  std::printf("day panel refresh:                         %8.3f ms\n", refreshMs);

  QString text;
  const app::Settings& settings = app::CurrentSettings();
  for (const auto& [name, id] : {std::pair{"first", 1}, std::pair{"middle", kSeries / 2},
                                 std::pair{"near the end", kSeries - 20}}) {
    std::vector<double> hint;
    for (int round = 0; round < kRounds; ++round)
      hint.push_back(Ms([&] { text = agenda::TaskHint(agenda, settings, id, 2); }));
    std::printf("hint of the %-12s occurrence:          %8.3f ms  ratio %.2f (target <= 2)\n", name, bench::Median(hint),
                bench::Median(hint) / refreshMs);
  }
  if (!text.endsWith(QStringLiteral("...</P>"))) std::printf("unexpected hint: %s\n", qPrintable(text));

  // After a change: the refresh reads the day index again, the first hint
  // groups the series again.
  std::vector<double> refreshAfter, hintAfter;
  for (int round = 0; round < 9; ++round) {
    agenda::ToggleTaskDone(agenda, kSeries + 1);
    refreshAfter.push_back(Ms([&] { panel.Refresh(day); }));
    hintAfter.push_back(Ms([&] { text = agenda::TaskHint(agenda, settings, kSeries / 2, 2); }));
  }
  std::printf("after a change: refresh %8.3f ms, first hint %8.3f ms  ratio %.2f\n", bench::Median(refreshAfter),
              bench::Median(hintAfter), bench::Median(hintAfter) / bench::Median(refreshAfter));

  // The same later days read through tableTache's series filter.
  engine::TVelaTable& tache = database.tableTache();
  const double filterMs = Ms([&] {
    database.SetSeriesFilter(1);
    tache.Refresh();
    int found = 0;
    for (tache.First(); !tache.Eof() && found < 11; tache.Next())
      if (tache.FieldByName("quand").AsDateTime() > day) ++found;
    database.SetSeriesFilter(0);
    tache.Refresh();
  });
  std::printf("for comparison, the walk under the series filter: %8.3f ms  ratio %.2f\n", filterMs,
              filterMs / refreshMs);

  database.Close();
  std::filesystem::remove_all(folder);
  return 0;
}
