#pragma once

#include <QTimeEdit>

namespace ombrel::agenda {

// The task editor's time field seHeure: hours and minutes ("hh:mm"). Its
// arrows change the part that holds the caret, the hours by one or the
// minutes by five, within one day (no wrapping). Typed keys are discarded,
// PageUp and PageDown included: only the arrows, the caret moves and the
// dialog's Enter and Escape pass.
class TTimeSpinEdit : public QTimeEdit {
  Q_OBJECT

 public:
  explicit TTimeSpinEdit(QWidget* parent = nullptr);

  void stepBy(int steps) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  StepEnabled stepEnabled() const override;
};

}  // namespace ombrel::agenda
