/*
 * Turns an iCalendar file's bytes into an import plan and later appends that plan. The bytes
 * become UTF-8 text, the frame is checked and libical parses it. PlanBuilder then walks each
 * VCALENDAR: it expands every master VEVENT into occurrences and adds RECURRENCE-ID events in
 * place of those they replace. Each occurrence becomes a local day and time, is filtered by year,
 * cancellation and duplicates, and is kept as a TaskRow with its series. Refuse throws
 * app::AgendaError, so Read returns a whole plan or nothing. Add writes the sorted plan together,
 * linking each series by prog_id.
 */
#include "agenda/ical_import.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "agenda/agenda_schema.h"
#include "agenda/agenda_text.h"
#include "agenda/ical_colour.h"
#include "agenda/ical_component.h"
#include "app/agenda_error.h"
#include "app/legend.h"
#include "platform/text_encoding.h"

namespace ombrel::agenda {
namespace {

constexpr const char* kDoneProperty = "X-OMBREL-TERMINE";

[[noreturn]] void Refuse(const QString& problem) {
  throw app::AgendaError(QStringLiteral("Ce fichier ne peut pas être importé : %1").arg(problem));
}

QString Text(const char* utf8) { return QString::fromUtf8(utf8 != nullptr ? utf8 : ""); }

// The file as UTF-8 text: iCalendar is UTF-8, but older agendas wrote their
// code page; such a file is read as Windows-1252.
std::string Utf8Text(const QByteArray& bytes) {
  std::string text = bytes.toStdString();
  // A UTF-8 byte order mark at the very start is dropped before the check.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  // Validity is judged on the whole text, so one byte that is not UTF-8 makes the whole file read
  // as Windows-1252.
  if (!platform::IsValidUtf8(text)) text = platform::Windows1252ToUtf8(text);
  return text;
}

// The whole file must be one or more calendars: it starts with
// BEGIN:VCALENDAR and its last line is END:VCALENDAR (a file cut short by a
// download or a full disk ends elsewhere, and libical would take what it
// got).
void CheckFrame(const std::string& text) {
  const QString all = QString::fromStdString(text);
  // Blank space may come before BEGIN:VCALENDAR, and the line must end right after it. Letter case
  // is ignored.
  static const QRegularExpression begin(QStringLiteral("^\\s*BEGIN:VCALENDAR\\s*\\r?\\n"),
                                        QRegularExpression::CaseInsensitiveOption);
  if (!begin.match(all).hasMatch()) Refuse(QStringLiteral("ce n'est pas un fichier iCalendar (il ne commence pas par BEGIN:VCALENDAR)."));
  // END:VCALENDAR must start a line and be followed only by blank space up to the end of the text.
  static const QRegularExpression end(QStringLiteral("\\n\\s*END:VCALENDAR\\s*$"),
                                      QRegularExpression::CaseInsensitiveOption);
  if (!end.match(all).hasMatch()) Refuse(QStringLiteral("le fichier est incomplet (il ne se termine pas par END:VCALENDAR)."));
}

// The first error libical noted while parsing (an X-LIC-ERROR property).
icalproperty* FirstError(icalcomponent* component) {
  // Searches depth first: the component's own error comes before any child's, and children are
  // searched in file order.
  if (icalproperty* error = icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY)) return error;
  for (icalcomponent* child = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); child != nullptr;
       child = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT)) {
    if (icalproperty* error = FirstError(child)) return error;
  }
  return nullptr;
}

IcalComponent Parse(const std::string& text) {
  // With errors not fatal, libical keeps parsing and records each problem as an X-LIC-ERROR
  // property, which FirstError finds.
  icalerror_set_errors_are_fatal(0);
  IcalComponent root(icalparser_parse_string(text.c_str()));
  if (root == nullptr) Refuse(QStringLiteral("libical ne reconnaît pas son contenu."));
  if (icalproperty* error = FirstError(root.get()))
    Refuse(QStringLiteral("libical y signale une erreur (%1).").arg(Text(icalproperty_get_xlicerror(error))));
  return root;
}

std::vector<icalcomponent*> Calendars(icalcomponent* root) {
  // A lone calendar is the root itself. Several calendars come back under another root, and its
  // VCALENDAR children are taken.
  if (icalcomponent_isa(root) == ICAL_VCALENDAR_COMPONENT) return {root};
  std::vector<icalcomponent*> calendars = Children(root, ICAL_VCALENDAR_COMPONENT);
  if (calendars.empty()) Refuse(QStringLiteral("il ne contient aucun calendrier (VCALENDAR)."));
  return calendars;
}

// A moment of the file in local time.
struct LocalStart {
  QDate day;
  qint64 msOfDay = 0;
  bool allDay = false;
};

// A date keeps its fields and has no time. A zoned time goes to epoch seconds and back to the
// system's local time, so its day can move: 23:30 UTC on 1 March is 00:30 on 2 March one hour
// east. A floating time keeps its fields.
LocalStart ToLocal(const icaltimetype& time) {
  if (time.is_date) return {QDate(time.year, time.month, time.day), 0, true};
  if (time.zone != nullptr) {
    const QDateTime local = QDateTime::fromSecsSinceEpoch(icaltime_as_timet_with_zone(time, time.zone));
    return {local.date(), local.time().msecsSinceStartOfDay(), false};
  }
  return {QDate(time.year, time.month, time.day), QTime(time.hour, time.minute, time.second).msecsSinceStartOfDay(),
          false};
}

// Seconds since the epoch; a floating time and a date are in local time.
qint64 Moment(const icaltimetype& time) {
  // Only a zoned date-time goes through libical. A floating time or a date is read as local time,
  // and a date is read at midnight.
  if (time.zone != nullptr && !time.is_date) return static_cast<qint64>(icaltime_as_timet_with_zone(time, time.zone));
  const QTime clock = time.is_date ? QTime(0, 0) : QTime(time.hour, time.minute, time.second);
  return QDateTime(QDate(time.year, time.month, time.day), clock).toSecsSinceEpoch();
}

// An occurrence as EXDATE and RECURRENCE-ID name it: its day for a date,
// its moment for a time.
using OccurrenceKey = std::pair<bool, qint64>;  // is a day, day number or moment

// A day number lets a date name every occurrence on that calendar day, whatever its time.
OccurrenceKey DayKeyOf(const icaltimetype& time) {
  return {true, QDate(time.year, time.month, time.day).toJulianDay()};
}

OccurrenceKey KeyOf(const icaltimetype& time) {
  return time.is_date ? DayKeyOf(time) : OccurrenceKey{false, Moment(time)};
}

bool SameOccurrence(const icaltimetype& a, const icaltimetype& b) {
  // If either side is a date, only days are compared: a RECURRENCE-ID date of 5 March matches a
  // 09:00 start that day. Two times must be the same instant.
  if (a.is_date || b.is_date) return DayKeyOf(a) == DayKeyOf(b);
  return Moment(a) == Moment(b);
}

QString Summary(icalcomponent* event) {
  return Text(icalcomponent_get_summary(event)).trimmed();
}

QString EventName(icalcomponent* event) {
  const QString summary = Summary(event);
  return summary.isEmpty() ? QString::fromLatin1(IcalImport::kUntitled) : summary;
}

// What one VEVENT gives every one of its occurrences.
struct EventFields {
  QString uid;
  QString series;
  std::string storedText;  // Windows-1252, cut to the field
  bool cut = false;
  app::ColourValue couleur = app::kLegendColours[0];
  std::optional<qint64> leadSeconds;  // alarm before the start
  int termine = 0;
};

// Line breaks of any kind become CR LF, so "a\rb" and "a\r\nb" store alike. The text is cut to
// kTexteSize bytes, and a cut between CR and LF also drops the lone CR.
std::string StoredText(const QString& summary, bool& cut) {
  QString text = summary.isEmpty() ? QString::fromLatin1(IcalImport::kUntitled) : summary;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  text.replace(u'\n', QStringLiteral("\r\n"));
  std::string stored = ToStoredText(text);  // one byte per character
  // The cut flag is set from the full length, before resizing.
  cut = stored.size() > static_cast<size_t>(AgendaSchema::kTexteSize);
  if (cut) {
    stored.resize(AgendaSchema::kTexteSize);
    if (stored.back() == '\r') stored.pop_back();  // never half a line break
  }
  return stored;
}

app::ColourValue Colour(icalcomponent* event) {
  // COLOR wins only when LegendOfIcalColour maps it; an unknown colour falls through to the
  // categories.
  if (icalproperty* colour = icalcomponent_get_first_property(event, ICAL_COLOR_PROPERTY)) {
    if (std::optional<app::ColourValue> legend = LegendOfIcalColour(Text(icalproperty_get_color(colour))))
      return *legend;
  }
  for (icalproperty* categories : Properties(event, ICAL_CATEGORIES_PROPERTY)) {
    // A CATEGORIES value may hold several names separated by commas. The first name in file order
    // that equals a non-empty legend label, ignoring case and surrounding space, decides.
    for (const QString& category : Text(icalproperty_get_categories(categories)).split(u',')) {
      for (app::ColourValue legend : app::kLegendColours) {
        const QString label = app::LegendLabel(legend);
        if (!label.isEmpty() && label.compare(category.trimmed(), Qt::CaseInsensitive) == 0) return legend;
      }
    }
  }
  return app::kLegendColours[0];
}

qint64 DurationSeconds(icalcomponent* event, const icaltimetype& start) {
  const icaltimetype end = icalcomponent_get_dtend(event);  // from DTEND or DURATION
  // With neither DTEND nor DURATION the length is 0, so an END-related trigger counts from the
  // start.
  if (icaltime_is_null_time(end)) return 0;
  return Moment(end) - Moment(start);
}

// Seconds from the alarm to the start (0: at the start), for the first
// alarm that shows or sounds at or before the start.
std::optional<qint64> LeadSeconds(icalcomponent* event, const icaltimetype& start) {
  for (icalcomponent* alarm : Children(event, ICAL_VALARM_COMPONENT)) {
    icalproperty* action = icalcomponent_get_first_property(alarm, ICAL_ACTION_PROPERTY);
    // An alarm without ACTION counts as DISPLAY; EMAIL and other actions are skipped.
    const icalproperty_action kind = action != nullptr ? icalproperty_get_action(action) : ICAL_ACTION_DISPLAY;
    if (kind != ICAL_ACTION_DISPLAY && kind != ICAL_ACTION_AUDIO) continue;
    icalproperty* triggerProperty = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
    if (triggerProperty == nullptr) continue;
    const icaltriggertype trigger = icalproperty_get_trigger(triggerProperty);
    qint64 lead = 0;
    // For an absolute trigger, the lead is the gap from the trigger to the start, positive when it
    // rings earlier.
    if (!icaltime_is_null_time(trigger.time)) {
      lead = Moment(start) - Moment(trigger.time);
    } else {
      // A trigger before the start has a negative duration: -PT15M is -900, a lead of 900.
      // RELATED=END subtracts the event's length: -PT15M on a one-hour event gives 900 - 3600 =
      // -2700, after the start, so that alarm is skipped.
      lead = -static_cast<qint64>(icaldurationtype_as_int(trigger.duration));
      icalparameter* related = icalproperty_get_first_parameter(triggerProperty, ICAL_RELATED_PARAMETER);
      if (related != nullptr && icalparameter_get_related(related) == ICAL_RELATED_END)
        lead -= DurationSeconds(event, start);
    }
    // The first alarm with a lead of 0 or more wins; later alarms are not read.
    if (lead >= 0) return lead;
  }
  return std::nullopt;
}

int Done(icalcomponent* event) {
  for (icalproperty* x : Properties(event, ICAL_X_PROPERTY)) {
    // The name is compared without letter case, and the trimmed value must be exactly 1.
    if (qstricmp(icalproperty_get_x_name(x), kDoneProperty) == 0 && Text(icalproperty_get_x(x)).trimmed() == "1")
      return 1;
  }
  return 0;
}

bool Cancelled(icalcomponent* event) {
  return icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED;
}

// Gathers the plan occurrence by occurrence.
class PlanBuilder {
 public:
  explicit PlanBuilder(AgendaReader& agenda) : m_agenda(agenda) {}

  // Works in two passes, so a replacement may come before or after its master in the file. First
  // every VEVENT is counted and sorted into masters and RECURRENCE-ID replacements keyed by UID.
  // Then each master's occurrences are added, except those a same-UID replacement names, and each
  // replacement is added at its own DTSTART.
  void ReadCalendar(icalcomponent* calendar) {
    std::vector<icalcomponent*> masters;
    std::multimap<QString, icalcomponent*> replacements;  // by UID
    for (icalcomponent* event : Children(calendar, ICAL_VEVENT_COMPONENT)) {
      ++m_plan.events;
      // One event without DTSTART refuses the whole file.
      if (icaltime_is_null_time(icalcomponent_get_dtstart(event)))
        Refuse(QStringLiteral("l'événement « %1 » n'a pas de date de début (DTSTART).").arg(EventName(event)));
      if (icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY) != nullptr) {
        replacements.emplace(Text(icalcomponent_get_uid(event)), event);
      } else {
        masters.push_back(event);
      }
    }
    for (icalcomponent* event : masters) {
      const EventFields fields = Fields(event);
      std::vector<icaltimetype> replaced;
      const auto [from, to] = replacements.equal_range(fields.uid);
      for (auto it = from; it != to; ++it) replaced.push_back(icalcomponent_get_recurrenceid(it->second));
      for (const icaltimetype& start : Occurrences(event)) {
        const bool isReplaced = std::any_of(replaced.begin(), replaced.end(),
                                            [&](const icaltimetype& r) { return SameOccurrence(r, start); });
        if (!isReplaced) AddOccurrence(event, fields, start);
      }
    }
    // A cancelled replacement adds nothing, which removes the occurrence it names. A replacement
    // whose UID no master has is still added.
    for (const auto& [uid, event] : replacements) AddOccurrence(event, Fields(event), icalcomponent_get_dtstart(event));
  }

  IcalImportPlan Finish() {
    std::sort(m_plan.tasks.begin(), m_plan.tasks.end(), [](const ImportedTask& a, const ImportedTask& b) {
      if (a.task.quand != b.task.quand) return a.task.quand < b.task.quand;
      if (a.task.heure != b.task.heure) return a.task.heure < b.task.heure;
      return a.task.texte < b.task.texte;
    });
    // first and last stay 0 when the plan is empty. Because the tasks are sorted by day, they are
    // the earliest and latest days.
    if (!m_plan.tasks.empty()) {
      m_plan.first = m_plan.tasks.front().task.quand;
      m_plan.last = m_plan.tasks.back().task.quand;
    }
    return std::move(m_plan);
  }

 private:
  EventFields Fields(icalcomponent* event) {
    EventFields fields;
    fields.uid = Text(icalcomponent_get_uid(event));
    // An event without UID gets "#" and the events counted so far plus a running number: with 3
    // events, the first such event is "#4". Each later call gives a larger number.
    if (fields.uid.isEmpty()) fields.uid = QStringLiteral("#%1").arg(m_plan.events + ++m_anonymous);
    fields.series = fields.uid;
    // A non-empty RELATED-TO puts the event in the series it names instead of its own.
    if (icalproperty* related = icalcomponent_get_first_property(event, ICAL_RELATEDTO_PROPERTY)) {
      const QString parent = Text(icalproperty_get_relatedto(related));
      if (!parent.isEmpty()) fields.series = parent;
    }
    fields.storedText = StoredText(Summary(event), fields.cut);
    fields.couleur = Colour(event);
    // The lead is measured from the master's DTSTART and reused for every occurrence.
    fields.leadSeconds = LeadSeconds(event, icalcomponent_get_dtstart(event));
    fields.termine = Done(event);
    return fields;
  }

  // DTSTART, or the starts its RRULE and RDATE give, without its EXDATE;
  // each rule ends at the end of the last year the agenda shows.
  std::vector<icaltimetype> Occurrences(icalcomponent* event) const {
    const icaltimetype start = icalcomponent_get_dtstart(event);
    // DTSTART comes first. If a rule gives it again, the copy is dropped below as a duplicate.
    std::vector<icaltimetype> starts{start};
    for (icalproperty* rule : Properties(event, ICAL_RRULE_PROPERTY)) {
      const std::unique_ptr<icalrecur_iterator, void (*)(icalrecur_iterator*)> it(
          icalrecur_iterator_new(icalproperty_get_rrule(rule), start), icalrecur_iterator_free);
      // A null iterator means libical cannot expand the rule.
      if (it == nullptr) Refuse(QStringLiteral("la règle de répétition de « %1 » est invalide.").arg(EventName(event)));
      for (icaltimetype next = icalrecur_iterator_next(it.get()); !icaltime_is_null_time(next);
           next = icalrecur_iterator_next(it.get())) {
        // A rule's starts come in order, so the first one past kLastAgendaYear ends it; an endless
        // rule stops there.
        if (next.year > app::kLastAgendaYear) break;
        // The starts get DTSTART's zone, so ToLocal and Moment convert them the same way.
        next.zone = start.zone;
        starts.push_back(next);
        // Checked at each start, so an enormous rule is refused before it is expanded further.
        CountExpansion(event, starts.size());
      }
    }
    for (icalproperty* date : Properties(event, ICAL_RDATE_PROPERTY)) {
      icaltimetype time = icalproperty_get_datetime_with_component(date, event);
      // A PERIOD value gives no date-time, so its start is used instead.
      if (icaltime_is_null_time(time)) time = icalproperty_get_rdate(date).period.start;
      if (!icaltime_is_null_time(time)) starts.push_back(time);
    }
    std::set<OccurrenceKey> excluded;
    for (icalproperty* exdate : Properties(event, ICAL_EXDATE_PROPERTY))
      excluded.insert(KeyOf(icalproperty_get_datetime_with_component(exdate, event)));
    std::set<OccurrenceKey> seen;
    std::vector<icaltimetype> kept;
    for (const icaltimetype& time : starts) {
      const OccurrenceKey key = KeyOf(time);
      // A start is left out when an EXDATE names its exact key or, as a date, its day. A repeated
      // key is kept once, the first in order.
      if (excluded.count(key) > 0 || excluded.count(DayKeyOf(time)) > 0 || !seen.insert(key).second) continue;
      kept.push_back(time);
    }
    return kept;
  }

  void CountExpansion(icalcomponent* event, size_t occurrences) const {
    // Refuses when the starts plus the tasks already planned pass kMaxTasks. With 99,990 planned,
    // an event of 11 starts gives 100,001 and is refused. AddOccurrence passes 0 to check the
    // running total alone.
    if (occurrences + m_plan.tasks.size() > static_cast<size_t>(IcalImport::kMaxTasks))
      Refuse(QStringLiteral("il donnerait plus de %1 tâches (l'événement « %2 » se répète trop).")
                 .arg(QLocale(QLocale::French).toString(IcalImport::kMaxTasks), EventName(event)));
  }

  void AddOccurrence(icalcomponent* event, const EventFields& fields, const icaltimetype& start) {
    if (Cancelled(event)) return;
    const LocalStart local = ToLocal(start);
    // An invalid day or a year outside kFirstYear..kLastAgendaYear is only counted.
    if (!local.day.isValid() || local.day.year() < IcalImport::kFirstYear ||
        local.day.year() > app::kLastAgendaYear) {
      ++m_plan.outsideYears;
      return;
    }
    // Already there when the file gave this UID and instant before, or when the agenda has a task
    // that day with the same time and stored text; such an occurrence is only counted.
    if (!m_seen.insert({fields.uid, Moment(start)}).second || AlreadyInAgenda(local, fields.storedText)) {
      ++m_plan.alreadyThere;
      return;
    }
    TaskRow task;
    task.quand = app::DateValueOf(local.day);
    // The time is a fraction of the day: 18:00 is 64,800,000 / 86,400,000 = 0.75. An all-day task
    // gets 0.
    task.heure = local.allDay ? 0 : static_cast<double>(local.msOfDay) / app::kMsPerDay;
    task.texte = FromStoredText(fields.storedText);
    task.couleur = fields.couleur;
    task.termine = fields.termine;
    // Only a task with a time after midnight gets an alarm. A task at 00:00 has heure 0, like an
    // all-day task.
    if (task.heure > 0 && fields.leadSeconds) {
      // The lead is rounded up to whole minutes and capped at the minutes since midnight. A 90 s
      // lead gives 2 minutes; a 30-minute lead at 00:10 gives 10.
      const qint64 leadMinutes = (*fields.leadSeconds + 59) / 60;
      task.alarme = static_cast<int>(std::min<qint64>(leadMinutes, local.msOfDay / app::kMsPerMinute));
    }
    m_plan.tasks.push_back({task, fields.series});
    if (fields.cut) ++m_plan.cutTexts;
    // Rechecks the limit once this task has joined the plan.
    CountExpansion(event, 0);
  }

  // The agenda's tasks of a day are read once and kept as pairs of time in ms and stored text. The
  // agenda text goes through ToStoredText, so both sides are compared in the same form.
  bool AlreadyInAgenda(const LocalStart& local, const std::string& storedText) {
    const app::DateValue day = app::DateValueOf(local.day);
    auto found = m_existing.find(day);
    if (found == m_existing.end()) {
      std::set<std::pair<qint64, std::string>> keys;
      for (const TaskRow& task : m_agenda.TasksOf(day)) keys.insert({app::Milliseconds(task.heure), ToStoredText(task.texte)});
      found = m_existing.emplace(day, std::move(keys)).first;
    }
    // An all-day occurrence looks for time 0.
    return found->second.count({local.allDay ? 0 : local.msOfDay, storedText}) > 0;
  }

  AgendaReader& m_agenda;
  IcalImportPlan m_plan;
  // Numbers the events without UID.
  int m_anonymous = 0;
  std::set<std::pair<QString, qint64>> m_seen;  // UID and start of every occurrence read
  std::map<app::DateValue, std::set<std::pair<qint64, std::string>>> m_existing;  // time and text, by day
};

QString Count(int number, const char* one, const char* many) {
  // Only 1 takes the singular; 0 takes the plural.
  return QStringLiteral("%1 %2").arg(number).arg(QString::fromUtf8(number == 1 ? one : many));
}

QString DayText(app::DateValue day) { return app::QDateOf(day).toString(QStringLiteral("dd/MM/yyyy")); }

}  // namespace

IcalImportPlan IcalImport::Read(const QByteArray& bytes, AgendaReader& agenda) {
  const std::string text = Utf8Text(bytes);
  CheckFrame(text);
  const IcalComponent root = Parse(text);
  PlanBuilder builder(agenda);
  for (icalcomponent* calendar : Calendars(root.get())) builder.ReadCalendar(calendar);
  return builder.Finish();
}

void IcalImport::Add(AgendaStore& store, const IcalImportPlan& plan) {
  // Every append runs inside one WriteTogether.
  store.WriteTogether([&] {
    std::map<QString, int> seriesIds;  // series -> the id of its first task
    for (const ImportedTask& imported : plan.tasks) {
      TaskRow task = imported.task;
      const auto series = seriesIds.find(imported.series);
      // The first task of a series gets prog_id 0, and its id becomes the series' id. emplace
      // keeps that first id, so every later task points to it. Because the plan is sorted, the
      // first task is the earliest.
      task.prog_id = series != seriesIds.end() ? series->second : 0;
      const int id = store.AppendTask(task);
      seriesIds.emplace(imported.series, id);
    }
  });
}

QString IcalImport::Preview(const IcalImportPlan& plan, const QString& nameOfFile) {
  QStringList lines;
  lines << QStringLiteral("« %1 » : %2.").arg(nameOfFile, Count(plan.events, "événement", "événements"));
  const int added = static_cast<int>(plan.tasks.size());
  if (added == 0) {
    lines << QStringLiteral("Aucune tâche ne sera ajoutée.");
  } else if (plan.first == plan.last) {
    lines << QStringLiteral("%1, le %2.")
                 .arg(Count(added, "tâche sera ajoutée", "tâches seront ajoutées"), DayText(plan.first));
  } else {
    lines << QStringLiteral("%1, du %2 au %3.")
                 .arg(Count(added, "tâche sera ajoutée", "tâches seront ajoutées"), DayText(plan.first),
                      DayText(plan.last));
  }
  if (plan.alreadyThere > 0)
    lines << Count(plan.alreadyThere, "tâche déjà présente dans l'agenda ne sera pas ajoutée.",
                   "tâches déjà présentes dans l'agenda ne seront pas ajoutées.");
  if (plan.cutTexts > 0)
    lines << Count(plan.cutTexts, "texte trop long sera coupé", "textes trop longs seront coupés") +
                 QStringLiteral(" à %1 caractères.").arg(AgendaSchema::kTexteSize);
  if (plan.outsideYears > 0)
    lines << Count(plan.outsideYears, "date hors des années", "dates hors des années") +
                 QStringLiteral(" %1 à %2 ").arg(kFirstYear).arg(app::kLastAgendaYear) +
                 QString::fromUtf8(plan.outsideYears == 1 ? "est laissée de côté." : "sont laissées de côté.");
  // Lines are joined with CR LF, as the confirmation text that follows expects.
  return lines.join(QStringLiteral("\r\n"));
}

}  // namespace ombrel::agenda
