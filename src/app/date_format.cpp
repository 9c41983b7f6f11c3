/*
 * Formats DateValues as locale text. Each function converts the value through the date helpers,
 * takes names or formats from AgendaLocale, and capitalises the words where its header says so.
 */
#include "app/date_format.h"

#include <QRegularExpression>
#include <QTime>
#include <cmath>

#include "app/text_helpers.h"
#include "platform/locale.h"

namespace ombrel::app {

QLocale AgendaLocale() {
  // The locale is built once per process, so a later change of the user's locale is not seen.
  static const QLocale locale(QString::fromStdString(platform::Locale::UserLocaleName()));
  return locale;
}

QString MonthYearText(DateValue value) {
  return CapitaliseWords(AgendaLocale().toString(QDateOf(value), QStringLiteral("MMMM yyyy")));
}

QString WeekdayDayText(DateValue value) {
  return CapitaliseWords(AgendaLocale().toString(QDateOf(value), QStringLiteral("dddd d")));
}

QString WeekdayName(DateValue value) {
  return CapitaliseWords(AgendaLocale().dayName(IsoWeekday(value), QLocale::LongFormat));
}

QString LongDateText(DateValue value) {
  return AgendaLocale().toString(QDateOf(value), QLocale::LongFormat);
}

QString ShortDateText(DateValue value) {
  return AgendaLocale().toString(QDateOf(value), QLocale::ShortFormat);
}

QString LongTimeText(DateValue value) {
  static const QString format =
      AgendaLocale().timeFormat(QLocale::LongFormat).remove(QRegularExpression(QStringLiteral("\\s*t+$")));
  const double fraction = std::fabs(value - std::trunc(value));
  // The modulo turns a fraction that rounds to a full day, such as 0.9999999999, into 00:00:00
  // rather than an out-of-range time.
  const int ms = static_cast<int>(Milliseconds(fraction) % static_cast<long long>(kMsPerDay));
  return AgendaLocale().toString(QTime::fromMSecsSinceStartOfDay(ms), format);
}

QString HourMinuteText(DateValue value) {
  const double fraction = std::fabs(value - std::trunc(value));
  // Minutes are truncated from the rounded milliseconds, and % 24 folds a full day back to
  // "00:00".
  const long long minutes = Milliseconds(fraction) / kMsPerMinute;
  return QStringLiteral("%1:%2")
      .arg(minutes / 60 % 24, 2, 10, QLatin1Char('0'))
      .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace ombrel::app
