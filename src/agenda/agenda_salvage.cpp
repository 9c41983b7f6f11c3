/*
 * Checks salvaged records field by field for the engine's repair, and turns the repair's report
 * into the agenda's outcome. The one-field helpers are chained in DayMakesSense and
 * TaskMakesSense, and Layouts pairs those checks with the schema's definitions. Run installs the
 * layouts only around RepairDatabase, then reads LastRepair for the kept copy, the counts and the
 * space figures, and picks a Result.
 */
#include "agenda/agenda_salvage.h"

#include <QDir>

#include "agenda/agenda_schema.h"
#include "agenda/agenda_text.h"
#include "app/date_helpers.h"
#include "app/legend.h"
#include "engine/access/field.h"
#include "engine/access/vela_database.h"
#include "engine/access/vela_table.h"

namespace ombrel::agenda {

using namespace ombrel::engine;

namespace {

// A leap year of minutes, 366 × 1440 = 527040, is the largest alarm lead kept.
constexpr int kMinutesPerYear = 366 * 24 * 60;

// Each check passes for a field the table does not have: a table made by
// another version of the agenda is judged on what it holds.
bool RealDay(TVelaTable& record, const char* name) {
  TField* field = record.FindField(name);
  if (field == nullptr) return true;
  // Unlike TimeOfDay, a NULL day fails the check.
  if (field->IsNull()) return false;
  const app::DateValue day = field->AsDateTime();
  // A value with a time part differs from its WholeDay and fails, as does a day outside
  // 1900-01-01..2199-12-31.
  return day == app::WholeDay(day) && day >= app::EncodeDate(1900, 1, 1) && day <= app::EncodeDate(2199, 12, 31);
}

bool TextDecodes(TVelaTable& record, const char* name) {
  TField* field = record.FindField(name);
  if (field == nullptr) return true;
  const QString text = FromStoredText(field->AsString());
  return std::none_of(text.begin(), text.end(), [](QChar c) {
    return c == QChar::ReplacementCharacter || (c.unicode() < 0x20 && c != u'\t' && c != u'\r' && c != u'\n');
  });
}

// The integer in field name passes the test (a NULL reads as 0).
template <typename Test>
bool IntegerFits(TVelaTable& record, const char* name, Test test) {
  TField* field = record.FindField(name);
  // Because NULL reads as 0, a NULL ferie or termine passes, while a NULL prog_id fails (0 < 1).
  return field == nullptr || test(field->IsNull() ? 0 : field->AsInteger());
}

bool TimeOfDay(TVelaTable& record, const char* name) {
  TField* field = record.FindField(name);
  if (field == nullptr || field->IsNull()) return true;
  const double time = field->AsDateTime();
  // A NULL heure passes as no time; 1.25 passes as a snooze past midnight; 2.0 fails.
  return time >= 0 && time < 2;
}

// A table missing from the report counts as {0, 0}.
AgendaSalvage::TableCount CountOf(const TRepairReport& report, const char* table) {
  for (const TTableRepairCount& count : report.tables)
    if (count.tableName == table) return {count.kept, count.Lost()};
  return {};
}

// False both for a table the report lacks and for one the repair had to create.
bool Existed(const TRepairReport& report, const char* table) {
  for (const TTableRepairCount& count : report.tables)
    if (count.tableName == table) return !count.created;
  return false;
}

}  // namespace

bool AgendaSalvage::DayMakesSense(TVelaTable& record) {
  return RealDay(record, "quand") && IntegerFits(record, "ferie", [](int f) { return f >= 0 && f <= 3; }) &&
         TextDecodes(record, "titre");
}

bool AgendaSalvage::TaskMakesSense(TVelaTable& record) {
  return RealDay(record, "quand") && TimeOfDay(record, "heure") &&
         IntegerFits(record, "couleur",
                     [](int c) { return app::LegendNumber(static_cast<app::ColourValue>(c)) != 0; }) &&
         TextDecodes(record, "texte") &&
         IntegerFits(record, "alarme", [](int a) { return a >= -1 && a <= kMinutesPerYear; }) &&
         IntegerFits(record, "termine", [](int t) { return t == 0 || t == 1; }) &&
         IntegerFits(record, "prog_id", [](int p) { return p >= 1; });
}

std::vector<TTableLayout> AgendaSalvage::Layouts() {
  return {
      {AgendaSchema::kJour, AgendaSchema::DefineJour, DayMakesSense},
      {AgendaSchema::kTache, AgendaSchema::DefineTache, TaskMakesSense},
  };
}

AgendaSalvage::Outcome AgendaSalvage::Run(TVelaDatabase& database) {
  Outcome outcome;
  // The layouts stay on the database only for this call; both paths below clear them.
  database.RepairLayouts = Layouts();
  bool repaired = false;
  try {
    repaired = database.RepairDatabase(outcome.log, false);
  } catch (const std::exception& error) {
    database.RepairLayouts.clear();
    // Any other engine error leaves with the layouts already cleared.
    if (!database.LastRepair().containerUnreadable) throw;
    outcome.log += error.what();  // no container header: not an agenda file at all
    outcome.result = Result::kNotAnAgenda;
  }
  database.RepairLayouts.clear();
  // The report is read even after the caught error, so a kNotAnAgenda outcome still carries the
  // counts and the copy's name.
  const TRepairReport& report = database.LastRepair();
  outcome.damagedCopy = QString::fromStdString(report.damagedCopy);
  outcome.jours = CountOf(report, AgendaSchema::kJour);
  outcome.taches = CountOf(report, AgendaSchema::kTache);
  outcome.spaceNeeded = report.spaceNeeded;
  outcome.spaceFree = report.spaceFree;
  // Returning here keeps the kNotAnAgenda set in the catch from being overwritten by the checks
  // below.
  if (outcome.result == Result::kNotAnAgenda) return outcome;
  if (!report.started) {
    outcome.result = Result::kNotStarted;
  } else if (!repaired) {
    outcome.result = Result::kFailed;
  } else if (!Existed(report, AgendaSchema::kJour) && !Existed(report, AgendaSchema::kTache)) {
    outcome.result = Result::kNotAnAgenda;
  } else {
    outcome.result = report.LostNothing() ? Result::kNothingLost : Result::kLosses;
  }
  return outcome;
}

}  // namespace ombrel::agenda
