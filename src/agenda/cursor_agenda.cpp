#include "agenda/cursor_agenda.h"

#include "agenda/agenda_database.h"
#include "agenda/agenda_text.h"
#include "engine/access/field.h"

namespace ombrel::agenda {

using namespace ombrel::engine;

std::optional<DayRecord> CursorAgenda::Day(app::DateValue day) {
  TVelaTable& jour = m_database.tableJour();
  if (!jour.Active() || !jour.Locate("quand", {TDateValue{day}}, 0)) return std::nullopt;
  return DayRecord{FromStoredText(jour.FieldByName("titre").AsString()), jour.FieldByName("ferie").AsInteger()};
}

std::vector<TaskRow> CursorAgenda::TasksOf(app::DateValue day) {
  std::vector<TaskRow> rows;
  TVelaTable& tache = m_database.tableTache();
  if (!tache.Active()) return rows;
  const app::DateValue selected = m_database.selectedDate();
  const int series = m_database.seriesFilter();
  m_database.SetSelectedDate(day);
  m_database.SetSeriesFilter(0);
  auto restore = [&] {
    m_database.SetSelectedDate(selected);
    m_database.SetSeriesFilter(series);
  };
  try {
    tache.Refresh();
    for (tache.First(); !tache.Eof(); tache.Next()) {
      TaskRow row;
      row.id = tache.FieldByName("id").AsInteger();
      row.quand = tache.FieldByName("quand").AsDateTime();
      row.heure = tache.FieldByName("heure").AsDateTime();
      row.texte = FromStoredText(tache.FieldByName("texte").AsString());
      row.couleur = static_cast<app::ColourValue>(tache.FieldByName("couleur").AsInteger());
      row.alarme = tache.FieldByName("alarme").AsInteger();
      row.termine = tache.FieldByName("termine").AsInteger();
      row.prog_id = tache.FieldByName("prog_id").AsInteger();
      rows.push_back(std::move(row));
    }
  } catch (...) {
    restore();
    throw;
  }
  restore();
  tache.Refresh();
  return rows;
}

}  // namespace ombrel::agenda
