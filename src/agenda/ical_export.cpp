/*
 * Turns agenda task rows into one iCalendar text: a VCALENDAR holding a trimmed VTIMEZONE when
 * libical knows the user's zone, then one VEVENT per task with text. Calendar finds the earliest
 * task to decide how much zone history to keep, then hands each row to EventWriter, which adds
 * times, summary, category, colour, series link, done flag and an optional VALARM. UIDs are built
 * from series id and task id, so the same task gets the same UID on each export. The libical tree
 * is held by IcalComponent and freed after it is turned into text.
 */
#include "agenda/ical_export.h"

#include <algorithm>
#include <string>
#include <vector>

#include "agenda/ical_colour.h"
#include "agenda/ical_component.h"
#include "app/legend.h"
#include "app/program_identity.h"

namespace ombrel::agenda {
namespace {

constexpr const char* kUidDomain = "@calendrier-ombrel";
constexpr const char* kDoneProperty = "X-OMBREL-TERMINE";

QByteArray Utf8(const QString& text) { return text.toUtf8(); }

// The id of the first task of the task's series; a task alone is its own
// series, also when an older agenda left its prog_id at 0.
int SeriesOf(const TaskRow& task) { return task.prog_id != 0 ? task.prog_id : task.id; }

// Without utc the result is floating (no zone); with utc the moment is first converted and tagged
// with libical's UTC zone.
icaltimetype IcalTime(const QDateTime& moment, bool utc = false) {
  const QDateTime at = utc ? moment.toUTC() : moment;
  icaltimetype time = icaltime_null_time();
  time.year = at.date().year();
  time.month = at.date().month();
  time.day = at.date().day();
  time.hour = at.time().hour();
  time.minute = at.time().minute();
  time.second = at.time().second();
  if (utc) time.zone = icaltimezone_get_utc_timezone();
  return time;
}

// Starting from icaltime_null_date marks the value as date-only, with no time part.
icaltimetype IcalDate(const QDate& date) {
  icaltimetype time = icaltime_null_date();
  time.year = date.year();
  time.month = date.month();
  time.day = date.day();
  return time;
}

// Standard observances first, then daylight ones; JoinSplitRules compares every pair across both
// kinds.
std::vector<icalcomponent*> Observances(icalcomponent* zone) {
  std::vector<icalcomponent*> observances = Children(zone, ICAL_XSTANDARD_COMPONENT);
  for (icalcomponent* daylight : Children(zone, ICAL_XDAYLIGHT_COMPONENT)) observances.push_back(daylight);
  return observances;
}

// What two observances that carry on one rule share: their kind, offsets,
// time of change and rule, whatever its end.
std::string RuleKey(icalcomponent* observance, icalproperty* rrule) {
  icalrecurrencetype recur = icalproperty_get_rrule(rrule);
  recur.until = icaltime_null_time();
  char* rule = icalrecurrencetype_as_string_r(&recur);
  const icaltimetype start = icalcomponent_get_dtstart(observance);
  // The kind enters as a number, so a standard and a daylight observance never share a key.
  std::string key = std::to_string(icalcomponent_isa(observance)) + ' ' + (rule != nullptr ? rule : "");
  icalmemory_free_buffer(rule);
  for (icalproperty_kind kind : {ICAL_TZOFFSETFROM_PROPERTY, ICAL_TZOFFSETTO_PROPERTY}) {
    icalproperty* offset = icalcomponent_get_first_property(observance, kind);
    key += ' ' + std::to_string(offset == nullptr ? 0
                                : kind == ICAL_TZOFFSETFROM_PROPERTY ? icalproperty_get_tzoffsetfrom(offset)
                                                                     : icalproperty_get_tzoffsetto(offset));
  }
  // The time of change is in seconds since midnight, e.g. 02:00:00 gives 7200; the date is left
  // out, as the two halves of a split rule start on different dates.
  return key + ' ' + std::to_string(start.hour * 3600 + start.minute * 60 + start.second);
}

// libical's zones cut a rule that never changed in two at 2037 (the end of
// 32-bit times): an observance whose rule ends (UNTIL) and a later one that
// carries the same rule on. Joins each such pair into the first one, so the
// zone reads as other agendas write it, with rules that do not end; some
// readers reject an UNTIL in a zone rule.
void JoinSplitRules(icalcomponent* zone) {
  // Each join removes an observance and makes the list stale, so the scan starts over until a full
  // pass joins nothing.
  bool joined = true;
  while (joined) {
    joined = false;
    const std::vector<icalcomponent*> observances = Observances(zone);
    for (icalcomponent* first : observances) {
      icalproperty* rule = icalcomponent_get_first_property(first, ICAL_RRULE_PROPERTY);
      // Only a rule with an UNTIL can be the first half of a pair.
      if (rule == nullptr || icaltime_is_null_time(icalproperty_get_rrule(rule).until)) continue;
      const icaltimetype end = icalproperty_get_rrule(rule).until;
      for (icalcomponent* next : observances) {
        icalproperty* nextRule = icalcomponent_get_first_property(next, ICAL_RRULE_PROPERTY);
        // The continuation must share the key and start after the first rule's UNTIL.
        if (next == first || nextRule == nullptr || RuleKey(next, nextRule) != RuleKey(first, rule) ||
            icaltime_compare(icalcomponent_get_dtstart(next), end) <= 0)
          continue;
        // The first observance takes the continuation's rule, and with it that rule's end or lack
        // of one; the continuation is then removed and freed.
        icalproperty_set_rrule(rule, icalproperty_get_rrule(nextRule));
        icalcomponent_remove_component(zone, next);
        icalcomponent_free(next);
        joined = true;
        break;
      }
      if (joined) break;
    }
  }
}

// The user's zone as a VTIMEZONE named zoneId, keeping only the rules in
// force from `from` on; nothing when libical does not know the zone.
IcalComponent ZoneComponent(const QString& zoneId, const QDateTime& from) {
  // With no component, Calendar leaves the writer unzoned and every time is written floating.
  if (zoneId.isEmpty()) return nullptr;
  icaltimezone* zone = icaltimezone_get_builtin_timezone(Utf8(zoneId).constData());
  if (zone == nullptr || zone == icaltimezone_get_utc_timezone()) return nullptr;
  icalcomponent* builtin = icaltimezone_get_component(zone);
  if (builtin == nullptr) return nullptr;
  // The builtin component belongs to libical, so a clone is trimmed, renamed and handed on.
  IcalComponent component(icalcomponent_new_clone(builtin));
  // Observances before from are dropped; the null end time sets no upper bound.
  icaltimezone_truncate_vtimezone(component.get(), IcalTime(from, true), icaltime_null_time(), 1);
  JoinSplitRules(component.get());
  // libical names its own zones with a prefix of its own; other agendas know
  // the plain IANA name.
  if (icalproperty* tzid = icalcomponent_get_first_property(component.get(), ICAL_TZID_PROPERTY))
    icalproperty_set_tzid(tzid, Utf8(zoneId).constData());
  return component;
}

// CRLF is folded before lone CR; the other order would turn "a\r\nb" into "a\n\nb".
QString SummaryText(const QString& texte) {
  QString text = texte;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  return text;
}

class EventWriter {
 public:
  EventWriter(const QString& zoneId, const QDateTime& stamp) : m_zoneId(zoneId), m_stamp(stamp) {}

  // Called only once the VTIMEZONE is in the calendar, so every TZID written names a zone present
  // in the file.
  void SetZoned(bool zoned) { m_zoned = zoned; }

  icalcomponent* Event(const TaskRow& task) const {
    icalcomponent* event = icalcomponent_new_vevent();
    icalcomponent_add_property(event, icalproperty_new_uid(Utf8(IcalExport::Uid(task)).constData()));
    icalcomponent_add_property(event, icalproperty_new_dtstamp(IcalTime(m_stamp, true)));
    AddTimes(event, task);
    icalcomponent_add_property(event, icalproperty_new_summary(Utf8(SummaryText(task.texte)).constData()));
    // The category is the legend's label; an empty label writes no CATEGORIES.
    const QString label = app::LegendLabel(task.couleur);
    if (!label.isEmpty()) icalcomponent_add_property(event, icalproperty_new_categories(Utf8(label).constData()));
    // The first legend colour counts as the default and carries no COLOR.
    if (task.couleur != app::kLegendColours[0])
      icalcomponent_add_property(event, icalproperty_new_color(Utf8(IcalColourName(task.couleur)).constData()));
    // A task after the first of its series points at the first one's UID; e.g. task 57 with
    // prog_id 40 relates to tache-40-40@calendrier-ombrel.
    if (SeriesOf(task) != task.id) {
      TaskRow first = task;
      first.id = SeriesOf(task);
      icalcomponent_add_property(event, icalproperty_new_relatedto(Utf8(IcalExport::Uid(first)).constData()));
    }
    // Completion travels in the private X- property with the value 1.
    if (task.termine == 1) {
      icalproperty* done = icalproperty_new_x("1");
      icalproperty_set_x_name(done, kDoneProperty);
      icalcomponent_add_property(event, done);
    }
    // Only timed tasks with an alarm of zero or more minutes get a VALARM.
    if (task.alarme >= 0 && task.heure > 0) icalcomponent_add_component(event, Alarm(task));
    return event;
  }

 private:
  // quand holds the day and heure the time of day, so their sum is the task's start.
  static QDateTime Start(const TaskRow& task) { return app::QDateTimeOf(task.quand + task.heure); }

  void AddTimes(icalcomponent* event, const TaskRow& task) const {
    // With no time the event is all-day: DTSTART on the day and DTEND on the next, which is its
    // exclusive end.
    if (!(task.heure > 0)) {
      const QDate day = app::QDateOf(task.quand);
      icalcomponent_add_property(event, icalproperty_new_dtstart(IcalDate(day)));
      icalcomponent_add_property(event, icalproperty_new_dtend(IcalDate(day.addDays(1))));
      return;
    }
    const QDateTime start = Start(task);
    icalproperty* dtstart = icalproperty_new_dtstart(IcalTime(start));
    // Timed events all get the fixed length kDurationMinutes.
    icalproperty* dtend = icalproperty_new_dtend(IcalTime(start.addSecs(IcalExport::kDurationMinutes * 60)));
    for (icalproperty* property : {dtstart, dtend}) {
      // With a zone the local times carry its TZID; without, they stay floating and read as local
      // time wherever the file is opened.
      if (m_zoned) icalproperty_add_parameter(property, icalparameter_new_tzid(Utf8(m_zoneId).constData()));
      icalcomponent_add_property(event, property);
    }
  }

  static icalcomponent* Alarm(const TaskRow& task) {
    icalcomponent* alarm = icalcomponent_new_valarm();
    icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
    icaltriggertype trigger = icaltriggertype_from_int(0);
    // The trigger is relative to the start and negative for before: alarme 15 gives -900 seconds.
    trigger.duration = icaldurationtype_from_int(-task.alarme * 60);
    icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
    icalcomponent_add_property(alarm, icalproperty_new_description(Utf8(SummaryText(task.texte)).constData()));
    if (task.termine == 1) {
      // A done task's alarm is marked acknowledged at the moment it would have rung, e.g. start
      // 10:00 with alarme 30 gives 09:30 local, written in UTC.
      const QDateTime ringing = Start(task).addSecs(-60LL * task.alarme);
      icalcomponent_add_property(alarm, icalproperty_new_acknowledged(IcalTime(ringing, true)));
    }
    return alarm;
  }

  QString m_zoneId;
  QDateTime m_stamp;
  bool m_zoned = false;
};

}  // namespace

QString IcalExport::Uid(const TaskRow& task) {
  // Series id before task id: the first task 40 of a series gives tache-40-40@calendrier-ombrel.
  return QStringLiteral("tache-%1-%2").arg(SeriesOf(task)).arg(task.id) + QLatin1String(kUidDomain);
}

std::string IcalExport::Calendar(const std::vector<TaskRow>& tasks, const QString& zoneId, const QDateTime& stamp) {
  IcalComponent calendar(icalcomponent_new_vcalendar());
  icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
  const QString product = QStringLiteral("-//Tivane//%1//FR").arg(app::kProgramTitle);
  icalcomponent_add_property(calendar.get(), icalproperty_new_prodid(Utf8(product).constData()));
  icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
  icalcomponent_add_property(calendar.get(), icalproperty_new_name(Utf8(app::kProgramTitle).constData()));

  std::vector<const TaskRow*> written;
  // Tasks with empty text are left out, both as events and when finding the earliest task.
  for (const TaskRow& task : tasks)
    if (!task.texte.isEmpty()) written.push_back(&task);

  EventWriter writer(zoneId, stamp);
  if (!written.empty()) {
    // The earliest start, by quand plus heure, decides how far back the zone's rules must reach.
    const TaskRow* earliest = *std::min_element(written.begin(), written.end(), [](const TaskRow* a, const TaskRow* b) {
      return a->quand + a->heure < b->quand + b->heure;
    });
    // A day's margin before the earliest task's date keeps the rule in force on that date even
    // after ZoneComponent converts the moment to UTC.
    if (IcalComponent zone = ZoneComponent(zoneId, app::QDateTimeOf(earliest->quand).addDays(-1))) {
      // release passes ownership to the calendar, which frees the zone along with itself.
      icalcomponent_add_component(calendar.get(), zone.release());
      writer.SetZoned(true);
    }
  }
  for (const TaskRow* task : written) icalcomponent_add_component(calendar.get(), writer.Event(*task));

  // The buffer returned here belongs to the caller, so it is copied into bytes and then freed.
  char* text = icalcomponent_as_ical_string_r(calendar.get());
  std::string bytes(text);
  icalmemory_free_buffer(text);
  return bytes;
}

}  // namespace ombrel::agenda
