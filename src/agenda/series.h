#pragma once

#include <vector>

#include "app/date_helpers.h"

namespace ombrel::agenda {

// One occurrence of a series: its day and its time of day.
struct Occurrence {
  app::DateValue quand = 0;
  app::DateValue heure = 0;
};

// The occurrences that follow the first task (quand, heure) of a series with
// repetition code, each step taken from the previous occurrence:
//   1 to 365 but 30 and 365: quand + code days;
//   30: the same day of the next month, clamped to that month's last day;
//   365: the same day twelve months later (29 February gives 28 February);
//   1000 and above: heure + (code - 1000) minutes on the same day.
// Steps go on while the occurrence is not after limit (a day for day codes,
// a time of day for time codes); with weekdaysOnly a day-step occurrence on
// a Saturday or Sunday is left out (the loop still steps from it). Code 0 or
// any other code gives no occurrence.
std::vector<Occurrence> SeriesOccurrences(app::DateValue quand, app::DateValue heure, int code,
                                          app::DateValue limit, bool weekdaysOnly);

}  // namespace ombrel::agenda
