// The alarm scheduler of the main window: the pass of TimerAlarme and the
// answers of the alarm windows.
#include <QFileInfo>
#include <QTimer>

#include "agenda/agenda_store.h"
#include "agenda/alarm_answer_event.h"
#include "agenda/alarm_scan.h"
#include "agenda/dlg_alarme.h"
#include "agenda/missed_alarms_watch.h"
#include "app/clock.h"
#include "app/legend.h"
#include "app/message_box.h"
#include "app/process_state.h"
#include "app/program_identity.h"
#include "app/write_failure_message.h"
#include "mainwindow/calend.h"
#include "mainwindow/small_calendar.h"
#include "platform/sound.h"

namespace ombrel::mainwindow {
namespace {

// Writes an alarm's answer; when the agenda's file refuses it, says so and
// goes on (the task stays as it was saved).
void SaveAnswer(agenda::AgendaStore& agenda, const agenda::TaskRow& task, QWidget* parent) {
  app::WrittenOrTold(QStringLiteral("La réponse à l'alarme n'a pas été enregistrée"),
                     [&] { agenda.UpdateTask(task); }, parent);
}

// Stops the alarm timer for a scope and starts it again when the scope ends,
// however it ends, unless it was already stopped (closing, save, restore).
class AlarmTimerPause {
 public:
  explicit AlarmTimerPause(QTimer* timer) : m_timer(timer), m_wasActive(timer->isActive()) {
    m_timer->stop();
  }
  ~AlarmTimerPause() {
    if (m_wasActive) m_timer->start();
  }
  AlarmTimerPause(const AlarmTimerPause&) = delete;
  AlarmTimerPause& operator=(const AlarmTimerPause&) = delete;

 private:
  QTimer* m_timer;
  bool m_wasActive;
};

}  // namespace

void TFCalend::AlarmPass() {
  AlarmTimerPause pause(m_timerAlarme);
  m_timerAlarme->setInterval(kAlarmIntervalMs);
  const app::DateValue today = app::Clock::TodayValue();
  if (app::WholeDay(m_lastCheckDate) != today) {
    GiveDateToCalendar(today);
    OnCalendarDateChosen();
  }
  m_lastCheckDate = today;
  const QDateTime now = app::Clock::Now();
  m_missedAlarms->Pass(now, app::Clock::RunningMs());
  for (const agenda::TaskRow& task :
       agenda::DueAlarmTasks(*m_agenda, today, now.time().msecsSinceStartOfDay(), m_openAlarms)) {
    if (!m_missedAlarms->Silenced(task)) OpenAlarm(task);
  }
}

void TFCalend::OpenAlarm(const agenda::TaskRow& task) {
  auto* window = new agenda::TFDlgAlarme(this);
  window->PlaceOnScreen();
  window->SetTask(task);
  connect(window, &agenda::TFDlgAlarme::closed, this, [this](int id) { m_openAlarms.removeAll(id); });
  window->show();
  m_openAlarms.append(task.id);
  const QString sound = app::LegendSound(task.couleur);
  if (app::CurrentSettings().alarmeSonore && !sound.isEmpty() && QFileInfo(sound).isFile())
    app::AlarmSound().Play(sound.toStdString());
}

void TFCalend::customEvent(QEvent* event) {
  if (event->type() != agenda::AlarmAnswerEvent::EventType()) {
    QWidget::customEvent(event);
    return;
  }
  const auto* answer = static_cast<agenda::AlarmAnswerEvent*>(event);
  if (answer->message() == app::kAlarmSnoozedMessage) {
    OnAlarmSnoozed(answer->taskId(), answer->delay());
  } else {
    OnAlarmAcknowledged(answer->taskId());
  }
}

void TFCalend::OnAlarmAcknowledged(int id) {
  AlarmTimerPause pause(m_timerAlarme);
  if (std::optional<agenda::TaskRow> task = m_agenda->TaskById(id)) {
    task->termine = 1;
    SaveAnswer(*m_agenda, *task, this);
  }
  if (isVisible()) {
    FillGrid();
    RefreshDayPanel();
  }
}

// The new time keeps its seconds: now plus the delay, unrounded.
void TFCalend::OnAlarmSnoozed(int id, int delay) {
  AlarmTimerPause pause(m_timerAlarme);
  if (std::optional<agenda::TaskRow> task = m_agenda->TaskById(id)) {
    const qint64 now = app::Clock::Now().time().msecsSinceStartOfDay();
    task->heure = static_cast<double>(now + delay * app::kMsPerMinute) / app::kMsPerDay;
    task->alarme = 0;
    SaveAnswer(*m_agenda, *task, this);
  }
  if (isVisible()) RefreshDayPanel();
}

}  // namespace ombrel::mainwindow
