#pragma once

#include <QDateTime>
#include <QString>
#include <string>
#include <vector>

#include "agenda/agenda_reader.h"

namespace ombrel::agenda {

// Writes tasks as an iCalendar file (RFC 5545) through libical. Each task
// that is not blank becomes one VEVENT:
//   UID          "tache-<prog_id>-<id>@calendrier-ombrel": stable from one
//                export to the next, and the occurrences of a series share
//                its beginning
//   RELATED-TO   the UID of the series' first task, on every other
//                occurrence of a series (prog_id other than id)
//   DTSTART      day and time in local time, with the TZID of the user's
//                zone and its VTIMEZONE (floating time when the zone is
//                unknown); DTEND kDurationMinutes later. A task without time
//                is an all-day event (DTSTART;VALUE=DATE, DTEND the next day)
//   SUMMARY      the text, its line breaks kept
//   CATEGORIES   the legend's label, when it has one
//   COLOR        the CSS3 colour name nearest to the legend (RFC 7986);
//                none for the first legend, the agenda's default (white,
//                which other agendas would show as an invisible event): they
//                show it in the calendar's own colour, and it comes back as
//                the first legend
//   VALARM       for an alarm lead of 0 or more on a task with a time:
//                ACTION:DISPLAY, TRIGGER:-PT<n>M (PT0S at the time), and,
//                when the task is done, ACKNOWLEDGED (RFC 9074) at the alarm
//                instant so that agendas that know it do not ring again
//   X-OMBREL-TERMINE:1  when the task is done: an event has no standard
//                done mark (COMPLETED and STATUS:COMPLETED are for VTODO)
class IcalExport {
 public:
  static constexpr int kDurationMinutes = 30;

  // zoneId: the IANA name of the zone of the task times ("Europe/Paris"),
  // empty or unknown to libical for floating times. stamp: the DTSTAMP of
  // every event, the moment of the export. Labels come from the run's
  // settings. Returns the file's bytes (UTF-8, CR LF line ends, folded).
  static std::string Calendar(const std::vector<TaskRow>& tasks, const QString& zoneId, const QDateTime& stamp);
  static QString Uid(const TaskRow& task);
};

}  // namespace ombrel::agenda
