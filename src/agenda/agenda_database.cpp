#include "agenda/agenda_database.h"

#include <cstring>

#include "agenda/agenda_schema.h"
#include "app/clock.h"
#include "engine/access/field.h"
#include "engine/access/stored_record_check.h"
#include "engine/access/table_search.h"
#include "engine/container/engine_error.h"
#include "engine/table/string_collation.h"
#include "engine/table/vela_data_manager.h"

namespace ombrel::agenda {

using namespace ombrel::engine;

namespace {

bool AlarmFilter(TDataSet& data) {
  return AgendaDatabase::AlarmAccepts(data.FieldByName("quand").AsDateTime(), data.FieldByName("alarme").AsInteger(),
                                      data.FieldByName("termine").AsInteger(), app::Clock::TodayValue());
}

}  // namespace

AgendaDatabase::AgendaDatabase()
    : m_dataBase(this), m_tableJour(this), m_tableTache(this), m_tableTacheAlarme(this), m_tableTacheAlarmeBis(this) {
  m_dataBase.SetName("DataBase");
  m_dataBase.SetDatabaseName(kAlias);
  m_dataBase.SetInMemory(false);
  InitCursor(m_tableJour, AgendaSchema::kJour);
  InitCursor(m_tableTache, AgendaSchema::kTache);
  InitCursor(m_tableTacheAlarme, AgendaSchema::kTache);
  InitCursor(m_tableTacheAlarmeBis, AgendaSchema::kTache);
  m_tableTacheAlarme.SetReadOnly(true);
  m_tableTache.OnFilterRecord = [this](TDataSet& data, bool& accept) {
    accept = TacheAccepts(data.FieldByName("quand").AsDateTime(), data.FieldByName("prog_id").AsInteger(),
                          m_selectedDate, m_seriesFilter);
  };
  m_tableTacheAlarme.OnFilterRecord = [](TDataSet& data, bool& accept) { accept = AlarmFilter(data); };
  m_tableTacheAlarmeBis.OnFilterRecord = m_tableTacheAlarme.OnFilterRecord;
}

AgendaDatabase::~AgendaDatabase() {
  try {
    Close();
  } catch (...) {  // a destructor must not throw; the engine reports through its own log
  }
}

// The table storage caches whole pages of records only when its cache can
// cover the table (fifty pages of CacheSize / 3 records); the engine's default
// of 1000 stops at 16,700 records, beyond which every record is read on its
// own. 30,000 covers agendas of up to 500,000 rows (the engine still declines
// a cache larger than a third of the free memory).
void AgendaDatabase::InitCursor(TVelaTable& table, const char* tableName) {
  table.SetDatabaseName(kAlias);
  table.SetTableName(tableName);
  table.CacheSize = kCacheSize;
}

// Indexes and filters are set before each cursor opens: a filtered cursor
// then makes its list and its walk to the first record at its first use.
void AgendaDatabase::OpenTables() {
  ++m_openGeneration;
  m_tableJour.SetIndexName(AgendaSchema::kIndQuand);
  m_tableJour.Open();
  m_tableTache.SetIndexName(AgendaSchema::kIndHeureTexte);
  m_tableTache.SetFiltered(true);
  m_tableTache.Open();
  m_tableTacheAlarme.SetIndexName(AgendaSchema::kIndHeureTexte);
  m_tableTacheAlarme.SetFiltered(true);
  m_tableTacheAlarme.Open();
  m_tableTacheAlarmeBis.SetIndexName("");
  m_tableTacheAlarmeBis.SetFiltered(false);
  m_tableTacheAlarmeBis.Open();
}

void AgendaDatabase::Close() {
  ++m_openGeneration;
  m_tableTacheAlarmeBis.Close();
  m_tableTacheAlarme.Close();
  m_tableTache.Close();
  m_tableJour.Close();
  m_dataBase.Close();
}

void AgendaDatabase::ReadEveryRecord() {
  for (TVelaTable* table : {&m_tableJour, &m_tableTacheAlarmeBis}) {
    TVelaDataManager* storage = table->DataManager();
    const TRecordLayout& layout = storage->Layout();
    for (int32_t r = 0; r < storage->RecordCount(); ++r) {
      const char* image = storage->GetRecord(r);
      int32_t id = 0;
      std::memcpy(&id, image + layout.IdOffset(), sizeof id);
      // A zero-filled page of the file reads without error: its records do not.
      if (id < 1 || !TStoredRecordCheck::MakesSense(storage->Fields(), layout, image, storage->Header().encrypted))
        throw EngineError("Record " + std::to_string(r + 1) + " of table \"" + table->TableName() + "\" is damaged.");
    }
  }
}

bool AgendaDatabase::TablesOpen() const {
  return m_tableJour.Active() && m_tableTache.Active() && m_tableTacheAlarme.Active() &&
         m_tableTacheAlarmeBis.Active();
}

void AgendaDatabase::SetTacheFiltered(bool filtered) {
  m_tableTache.Close();
  m_tableTache.SetFiltered(filtered);
  m_tableTache.Open();
}

void AgendaDatabase::WithoutTacheFilter(const std::function<void()>& work) {
  SetTacheFiltered(false);
  try {
    work();
  } catch (...) {
    SetTacheFiltered(true);
    throw;
  }
  SetTacheFiltered(true);
}

// The task records whose texte is NULL or equal to '' under the engine's
// text comparison (what "[texte] is null or [texte] = ''" selects), in
// record order, from one pass over the record images read through the
// engine's field access, each text compared where it lies.
std::vector<int32_t> AgendaDatabase::BlankTasks(TVelaDataManager& storage) {
  const int texte = storage.InternalGetFieldNo("texte");
  if (texte < 0) throw EngineError("TACHE has no field \"texte\".");
  const TStringCollation& collation = TStringCollation::Instance();
  std::vector<int32_t> blanks;
  for (int32_t r = 0; r < storage.RecordCount(); ++r) {
    const TTableSearchRecord record(storage, storage.GetRecord(r), r);
    const std::string_view text = record.IsNull(texte) ? std::string_view() : record.Text(texte);
    if (text.empty() || collation.Compare(text.data(), "", static_cast<int>(text.size()) + 1, false) == 0)
      blanks.push_back(r);
  }
  return blanks;
}

int AgendaDatabase::CompactBlankTasks() {
  // One pass over the record images finds the blank rows, one bulk delete
  // removes them; tableTache, like the other cursors, sees the change at its
  // next move.
  TVelaDataManager* storage = m_tableTacheAlarmeBis.DataManager();
  std::vector<int32_t> blanks = BlankTasks(*storage);
  const int removed = static_cast<int>(blanks.size());
  storage->qvDeleteRecords(std::move(blanks));
  return removed;
}

void AgendaDatabase::ReopenJour() {
  m_tableJour.Close();
  m_tableJour.Open();
  m_tableJour.SetIndexName(AgendaSchema::kIndQuand);
}

bool AgendaDatabase::TacheAccepts(app::DateValue quand, int progId, app::DateValue selectedDate, int seriesFilter) {
  if (seriesFilter != 0) return progId == seriesFilter;
  return quand == selectedDate;
}

bool AgendaDatabase::AlarmAccepts(app::DateValue quand, int alarme, int termine, app::DateValue today) {
  return quand == today && alarme >= 0 && termine == 0;
}

}  // namespace ombrel::agenda
