/*
 * Builds the year's task export as CSV text. YearTaskCsv writes a header line and a line of empty
 * fields, then asks AgendaReader::TasksOf for each day of the year in turn. TaskFields turns each
 * task with text into six fields, and CsvLine quotes each field through CsvField before joining
 * them.
 */
#include "agenda/year_task_csv.h"

#include <QStringList>

#include "agenda/agenda_reader.h"
#include "app/date_format.h"
#include "app/legend.h"

namespace ombrel::agenda {
namespace {

const QString kLineEnd = QStringLiteral("\r\n");
const QString kYes = QStringLiteral("OUI");

// Example: a field a"b,c becomes "a""b,c". The reduction of CR LF to LF happens only when the
// field holds a comma.
QString CsvField(QString field) {
  if (field.contains(u',')) field.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  field.replace(u'"', QStringLiteral("\"\""));
  return u'"' + field + u'"';
}

QString CsvLine(const QStringList& fields) {
  QStringList quoted;
  for (const QString& field : fields) quoted << CsvField(field);
  return quoted.join(u',') + kLineEnd;
}

QStringList TaskFields(const TaskRow& task, const app::Settings& settings) {
  // A time of 0 counts as no time, so the time field is left empty; the alarm shows only when
  // alarme is 0 or more and the task is not done.
  return {app::ShortDateText(task.quand),
          task.heure != 0 ? app::LongTimeText(task.heure) : QString(),
          app::LegendLabel(settings, task.couleur),
          task.alarme >= 0 && task.termine == 0 ? kYes : QString(),
          task.termine == 1 ? kYes : QString(),
          task.texte};
}

}  // namespace

QString YearTaskCsv(AgendaReader& agenda, int year, const app::Settings& settings) {
  QString csv = CsvLine({QStringLiteral("Date"), QStringLiteral("Heure"), QStringLiteral("Légende"),
                         QStringLiteral("Alarme"), QStringLiteral("Terminé"), QStringLiteral("Texte")});
  // QStringList(6) holds six empty strings, so this line is six pairs of quotes separated by
  // commas.
  csv += CsvLine(QStringList(6));
  const app::DateValue last = app::EncodeDate(year, 12, 31);
  // Calendar days are whole DateValues, so ++day steps one day; a leap year gives 366 iterations.
  for (app::DateValue day = app::EncodeDate(year, 1, 1); day <= last; ++day) {
    for (const TaskRow& task : agenda.TasksOf(day)) {
      if (!task.texte.isEmpty()) csv += CsvLine(TaskFields(task, settings));
    }
  }
  return csv;
}

}  // namespace ombrel::agenda
