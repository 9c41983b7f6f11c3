// One alarm pass (the walk that finds the due tasks) over in-memory agendas of
// 10,000 and 100,000 tasks, 50 of them due today with an alarm, against a
// plain C++ loop over the same records testing the same predicate, in the
// same run. Prints both times and the ratio (aim: at most 3). The agenda in
// memory keeps each day apart, so this measures the pass's own cost; the
// figure that counts is the one over the table cursors.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "agenda/alarm_scan.h"
#include "agenda/memory_agenda.h"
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
double MedianMicroseconds(Pass pass, size_t& found) {
  std::vector<double> times;
  for (int round = 0; round < kRounds; ++round) {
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
  for (int count : {10000, 100000}) {
    const std::vector<agenda::TaskRow> rows = Records(count);
    agenda::MemoryAgenda store;
    for (const agenda::TaskRow& row : rows) store.AddTask(row);
    size_t foundPass = 0, foundLoop = 0;
    const double pass = MedianMicroseconds(
        [&store] { return agenda::DueAlarmTasks(store, kToday, kNowMs, {}).size(); }, foundPass);
    const double loop = MedianMicroseconds([&rows] { return PlainLoop(rows).size(); }, foundLoop);
    std::printf("%6d tasks: alarm pass %8.1f us (%zu due), plain loop %8.1f us (%zu due), ratio %.2f\n",
                count, pass, foundPass, loop, foundLoop, pass / loop);
  }
  std::printf("(in-memory store: redo the measurement on the cursor-backed store)\n");
  return 0;
}
