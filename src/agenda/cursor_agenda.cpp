/*
 * Implements the agenda store on the database's cursors. Day records are read from tableJour. Day,
 * range and series queries go through the TaskDayIndex m_days, which OpenTacheStorage drops
 * whenever the database was reopened. Single tasks are found by id on tableTacheAlarmeBis. Every
 * write posts on one cursor, then calls Flush, which holds back TACHE's flush while
 * WriteTogether's m_groupDepth is above zero.
 */
#include "agenda/cursor_agenda.h"

#include <algorithm>

#include "agenda/agenda_database.h"
#include "agenda/agenda_text.h"
#include "agenda/day_import.h"
#include "app/process_state.h"
#include "engine/access/field.h"
#include "engine/access/vela_table.h"
#include "engine/table/vela_data_manager.h"

namespace ombrel::agenda {

using namespace ombrel::engine;

// The texte field passes through FromStoredText, and couleur is the stored integer cast back to
// ColourValue, the reverse of WriteTask's cast.
TaskRow CursorAgenda::ReadTask(TVelaTable& table) {
  TaskRow row;
  row.id = table.FieldByName("id").AsInteger();
  row.quand = table.FieldByName("quand").AsDateTime();
  row.heure = table.FieldByName("heure").AsDateTime();
  row.texte = FromStoredText(table.FieldByName("texte").AsString());
  row.couleur = static_cast<app::ColourValue>(table.FieldByName("couleur").AsInteger());
  row.alarme = table.FieldByName("alarme").AsInteger();
  row.termine = table.FieldByName("termine").AsInteger();
  row.prog_id = table.FieldByName("prog_id").AsInteger();
  return row;
}

namespace {

// Every field but id; the cursor is in edit or insert state.
void WriteTask(TVelaTable& table, const TaskRow& task) {
  // The id is never written. AppendTask reads the id Append gave the new row, and Edit keeps the
  // id of the located row.
  table.FieldByName("quand").SetAsDateTime(task.quand);
  table.FieldByName("heure").SetAsDateTime(task.heure);
  table.FieldByName("texte").SetAsString(ToStoredText(task.texte));
  table.FieldByName("couleur").SetAsInteger(static_cast<int32_t>(task.couleur));
  table.FieldByName("alarme").SetAsInteger(task.alarme);
  table.FieldByName("termine").SetAsInteger(task.termine);
  table.FieldByName("prog_id").SetAsInteger(task.prog_id);
}

// Post, or Cancel and let the error go on.
void PostOrCancel(TVelaTable& table) {
  // Cancel takes the cursor out of edit or insert state, so the rejected values do not stay in its
  // buffer after the error leaves.
  try {
    table.Post();
  } catch (...) {
    table.Cancel();
    throw;
  }
}

}  // namespace

std::optional<DayRecord> CursorAgenda::Day(app::DateValue day) {
  TVelaTable& jour = m_database.tableJour();
  // The day is missing both when tableJour is closed and when no row has that quand.
  if (!jour.Active() || !jour.Locate("quand", {TDateValue{day}}, 0)) return std::nullopt;
  return DayRecord{FromStoredText(jour.FieldByName("titre").AsString()), jour.FieldByName("ferie").AsInteger()};
}

std::vector<TaskRow> CursorAgenda::TasksOf(app::DateValue day) {
  TVelaDataManager* storage = OpenTacheStorage();
  return storage != nullptr ? m_days.TasksOf(*storage, day) : std::vector<TaskRow>{};
}

std::vector<TaskRow> CursorAgenda::TasksBetween(app::DateValue first, app::DateValue last) {
  TVelaDataManager* storage = OpenTacheStorage();
  return storage != nullptr ? m_days.TasksBetween(*storage, first, last) : std::vector<TaskRow>{};
}

TVelaDataManager* CursorAgenda::OpenTacheStorage() {
  // A changed openGeneration means the database was closed and reopened since the index was
  // filled, so its rows are forgotten before the storage is handed out. m_generation starts at -1,
  // so the first call forgets unless the database reports -1.
  if (m_generation != m_database.openGeneration()) {
    m_days.Forget();
    m_generation = m_database.openGeneration();
  }
  TVelaTable& tache = m_database.tableTache();
  return tache.Active() ? tache.DataManager() : nullptr;
}

int CursorAgenda::AppendTask(TaskRow task) {
  TVelaTable& tache = m_database.tableTache();
  // Append gives the row its id before Post. A task with prog_id 0 takes its own id, which makes
  // it the first task of its own series.
  tache.Append();
  const int id = tache.FieldByName("id").AsInteger();
  if (task.prog_id == 0) task.prog_id = id;
  WriteTask(tache, task);
  PostOrCancel(tache);
  Flush(m_database.tableTache());
  return id;
}

void CursorAgenda::Flush(TVelaTable& table) {
  // Only TACHE waits for the end of a group. UpdateDays inside a WriteTogether still flushes JOUR
  // at once.
  if (m_groupDepth > 0 && table.DataManager() == m_database.tableTache().DataManager()) return;
  if (TVelaDataManager* storage = table.DataManager()) storage->FlushBuffers();
}

void CursorAgenda::WriteTogether(const std::function<void()>& writes) {
  TVelaDataManager* storage = m_database.tableTache().DataManager();
  // Without a data manager there is nothing to hold, so each write inside runs its own Flush.
  if (storage == nullptr) {
    writes();
    return;
  }
  ++m_groupDepth;
  storage->HoldAutoFlush(true);
  try {
    writes();
  } catch (...) {
    // Nested groups: if an inner group throws at depth 2, it drops to 1 and rethrows without
    // discarding. The outer group then drops to 0 and discards every pending change of both. At
    // the normal end, only the outermost Flush reaches the storage.
    --m_groupDepth;
    storage->HoldAutoFlush(false);
    if (m_groupDepth == 0) storage->DiscardPendingChanges();
    throw;
  }
  --m_groupDepth;
  storage->HoldAutoFlush(false);
  Flush(m_database.tableTache());
}

bool CursorAgenda::LocateTask(int id) {
  TVelaTable& bis = m_database.tableTacheAlarmeBis();
  if (!bis.Active()) return false;
  // Refresh comes before Locate, so rows appended through tableTache since this cursor last read
  // can be found.
  bis.Refresh();
  return bis.Locate("id", {TVariant{static_cast<int32_t>(id)}}, 0);
}

std::optional<TaskRow> CursorAgenda::TaskById(int id) {
  if (!LocateTask(id)) return std::nullopt;
  return ReadTask(m_database.tableTacheAlarmeBis());
}

bool CursorAgenda::UpdateTask(const TaskRow& task) {
  if (!LocateTask(task.id)) return false;
  TVelaTable& bis = m_database.tableTacheAlarmeBis();
  bis.Edit();
  WriteTask(bis, task);
  PostOrCancel(bis);
  Flush(m_database.tableTache());
  return true;
}

bool CursorAgenda::ClearTask(int id) {
  if (!LocateTask(id)) return false;
  TVelaTable& bis = m_database.tableTacheAlarmeBis();
  bis.Edit();
  // The row is kept with an empty text and termine 1, rather than deleted.
  bis.FieldByName("texte").SetAsString("");
  bis.FieldByName("termine").SetAsInteger(1);
  PostOrCancel(bis);
  Flush(m_database.tableTache());
  return true;
}

std::vector<TaskRow> CursorAgenda::TasksOfSeriesFrom(int progId, app::DateValue day) {
  return RowsWithoutFilter([progId, day](TVelaTable& tache) {
    return tache.FieldByName("prog_id").AsInteger() == progId && tache.FieldByName("quand").AsDateTime() >= day;
  });
}

std::vector<TaskRow> CursorAgenda::RowsWithoutFilter(const std::function<bool(TVelaTable&)>& accepts) {
  std::vector<TaskRow> rows;
  TVelaTable& tache = m_database.tableTache();
  if (!tache.Active()) return rows;
  // This walks every row of TACHE, so its cost grows with the whole table rather than with one
  // day.
  m_database.WithoutTacheFilter([&] {
    for (tache.First(); !tache.Eof(); tache.Next())
      if (accepts(tache)) rows.push_back(ReadTask(tache));
  });
  // Index order (time, text) within a day is kept by the stable sort.
  std::stable_sort(rows.begin(), rows.end(), [](const TaskRow& a, const TaskRow& b) { return a.quand < b.quand; });
  return rows;
}

std::vector<app::DateValue> CursorAgenda::LaterDaysOfSeries(int progId, app::DateValue day, std::size_t limit) {
  TVelaDataManager* storage = OpenTacheStorage();
  return storage != nullptr ? m_days.LaterDaysOfSeries(*storage, progId, day, limit)
                            : std::vector<app::DateValue>{};
}

std::vector<TaskRow> CursorAgenda::AlarmTasks(app::DateValue today) {
  std::vector<TaskRow> rows;
  // The rows come from the day index for today only; AlarmAccepts then keeps the ones whose alarm
  // applies.
  for (TaskRow& row : TasksOf(today))
    if (AgendaDatabase::AlarmAccepts(row.quand, row.alarme, row.termine, today)) rows.push_back(std::move(row));
  return rows;
}

void CursorAgenda::UpdateDays(const std::vector<DayUpdate>& updates) {
  TVelaTable& jour = m_database.tableJour();
  for (const DayUpdate& update : updates) {
    // A day with no row in JOUR is skipped, so UpdateDays never creates days. Each row posts on
    // its own, and one flush follows the loop.
    if (!jour.Locate("quand", {TDateValue{update.quand}}, 0)) continue;
    jour.Edit();
    jour.FieldByName("ferie").SetAsInteger(update.record.ferie);
    jour.FieldByName("titre").SetAsString(ToStoredText(update.record.titre));
    PostOrCancel(jour);
  }
  Flush(jour);
}

// Both close tableJour at the end, which writes JOUR to the file (tableJour
// is its only cursor).
bool CursorAgenda::ImportDays(app::DateValue first, app::DateValue last) {
  // Returns false when DATES.TXT is missing or faulty; DayImport has then shown the warning and
  // left JOUR untouched.
  return DayImport::ImportDates(m_database, app::DataFolder(), first, last);
}

void CursorAgenda::ClearDays(app::DateValue first, app::DateValue last) {
  DayImport::ClearDays(m_database, first, last);
}

}  // namespace ombrel::agenda
