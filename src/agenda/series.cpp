/*
 * Expands a repeating task into the occurrences that follow its first one, up to a limit.
 * SeriesOccurrences sends time-step codes to TimeSteps, which steps in milliseconds within the
 * task's day. It walks day-step codes itself through NextDay, where codes 30 and 365 move by
 * calendar month and year instead of by a count of days.
 */
#include "agenda/series.h"

#include <cmath>

#include "agenda/task_codes.h"

namespace ombrel::agenda {
namespace {

constexpr int kLastTimeStepCode = 1720;
constexpr int kMonthly = 30;
constexpr int kYearly = 365;

// QDate::addMonths and addYears clamp to the last valid day. Each step starts from the previous
// occurrence, so 31 January gives 28 February (in a non-leap year) and then 28 March, not 31
// March.
app::DateValue NextDay(app::DateValue day, int code) {
  if (code == kMonthly) return app::DateValueOf(app::QDateOf(day).addMonths(1));
  if (code == kYearly) return app::DateValueOf(app::QDateOf(day).addYears(1));
  return day + code;
}

// Times count in whole milliseconds so that steps add up without drift.
std::vector<Occurrence> TimeSteps(app::DateValue quand, app::DateValue heure, int code,
                                  app::DateValue limit) {
  std::vector<Occurrence> occurrences;
  // Example: code 1030 gives a 30-minute step. From heure 9:00 the times are 9:30, 10:00 and so
  // on, while they are not after limit, all on day quand.
  const long long step = static_cast<long long>(code - kFirstTimeStepCode) * app::kMsPerMinute;
  const long long last = app::Milliseconds(limit);
  // The first task itself is left out: t starts one step after heure.
  for (long long t = app::Milliseconds(heure) + step; t <= last; t += step)
    occurrences.push_back({quand, static_cast<double>(t) / app::kMsPerDay});
  return occurrences;
}

}  // namespace

std::vector<Occurrence> SeriesOccurrences(app::DateValue quand, app::DateValue heure, int code,
                                          app::DateValue limit, bool weekdaysOnly) {
  // Code 1000 itself is outside this range and, being above 365, gives no occurrence. Codes above
  // 1720 give none either.
  if (code > kFirstTimeStepCode && code <= kLastTimeStepCode) return TimeSteps(quand, heure, code, limit);
  std::vector<Occurrence> occurrences;
  if (code < 1 || code > kYearly) return occurrences;
  for (app::DateValue d = NextDay(quand, code); d <= limit; d = NextDay(d, code)) {
    // ISO weekdays 6 and 7 are Saturday and Sunday. d has already been stepped, so the walk goes
    // on from the skipped day.
    if (weekdaysOnly && app::IsoWeekday(d) >= 6) continue;
    occurrences.push_back({d, heure});
  }
  return occurrences;
}

}  // namespace ombrel::agenda
