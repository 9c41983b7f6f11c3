/*
 * Detects missed alarms at start-up, from the instant stored in the registry, and at a pass where
 * the clock jumped. It hands them to one window created when first needed and remembers their (id,
 * instant) pairs, so Silenced keeps them from ringing. Pass checks for a jump only once StartUp or
 * an earlier Pass has recorded a pass in memory.
 */
#include "agenda/missed_alarms_watch.h"

#include <QTimer>
#include <QWidget>

#include "agenda/missed_alarms.h"
#include "agenda/missed_alarms_window.h"
#include "app/message_box.h"
#include "platform/registry.h"

namespace ombrel::agenda {

MissedAlarmsWatch::MissedAlarmsWatch(AgendaStore& agenda, platform::Registry& registry, QObject* parent)
    : QObject(parent), m_agenda(agenda), m_registry(registry) {}

// The window's parent is the watch's parent widget, not the watch, so it is deleted here; once it
// has closed and freed itself the QPointer is null and delete does nothing.
MissedAlarmsWatch::~MissedAlarmsWatch() { delete m_window.data(); }

void MissedAlarmsWatch::StartUp(const QDateTime& now, qint64 runningMs) {
  if (const std::optional<QDateTime> stored = StoredLastPass()) List(*stored, now);
  m_lastPass = now;
  m_lastRunningMs = runningMs;
  Save(now);
}

void MissedAlarmsWatch::Pass(const QDateTime& now, qint64 runningMs) {
  // Example: passes 30 s apart in running time while the wall clock moved 40 min: 2,400,000 −
  // 30,000 = 2,370,000 ms, above 300,000, so jumped. A late pass moves both clocks alike and gives
  // about 0.
  const bool jumped = m_lastPass && m_lastPass->msecsTo(now) - (runningMs - m_lastRunningMs) > kClockJumpMs;
  if (jumped) List(*m_lastPass, now);
  m_lastPass = now;
  m_lastRunningMs = runningMs;
  // A clock set back before the last save (now < m_lastSaved) also saves, so the stored instant
  // does not stay ahead of the clock.
  if (jumped || !m_lastSaved || m_lastSaved->msecsTo(now) >= kSaveIntervalMs || now < *m_lastSaved) Save(now);
}

bool MissedAlarmsWatch::Silenced(const TaskRow& task) const {
  // The instant is part of the key, so moving the task's time or its lead makes the alarm ring
  // again.
  return m_silenced.count({task.id, AlarmInstantMs(task)}) > 0;
}

TMissedAlarmsWindow* MissedAlarmsWatch::window() const { return m_window.data(); }

void MissedAlarmsWatch::List(const QDateTime& after, const QDateTime& now) {
  if (!(after < now)) return;
  const std::vector<MissedAlarm> missed =
      MissedAlarmsBetween(m_agenda, app::DateTimeValueOf(after), app::DateTimeValueOf(now));
  if (missed.empty()) return;
  // Marked silenced before the window opens, so they do not ring while listed.
  for (const MissedAlarm& alarm : missed) m_silenced.insert({alarm.task.id, alarm.instant});
  if (m_window == nullptr) {
    // Over the agenda's window (a window manager keeps it above that one,
    // even shown full screen), when the watch belongs to one.
    m_window = new TMissedAlarmsWindow(m_agenda, qobject_cast<QWidget*>(parent()));
    connect(m_window, &TMissedAlarmsWindow::tasksChanged, this, &MissedAlarmsWatch::tasksChanged);
  }
  m_window->Add(missed);
  m_window->show();
  m_window->raise();
  m_window->activateWindow();
}

std::optional<QDateTime> MissedAlarmsWatch::StoredLastPass() const {
  const std::optional<std::string> text = m_registry.ReadText(kKey, kLastPassValue);
  if (!text) return std::nullopt;
  // Unreadable text counts as no stored pass: nothing is listed at start-up.
  const QDateTime stored = QDateTime::fromString(QString::fromStdString(*text), Qt::ISODate);
  if (!stored.isValid()) return std::nullopt;
  return stored;
}

// A failure is told once: the next saves try again silently, and the alarms
// go on ringing meanwhile.
void MissedAlarmsWatch::Save(const QDateTime& now) {
  // Set even when the write fails, so the next attempt waits for the save interval.
  m_lastSaved = now;
  // Converting to a fixed offset makes the ISO text carry the UTC offset.
  const QString text = now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODate);
  try {
    m_registry.Write(kKey, kLastPassValue, platform::RegistryValue::String(text.toStdString()));
  } catch (const platform::RegistryError& error) {
    if (m_saveFailureTold) return;
    m_saveFailureTold = true;
    // Told once the pass is over, so that its alarms ring first.
    const QString message = QStringLiteral("L'heure du dernier passage des alarmes n'a pas été enregistrée : %1")
                                .arg(QString::fromUtf8(error.what()));
    QTimer::singleShot(0, this, [message] { app::ShowMessage(app::MessageKind::kError, message); });
  }
}

}  // namespace ombrel::agenda
