#pragma once

#include <QString>

#include "app/settings.h"

namespace ombrel::agenda {

class AgendaReader;

// The tasks of one year as comma-separated text, the way "Exporter les
// tâches de l'année..." writes them:
//   - every line ends with CR LF; every field is in double quotes, a double
//     quote inside a field is doubled, and in a field that holds a comma
//     each CR LF is reduced to LF (other fields keep theirs);
//   - line 1: "Date","Heure","Légende","Alarme","Terminé","Texte";
//   - line 2: six empty fields;
//   - then one line per task whose text is not empty, from 1 January to
//     31 December, each day's tasks in index order (time, then text):
//     short date, long time (empty without a time), the legend's label,
//     "OUI" when an alarm is set on a task not done, "OUI" when done, text.
// Legend labels come from settings.
QString YearTaskCsv(AgendaReader& agenda, int year, const app::Settings& settings);

}  // namespace ombrel::agenda
