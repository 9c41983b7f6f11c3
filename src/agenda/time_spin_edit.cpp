/*
 * A time field shown as HH:mm whose arrows step hours by one or minutes by five, clamped within
 * one day, and which lets only navigation and dialog keys through.
 */
#include "agenda/time_spin_edit.h"

#include <QKeyEvent>
#include <algorithm>

namespace ombrel::agenda {
namespace {

constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerFiveMinutes = 300;
constexpr int kLastSecondOfDay = 86399;

}  // namespace

TTimeSpinEdit::TTimeSpinEdit(QWidget* parent) : QTimeEdit(parent) {
  setDisplayFormat(QStringLiteral("HH:mm"));
  // The minute section starts current, so the first arrow press steps five minutes.
  setCurrentSection(QDateTimeEdit::MinuteSection);
}

void TTimeSpinEdit::stepBy(int steps) {
  const int unit = currentSection() == QDateTimeEdit::HourSection ? kSecondsPerHour : kSecondsPerFiveMinutes;
  // Clamped, not wrapped: 23:58 plus one five-minute step is 86580 seconds, clamped to 86399 and
  // then cut to 23:59; 00:03 minus five minutes gives -117, clamped to 0.
  const int seconds = std::clamp(time().msecsSinceStartOfDay() / 1000 + steps * unit, 0, kLastSecondOfDay);
  // Saved before setTime and restored after it, so the caret stays on the part being stepped.
  const QDateTimeEdit::Section section = currentSection();
  // Seconds are dropped so the stored time is whole minutes.
  setTime(QTime(0, 0).addSecs(seconds - seconds % 60));
  setCurrentSection(section);
}

QAbstractSpinBox::StepEnabled TTimeSpinEdit::stepEnabled() const {
  // Both directions stay enabled even at 00:00 and 23:59; the clamp in stepBy holds the range.
  return StepUpEnabled | StepDownEnabled;
}

void TTimeSpinEdit::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      QTimeEdit::keyPressEvent(event);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      event->ignore();  // the dialog's
      return;
    default:
      // Accepted without passing to QTimeEdit, so typed keys never edit the time.
      event->accept();  // discarded
  }
}

}  // namespace ombrel::agenda
