/*
 * Builds alarm answer events; their type is registered with Qt on the first EventType call, and
 * that same value is returned afterwards.
 */
#include "agenda/alarm_answer_event.h"

namespace ombrel::agenda {

AlarmAnswerEvent::AlarmAnswerEvent(int message, int taskId, int delay)
    : QEvent(EventType()), m_message(message), m_taskId(taskId), m_delay(delay) {}

QEvent::Type AlarmAnswerEvent::EventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

}  // namespace ombrel::agenda
