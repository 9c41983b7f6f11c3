#pragma once

#include <QEvent>

namespace ombrel::agenda {

// An alarm window's answer, posted to the main window: message 1044 (alarm
// acknowledged, delay 0) or 1045 (alarm snoozed, delay in minutes > 0),
// with the task's id as the word parameter and the delay as the long one.
class AlarmAnswerEvent : public QEvent {
 public:
  AlarmAnswerEvent(int message, int taskId, int delay);

  // The event type of every answer (registered once).
  static QEvent::Type EventType();

  int message() const { return m_message; }
  int taskId() const { return m_taskId; }
  int delay() const { return m_delay; }

 private:
  int m_message;
  int m_taskId;
  int m_delay;
};

}  // namespace ombrel::agenda
