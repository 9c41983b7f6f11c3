#pragma once

#include "app/month_calendar.h"

namespace ombrel::mainwindow {

// The small month calendar of the left panel (see app::TMonthCalendar for
// its dates, week start and colours).
class TSmallCalendar : public app::TMonthCalendar {
  Q_OBJECT

 public:
  explicit TSmallCalendar(QWidget* parent = nullptr);
};

}  // namespace ombrel::mainwindow
