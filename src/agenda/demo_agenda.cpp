/*
 * Builds an in-memory agenda for demonstrations around a given day. Every day of that day's month
 * gets a DayRecord, and a few of them get titles and marks. Tasks are added on the day itself, on
 * three weekly repeats of one of them, and on fixed offsets from the month's first day.
 */
#include "agenda/demo_agenda.h"

#include "app/legend.h"

namespace ombrel::agenda {

MemoryAgenda DemoAgenda(app::DateValue today) {
  const app::DateValue first = app::FirstDayOfMonth(today);
  // Legend numbers are 1-based, and the crowded day below reaches colour(19), so kLegendColours
  // must hold at least 19 entries.
  const auto colour = [](int legend) { return app::kLegendColours[legend - 1]; };
  // Turns a time into a fraction of a day: at(9, 30) = 570 / 1440 ≈ 0.396. The tasks without an
  // hour pass 0 directly.
  const auto at = [](int hours, int minutes) { return (hours * 60 + minutes) / 1440.0; };
  MemoryAgenda agenda;
  // Every day of the month gets a record first; the calls that follow set the titled ones.
  for (int day = 0; day < app::DaysInMonth(today); ++day) agenda.SetDay(first + day, DayRecord{});
  agenda.SetDay(first, DayRecord{QStringLiteral("Début du mois"), 0});
  agenda.SetDay(first + 10, DayRecord{QStringLiteral("Fête du pays"), 1});
  agenda.SetDay(first + 17, DayRecord{QStringLiteral("Vacances"), 2});
  agenda.SetDay(first + 18, DayRecord{QStringLiteral("Vacances"), 2});

  agenda.AddTask({0, today, 0, QStringLiteral("Acheter du pain"), colour(6), -1, 0, 0});
  // AddTask returns the new task's id, which the three weekly copies carry in their last field.
  const int meeting = agenda.AddTask({0, today, at(9, 30), QStringLiteral("Réunion d'équipe"), colour(3), 10, 0, 0});
  for (int week = 1; week <= 3; ++week)  // a weekly series, which the task's hint lists
    agenda.AddTask({0, today + 7 * week, at(9, 30), QStringLiteral("Réunion d'équipe"), colour(3), 10, 0, meeting});
  agenda.AddTask({0, today, at(12, 15), QStringLiteral("Déjeuner avec Claire"), colour(8), -1, 1, 0});
  agenda.AddTask({0, today, at(18, 0), QStringLiteral("Cours de piano\r\nsalle 2"), colour(14), 0, 1, 0});
  agenda.AddTask({0, first + 2, at(8, 0), QStringLiteral("Dentiste"), colour(9), 30, 0, 0});
  agenda.AddTask({0, first + 10, 0, QStringLiteral("Pique-nique"), colour(4), -1, 0, 0});
  agenda.AddTask({0, first + 17, 0, QStringLiteral("Départ en vacances"), colour(7), -1, 0, 0});
  // Nine hourly appointments on the 25th, from 8:00 to 16:00; n = 0, 3 and 6 pass 1 in the seventh
  // field.
  for (int n = 0; n < 9; ++n) {
    agenda.AddTask({0, first + 24, at(8 + n, 0), QStringLiteral("Rendez-vous %1").arg(n + 1), colour(11 + n),
                    -1, n % 3 == 0 ? 1 : 0, 0});
  }
  return agenda;
}

}  // namespace ombrel::agenda
