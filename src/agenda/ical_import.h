#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "agenda/agenda_store.h"

namespace ombrel::agenda {

// A task that an import adds, with the series it joins: the tasks whose
// series is the same text get one prog_id, the id of the first of them.
struct ImportedTask {
  TaskRow task;  // id and prog_id 0
  QString series;
};

// What a checked iCalendar file brings to the agenda.
struct IcalImportPlan {
  std::vector<ImportedTask> tasks;  // in day, time, text order
  int events = 0;                   // VEVENTs in the file
  int alreadyThere = 0;             // occurrences already in the agenda (or twice in the file)
  int cutTexts = 0;                 // texts cut to fit the task's text field
  int outsideYears = 0;             // occurrences outside kFirstYear..kLastAgendaYear
  app::DateValue first = 0;         // day of the first and of the last task added
  app::DateValue last = 0;
};

// Reads iCalendar files (RFC 5545) as other agendas write them, through
// libical, into tasks:
// - DTSTART in UTC or with a TZID (from the file's VTIMEZONE, or an IANA
//   name libical knows) is converted to local time; a floating time is
//   taken as local time; a date (all-day event) gives a task without time.
// - RRULE and RDATE are expanded, EXDATE and the occurrences that a
//   RECURRENCE-ID event replaces are left out; an endless rule stops at the
//   end of the last year the agenda shows. The occurrences of one event, and
//   the events that name one event in RELATED-TO, form one series.
// - SUMMARY becomes the text in Windows-1252, a character that has no place
//   there shown as "?", cut to the text field's width; an event without one
//   is "(sans titre)".
// - The first DISPLAY or AUDIO VALARM that rings at or before the start
//   gives the alarm lead, in whole minutes rounded up, at most back to
//   midnight of the task's day; tasks without time get no alarm.
// - COLOR gives the nearest legend; otherwise a CATEGORIES value equal to a
//   legend's label (letter case aside) gives that legend; otherwise legend 1.
// - X-OMBREL-TERMINE:1 marks the task done. Cancelled events are left out.
// An occurrence is already there when a task of the agenda has the same day,
// time and stored text, or when the file gave the same UID and start before
// (the task table keeps no UID).
class IcalImport {
 public:
  static constexpr int kFirstYear = 1900;
  static constexpr int kMaxTasks = 100000;
  static constexpr const char* kUntitled = "(sans titre)";

  // Reads and checks the whole file; nothing is written. Throws
  // app::AgendaError with the French text of the problem when the file is
  // not iCalendar, is incomplete, is refused by libical, has an event
  // without start, or would give more than kMaxTasks tasks.
  static IcalImportPlan Read(const QByteArray& bytes, AgendaReader& agenda);
  // Appends the plan's tasks through the store, saved together (all or
  // none), in the database file when it returns.
  static void Add(AgendaStore& store, const IcalImportPlan& plan);
  // The preview shown before Add: how many tasks over which days, and what
  // is left out or cut. nameOfFile: the file's name as shown.
  static QString Preview(const IcalImportPlan& plan, const QString& nameOfFile);
};

}  // namespace ombrel::agenda
