// One alarm pass (the walk that finds the due tasks) over a Jours.edb of
// 10,000 and 100,000 tasks, 50 of them due today with an alarm, read through
// the main window's cursors, against a plain C++ loop over the same records
// (in memory) testing the same predicate, in the same run. Prints both times
// and the ratio (aim: at most 3), for the usual pass (TACHE unchanged since
// the previous one) and for a pass right after a task was changed, which
// reads TACHE's day index again.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include "agenda/agenda_database.h"
#include "agenda/alarm_scan.h"
#include "agenda/cursor_agenda.h"
#include "agenda_file.h"
#include "app/legend.h"

namespace {

using namespace ombrel;

constexpr int kDueToday = 50;
constexpr int kRounds = 200;
const app::DateValue kToday = app::EncodeDate(2010, 6, 15);
constexpr qint64 kNowMs = 18 * 3600 * 1000;

std::vector<agenda::TaskRow> Records(int count) {
  std::vector<agenda::TaskRow> rows;
  for (int n = 0; n < count; ++n) {
    const bool today = n % (count / kDueToday) == 0;
    const app::DateValue day = today ? kToday : kToday - 500 + n % 1000;
    rows.push_back({n + 1, day == kToday && !today ? day + 1 : day, (480 + n % 480) / 1440.0,
                    QStringLiteral("Tâche %1").arg(n), app::kLegendColours[n % 20],
                    today ? 10 : (n % 3 ? -1 : 5), 0, n + 1});
  }
  return rows;
}

std::vector<agenda::TaskRow> PlainLoop(const std::vector<agenda::TaskRow>& rows) {
  std::vector<agenda::TaskRow> due;
  for (const agenda::TaskRow& row : rows) {
    if (row.quand != kToday || row.alarme < 0 || row.termine != 0 || !(row.heure > 0)) continue;
    if (kNowMs < std::llround(row.heure * 86400000.0) - row.alarme * 60000LL) continue;
    due.push_back(row);
  }
  return due;
}

template <typename Pass>
double MedianMicroseconds(Pass pass, size_t& found, const std::function<void()>& beforeEach = {}) {
  std::vector<double> times;
  for (int round = 0; round < kRounds; ++round) {
    if (beforeEach) beforeEach();
    const auto start = std::chrono::steady_clock::now();
    found = pass();
    times.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  std::nth_element(times.begin(), times.begin() + kRounds / 2, times.end());
  return times[kRounds / 2];
}

}  // namespace

int main() {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("ombrel_alarm_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  for (int count : {10000, 100000}) {
    const std::vector<agenda::TaskRow> rows = Records(count);
    const std::string path = (folder / ("Jours" + std::to_string(count) + ".edb")).string();
    bench::WriteAgendaFile(path, {}, rows);
    agenda::AgendaDatabase database;
    database.DataBase().SetDatabaseFileName(path);
    database.DataBase().Open();
    database.OpenTables();
    agenda::CursorAgenda store(database);
    auto pass = [&store] { return agenda::DueAlarmTasks(store, kToday, kNowMs, {}).size(); };
    // A change to a task of another day, as the user makes between passes.
    agenda::TaskRow changed = *store.TaskById(2);
    auto changeATask = [&] {
      changed.texte = changed.texte == QStringLiteral("a") ? QStringLiteral("b") : QStringLiteral("a");
      store.UpdateTask(changed);
    };
    size_t foundPass = 0, foundChanged = 0, foundLoop = 0;
    pass();
    const double steady = MedianMicroseconds(pass, foundPass);
    const double afterChange = MedianMicroseconds(pass, foundChanged, changeATask);
    const double loop = MedianMicroseconds([&rows] { return PlainLoop(rows).size(); }, foundLoop);
    std::printf("%6d tasks: alarm pass %8.1f us (%zu due), plain loop %8.1f us (%zu due), ratio %.2f\n",
                count, steady, foundPass, loop, foundLoop, steady / loop);
    std::printf("%6d tasks: alarm pass after a change %8.1f us (%zu due), ratio %.2f\n", count, afterChange,
                foundChanged, afterChange / loop);
    database.Close();
  }
  std::filesystem::remove_all(folder);
  return 0;
}
