#pragma once

#include <QLocale>
#include <QString>

#include "app/date_helpers.h"

namespace ombrel::app {

// The locale of the agenda's names and formats: the user's when its language
// is French, otherwise French (France) (see platform::Locale::UserLocaleName).
QLocale AgendaLocale();

// "mmmm yyyy": month name and four-digit year, capitalised ("Février 2010").
QString MonthYearText(DateValue value);
// "dddd d": weekday name and day, capitalised ("Vendredi 1").
QString WeekdayDayText(DateValue value);
// The long weekday name, capitalised ("Lundi").
QString WeekdayName(DateValue value);
// The user's long date format ("vendredi 1 janvier 2010").
QString LongDateText(DateValue value);
// The day in the locale's short date format ("01/02/2010").
QString ShortDateText(DateValue value);
// The time of day of value (its fraction) in the locale's long time format
// without the time zone: hours, minutes and seconds ("14:30:00").
QString LongTimeText(DateValue value);
// "hh:mm" of the time of day of value (its fraction; milliseconds rounded).
QString HourMinuteText(DateValue value);

}  // namespace ombrel::app
