#pragma once

#include <QCalendarWidget>

#include "app/settings.h"

namespace ombrel::app {

// A month calendar in the left panel's colours: latest selectable date
// 2030-12-31, weeks from Sunday when "Semaine commence dimanche" is true
// (otherwise the locale's first day), background, month background and
// title text in "Liste couleur D", day text and title background in "Liste
// couleur A", the days of the neighbouring months in "Liste couleur C", the
// selected day framed in A over "Liste couleur B". The small calendar of the
// main window and the postpone dialog's calendar are both made of it.
class TMonthCalendar : public QCalendarWidget {
 public:
  explicit TMonthCalendar(QWidget* parent = nullptr);

  // Colours A, B, C and D and the week start.
  void ApplyTheme(const Settings& settings);

 protected:
  void paintCell(QPainter* painter, const QRect& rect, QDate date) const override;

 private:
  QColor m_a, m_b, m_c, m_d;
};

}  // namespace ombrel::app
