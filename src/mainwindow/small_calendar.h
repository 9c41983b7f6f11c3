#pragma once

#include <QCalendarWidget>

#include "app/settings.h"

namespace ombrel::mainwindow {

// The small month calendar of the left panel: maximum date 2030-12-31,
// weeks from Sunday when "Semaine commence dimanche" is true (otherwise the
// locale's first day), drawn in the left panel's colours.
class TSmallCalendar : public QCalendarWidget {
  Q_OBJECT

 public:
  explicit TSmallCalendar(QWidget* parent = nullptr);

  // Colours A, C and D of the left panel and the week start.
  void ApplyTheme(const app::Settings& settings);

 protected:
  void paintCell(QPainter* painter, const QRect& rect, QDate date) const override;

 private:
  QColor m_a, m_b, m_c, m_d;
};

}  // namespace ombrel::mainwindow
