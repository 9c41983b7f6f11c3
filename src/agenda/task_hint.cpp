/*
 * Builds the tooltip for a task in the day panel's list by reading the task by id from the store.
 * For column 2 it joins the alarm line with the later days of the task's series.
 */
#include "agenda/task_hint.h"

#include <algorithm>

#include "agenda/agenda_store.h"
#include "app/date_format.h"
#include "app/legend.h"
#include "app/text_helpers.h"

namespace ombrel::agenda {
namespace {

// "dddd d mmm yyyy": "lundi 5 févr. 2024".
QString LaterDayText(app::DateValue day) {
  // The agenda locale supplies the day and month names.
  return app::AgendaLocale().toString(app::QDateOf(day), QStringLiteral("dddd d MMM yyyy"));
}

QString AlarmLine(const TaskRow& task) {
  // An alarm lead of 0 or less gives no line, and TaskHint then returns no hint at all.
  if (task.alarme <= 0) return {};
  return QStringLiteral("Alarme <b>%1</b> minutes avant").arg(app::MinutesAsTimeText(task.alarme, QStringLiteral("h")));
}

}  // namespace

QString TaskHint(AgendaStore& store, const app::Settings& settings, int id, int column) {
  // Checked before the store lookup, so other columns and id 0 cost no read.
  if (id == 0 || (column != 1 && column != 2)) return {};
  const std::optional<TaskRow> task = store.TaskById(id);
  if (!task) return {};
  if (column == 1) return app::LegendLabel(settings, task->couleur);
  if (task->termine == 1) return {};
  const QString alarm = AlarmLine(*task);
  if (alarm.isEmpty()) return {};
  std::vector<app::DateValue> days = store.LaterDaysOfSeries(task->prog_id, task->quand, kHintLaterDays);
  if (days.empty()) return alarm;
  // The days come in the order the store met them, so they are sorted by date here.
  std::sort(days.begin(), days.end());
  QString hint = QStringLiteral("<P align=\"center\">") + alarm +
                 QStringLiteral("</P><P>-----------</P><P>Programmée aussi pour le(s)");
  for (app::DateValue day : days) hint += QStringLiteral("<BR>") + LaterDayText(day);
  // Exactly kHintLaterDays found means there may be more: 11 days give 11 lines plus "...", while
  // 10 give none.
  if (days.size() == kHintLaterDays) hint += QStringLiteral("<BR>...");
  return hint + QStringLiteral("</P>");
}

}  // namespace ombrel::agenda
