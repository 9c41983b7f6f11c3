/*
 * Names the month calendar widget CalendrierMois and gives it an 8-point kTahoma font.
 */
#include "mainwindow/small_calendar.h"

#include "app/stand_in_fonts.h"

namespace ombrel::mainwindow {

TSmallCalendar::TSmallCalendar(QWidget* parent) : app::TMonthCalendar(parent) {
  setObjectName(QStringLiteral("CalendrierMois"));
  setFont(QFont(app::kTahoma, 8));
}

}  // namespace ombrel::mainwindow
