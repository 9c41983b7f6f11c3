#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/date_helpers.h"
#include "engine/access/vela_database.h"
#include "engine/access/vela_table.h"

namespace ombrel::engine {
class TVelaDataManager;
}  // namespace ombrel::engine

namespace ombrel::agenda {

// The main window's database component and its four table cursors, all on
// the database alias "CLD" of the session "Default":
//
//   tableJour            JOUR   ind_quand        not filtered
//   tableTache           TACHE  ind_heure_texte  day filter or series filter
//   tableTacheAlarme     TACHE  ind_heure_texte  alarm filter, read-only
//   tableTacheAlarmeBis  TACHE  (none)           not filtered
//
// The selected date and the series filter feed tableTache's predicate; after
// changing them, Refresh tableTache. Errors are the engine's exceptions.
class AgendaDatabase {
 public:
  static constexpr const char* kAlias = "CLD";
  static constexpr int kCacheSize = 30000;  // records asked of the table storage cache

  AgendaDatabase();
  ~AgendaDatabase();  // closes the cursors and the database
  AgendaDatabase(const AgendaDatabase&) = delete;
  AgendaDatabase& operator=(const AgendaDatabase&) = delete;

  engine::TVelaDatabase& DataBase() { return m_dataBase; }
  engine::TVelaTable& tableJour() { return m_tableJour; }
  engine::TVelaTable& tableTache() { return m_tableTache; }
  engine::TVelaTable& tableTacheAlarme() { return m_tableTacheAlarme; }
  engine::TVelaTable& tableTacheAlarmeBis() { return m_tableTacheAlarmeBis; }

  app::DateValue selectedDate() const { return m_selectedDate; }
  void SetSelectedDate(app::DateValue day) { m_selectedDate = day; }
  int seriesFilter() const { return m_seriesFilter; }
  void SetSeriesFilter(int progId) { m_seriesFilter = progId; }

  // Opens the four cursors in table order, each with its index, then
  // switches filtering on for tableTache and tableTacheAlarme and off for
  // tableTacheAlarmeBis. REQUIRES: DataBase connected.
  void OpenTables();
  // Closes the four cursors, then the database.
  void Close();
  // Reads every record of JOUR and TACHE once from their storage, so that a
  // record that cannot be read raises the engine's error here, and one that
  // the engine cannot have written (TStoredRecordCheck, an id below 1: a
  // zero-filled page reads without error) raises "Record N of table "X" is
  // damaged.". REQUIRES: the cursors open.
  void ReadEveryRecord();
  bool TablesOpen() const;
  // Moves at every OpenTables and Close: what was read from the tables
  // before may belong to another file now.
  int openGeneration() const { return m_openGeneration; }

  // tableTache's filter switch: Close, Filtered := value, Open.
  void SetTacheFiltered(bool filtered);
  // Runs work with tableTache's filter off and switches it on again, also
  // when work raises (the error then goes on).
  void WithoutTacheFilter(const std::function<void()>& work);
  // Deletes every task whose texte is empty (or NULL); tableTache keeps its
  // filter. Returns the number of rows removed.
  int CompactBlankTasks();
  // Closes and reopens tableJour with its index.
  void ReopenJour();

  // tableTache's predicate: the series when seriesFilter is not 0, else the
  // selected date.
  static bool TacheAccepts(app::DateValue quand, int progId, app::DateValue selectedDate, int seriesFilter);
  // The alarm predicate: a task of today with an alarm, not done.
  static bool AlarmAccepts(app::DateValue quand, int alarme, int termine, app::DateValue today);

 private:
  void InitCursor(engine::TVelaTable& table, const char* tableName);
  static std::vector<int32_t> BlankTasks(engine::TVelaDataManager& storage);

  engine::TVelaDatabase m_dataBase;
  engine::TVelaTable m_tableJour;
  engine::TVelaTable m_tableTache;
  engine::TVelaTable m_tableTacheAlarme;
  engine::TVelaTable m_tableTacheAlarmeBis;
  app::DateValue m_selectedDate = 0;
  int m_seriesFilter = 0;
  int m_openGeneration = 0;
};

}  // namespace ombrel::agenda
