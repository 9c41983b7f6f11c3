/*
 * Builds both month listings by walking the month's days once through ForEachDayWithTasks and
 * shaping each day's rows two ways: plain CR LF text for export and mini-HTML rows for printing.
 * Title and headings are upper-cased with the agenda locale, and both forms share TaskLine.
 */
#include "agenda/month_task_lists.h"

#include <functional>
#include <vector>

#include "agenda/agenda_reader.h"
#include "app/date_format.h"

namespace ombrel::agenda {
namespace {

const QString kBullet = QStringLiteral(" \u2022 ");

QString Upper(const QString& text) { return app::AgendaLocale().toUpper(text); }

QString MonthTitle(app::DateValue day) { return QStringLiteral("MOIS DE ") + Upper(app::MonthYearText(day)); }

QString TaskLine(const TaskRow& task) {
  // A time of exactly 0 counts as no time, so a task at midnight shows no "hh:mm".
  if (task.heure == 0) return kBullet + task.texte;
  return kBullet + app::HourMinuteText(task.heure) + QStringLiteral("  ") + task.texte;
}

// Calls visit for every day of the month that holds task rows, in day order.
void ForEachDayWithTasks(AgendaReader& agenda, app::DateValue dayOfMonth,
                         const std::function<void(app::DateValue, const std::vector<TaskRow>&)>& visit) {
  const app::DateValue last = app::LastDayOfMonth(dayOfMonth);
  // One TasksOf call per day, so 31 reads for a 31-day month.
  for (app::DateValue day = app::FirstDayOfMonth(dayOfMonth); day <= last; ++day) {
    const std::vector<TaskRow> tasks = agenda.TasksOf(day);
    if (!tasks.empty()) visit(day, tasks);
  }
}

}  // namespace

QString MonthTaskText(AgendaReader& agenda, app::DateValue dayOfMonth) {
  const QString end = QStringLiteral("\r\n");
  QString text = MonthTitle(dayOfMonth) + end + end;
  ForEachDayWithTasks(agenda, dayOfMonth, [&](app::DateValue day, const std::vector<TaskRow>& tasks) {
    text += end + Upper(app::WeekdayDayText(day)) + end;
    for (const TaskRow& task : tasks) {
      // The heading is already written, so a day of blank rows keeps it with no task under it.
      if (!task.texte.isEmpty()) text += TaskLine(task) + end;
    }
  });
  return text + QStringLiteral("---") + end;
}

QStringList MonthPrintRows(AgendaReader& agenda, app::DateValue dayOfMonth) {
  const QString heading = QStringLiteral("<INDENT x=\"20\"><B>%1</B>");
  const QString task = QStringLiteral("<INDENT x=\"40\">");
  QStringList rows{heading.arg(MonthTitle(dayOfMonth)), QString()};
  ForEachDayWithTasks(agenda, dayOfMonth, [&](app::DateValue day, const std::vector<TaskRow>& tasks) {
    rows << heading.arg(Upper(app::WeekdayDayText(day)));
    // Blank rows are kept here, each giving a bullet with no text.
    for (const TaskRow& row : tasks) rows << task + TaskLine(row);
  });
  return rows;
}

}  // namespace ombrel::agenda
