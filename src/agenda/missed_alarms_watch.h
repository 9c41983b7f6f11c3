#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "agenda/agenda_store.h"

namespace ombrel::platform {
class Registry;
}

namespace ombrel::agenda {

class TMissedAlarmsWindow;

// Finds the alarms the agenda did not ring: those that fell while it was not
// running, and those that fell while the computer slept. It keeps the
// instant of the last alarm pass, in memory and in the settings store (its
// own key, kKey, value kLastPassValue, a local date-time with its UTC offset
// in ISO 8601). At start-up, and at a pass where the clock jumped ahead of
// the time the program ran (app::Clock::RunningMs) by more than
// kClockJumpMs since the pass before (the computer slept), the tasks whose
// alarm fell between the last pass and now (MissedAlarmsBetween) are listed
// in the one "Alertes manquées" window, and none of them rings. Comparing
// with the running time, rather than the gap between two passes alone, keeps
// a pass that came late on a busy machine from silencing alarms that are
// merely due.
//
// The stored instant is written at start-up, after a jump, and otherwise at
// most every kSaveIntervalMs, not at every 30-second pass: an alarm that
// rang in the last minutes before the agenda stopped was either answered
// (the task is done or its time moved) or is listed at the next start, as
// it should be, since nobody answered it.
class MissedAlarmsWatch : public QObject {
  Q_OBJECT

 public:
  static constexpr qint64 kClockJumpMs = 5 * 60 * 1000;
  static constexpr qint64 kSaveIntervalMs = 5 * 60 * 1000;
  static inline const std::string kKey = "Software\\Tivane\\Calendrier\\Alertes manquees";
  static inline const std::string kLastPassValue = "Dernier passage";

  MissedAlarmsWatch(AgendaStore& agenda, platform::Registry& registry, QObject* parent = nullptr);
  ~MissedAlarmsWatch() override;

  // The agenda starts: lists the alarms missed since the stored instant.
  void StartUp(const QDateTime& now, qint64 runningMs);
  // An alarm pass at now, runningMs into the run (app::Clock::RunningMs):
  // after a jump of the clock, lists the alarms missed since the pass before.
  void Pass(const QDateTime& now, qint64 runningMs);
  // Whether the task's alarm was listed as missed: it does not ring (until
  // its time or its lead change).
  bool Silenced(const TaskRow& task) const;
  // The open "Alertes manquées" window, if any.
  TMissedAlarmsWindow* window() const;

 signals:
  // The window changed a task's done mark.
  void tasksChanged();

 private:
  void List(const QDateTime& after, const QDateTime& now);
  std::optional<QDateTime> StoredLastPass() const;
  void Save(const QDateTime& now);

  AgendaStore& m_agenda;
  platform::Registry& m_registry;
  std::optional<QDateTime> m_lastPass;
  qint64 m_lastRunningMs = 0;  // RunningMs at m_lastPass
  std::optional<QDateTime> m_lastSaved;
  bool m_saveFailureTold = false;
  std::set<std::pair<int, long long>> m_silenced;  // task id, alarm instant (AlarmInstantMs)
  QPointer<TMissedAlarmsWindow> m_window;
};

}  // namespace ombrel::agenda
