#pragma once

#include <QString>
#include <QWidget>

#include "app/date_helpers.h"

namespace ombrel::mainwindow {

// The phase mark of a day: "NL", "PQ", "PL" or "DQ" with the phase's name,
// or both empty. For the phases in the order new moon, first quarter, full
// moon, last quarter: the latest instant of that phase at or before the end
// of the day (local midnight after it) gives the mark when it falls on the
// day itself (local time).
struct PhaseMark {
  QString mark;
  QString name;
};
PhaseMark PhaseMarkOf(app::DateValue day);

// The picture of the Moon (control MoonJour): 32 x 32 pixels, in colour, on
// a transparent ground, lit as it is at noon (local time) of its date, seen
// from the northern hemisphere.
class TMoonPicture : public QWidget {
  Q_OBJECT

 public:
  explicit TMoonPicture(QWidget* parent = nullptr);

  void SetDate(app::DateValue day);
  app::DateValue date() const { return m_date; }
  // The lit part of the disc at the date: 0 new moon .. 0.5 full .. 1.
  double ageFraction() const { return m_age; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  app::DateValue m_date = 0;
  double m_age = 0;
};

}  // namespace ombrel::mainwindow
