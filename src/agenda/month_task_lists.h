#pragma once

#include <QString>
#include <QStringList>

#include "app/date_helpers.h"

namespace ombrel::agenda {

class AgendaReader;

// The tasks of the month of a day, in the two forms the agenda gives them.
// Both list, from the first day of the month to the last, every day that
// holds at least one task row (blank rows count), under its heading
// ("dddd d" in upper case), with its rows in index order (time, then text).
// A task line is " • " then "hh:mm", two spaces and the text, or " • " and
// the text for a task without time.

// The plain text of "Exporter les tâches du mois...": "MOIS DE " and the
// month ("mmmm yyyy", upper case), an empty line, for each day an empty
// line, its heading and its non-blank tasks (a day whose rows are all blank
// keeps its heading), and a last line "---"; every line ends with CR LF, a
// text's own line breaks are kept.
QString MonthTaskText(AgendaReader& agenda, app::DateValue dayOfMonth);

// The rows of "Liste des tâches du mois", as mini-HTML: the title
// "<INDENT x=\"20\"><B>MOIS DE ...</B>", an empty row, then for each day
// "<INDENT x=\"20\"><B>heading</B>" and one "<INDENT x=\"40\">" task line per
// row, blank rows included.
QStringList MonthPrintRows(AgendaReader& agenda, app::DateValue dayOfMonth);

}  // namespace ombrel::agenda
