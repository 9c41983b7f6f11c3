#pragma once

#include "agenda/agenda_reader.h"

namespace ombrel::agenda {

class AgendaDatabase;

// The agenda as the windows read it, over the main window's cursors: a day
// is located in tableJour by quand; the tasks of a day are tableTache's
// rows under the day filter for that day, walked from the first one. The
// selected date and series filter are given back afterwards. Texts are
// Windows-1252 in the tables. While the cursors are closed the agenda reads
// as empty.
class CursorAgenda : public AgendaReader {
 public:
  explicit CursorAgenda(AgendaDatabase& database) : m_database(database) {}

  std::optional<DayRecord> Day(app::DateValue day) override;
  std::vector<TaskRow> TasksOf(app::DateValue day) override;

 private:
  AgendaDatabase& m_database;
};

}  // namespace ombrel::agenda
