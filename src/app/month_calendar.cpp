/*
 * Draws a QCalendarWidget in four colours taken from the settings. ApplyTheme stores colours A to
 * D in members, sets a style sheet for the frame, navigation bar and view, and sets header and
 * weekend text formats. paintCell, called by the widget for each day, reads those same members, so
 * ApplyTheme must run before colours are meaningful. Until then the members are
 * default-constructed QColors.
 */
#include "app/month_calendar.h"

#include <QPainter>
#include <QTextCharFormat>

#include "app/colour_value.h"
#include "app/date_format.h"
#include "app/date_helpers.h"
#include "app/style_sheet.h"

namespace ombrel::app {

TMonthCalendar::TMonthCalendar(QWidget* parent) : QCalendarWidget(parent) {
  // Dates after 31 December of kLastAgendaYear cannot be selected or navigated to.
  setMaximumDate(QDate(kLastAgendaYear, 12, 31));
  setLocale(AgendaLocale());
  setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
  setGridVisible(false);
}

void TMonthCalendar::ApplyTheme(const Settings& settings) {
  // Weeks start on Sunday only when the setting is true. Otherwise the agenda locale decides,
  // which may also be Sunday.
  setFirstDayOfWeek(settings.semaineCommenceDimanche ? Qt::Sunday : AgendaLocale().firstDayOfWeek());
  m_a = ToQColor(settings.listeCouleurA);
  m_b = ToQColor(settings.listeCouleurB);
  m_c = ToQColor(settings.listeCouleurC);
  m_d = ToQColor(settings.listeCouleurD);
  // In the style sheet %1 is colour A and %2 is colour D.
  SetStyleSheetOnce(
      this, QStringLiteral("QCalendarWidget{border:1px solid %1;background:%2;}"
                           "QCalendarWidget QWidget#qt_calendar_navigationbar{background:%1;}"
                           "QCalendarWidget QToolButton{color:%2;background:%1;border:none;font-weight:bold;}"
                           "QCalendarWidget QToolButton::menu-indicator{image:none;}"
                           "QCalendarWidget QAbstractItemView{background:%2;color:%1;"
                           "selection-background-color:%1;selection-color:%2;}")
                .arg(m_a.name(), m_d.name()));
  QTextCharFormat header;
  header.setForeground(m_a);
  header.setBackground(m_d);
  setHeaderTextFormat(header);
  // Setting A on Saturday and Sunday replaces the widget's own weekend colouring, so weekend
  // headers look like other days.
  QTextCharFormat weekend;
  weekend.setForeground(m_a);
  setWeekdayTextFormat(Qt::Saturday, weekend);
  setWeekdayTextFormat(Qt::Sunday, weekend);
  // Repainting is requested because the cells are drawn from the members just changed.
  update();
}

void TMonthCalendar::paintCell(QPainter* painter, const QRect& rect, QDate date) const {
  painter->save();
  // Each cell is filled with D first, which covers whatever the view painted beneath.
  painter->fillRect(rect, m_d);
  const bool selected = date == selectedDate();
  if (selected) {
    painter->setPen(m_a);
    painter->setBrush(m_b);
    // Insetting by 1 on the left and top and by 2 on the right and bottom keeps the one-pixel
    // frame's outer edges inside the cell.
    painter->drawRect(rect.adjusted(1, 1, -2, -2));
  }
  // Both month and year are compared, so the same month number in another year is still drawn in
  // C.
  const bool shownMonth = date.month() == monthShown() && date.year() == yearShown();
  painter->setPen(shownMonth ? m_a : m_c);
  QFont font = painter->font();
  // Only the selected day is bold, and the same font is used for every cell.
  font.setBold(selected);
  painter->setFont(font);
  painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
  painter->restore();
}

}  // namespace ombrel::app
