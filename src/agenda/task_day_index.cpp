#include "agenda/task_day_index.h"

#include <algorithm>

#include "agenda/agenda_schema.h"
#include "agenda/agenda_text.h"
#include "engine/access/date_codec.h"
#include "engine/access/table_search.h"
#include "engine/table/vela_data_manager.h"

namespace ombrel::agenda {

using namespace ombrel::engine;

namespace {

// TACHE's field numbers as the stored record images number them.
struct TaskFieldNumbers {
  explicit TaskFieldNumbers(const TTableSearchFields& fields)
      : id(fields.FieldNo("id")),
        quand(fields.FieldNo("quand")),
        heure(fields.FieldNo("heure")),
        texte(fields.FieldNo("texte")),
        couleur(fields.FieldNo("couleur")),
        alarme(fields.FieldNo("alarme")),
        termine(fields.FieldNo("termine")),
        progId(fields.FieldNo("prog_id")) {}
  int id, quand, heure, texte, couleur, alarme, termine, progId;
};

// One stored TACHE record read field by field; NULL values read as the
// cursor's fields read them (0, empty text).
class StoredTask {
 public:
  StoredTask(TVelaDataManager& storage, int32_t r) : m_record(storage, storage.GetRecord(r), r) {}

  int64_t Integer(int fieldNo) const {
    TSearchValue value;
    return m_record.GetValue(fieldNo, value) ? value.integer : 0;
  }
  double DateTime(int fieldNo) const {
    TSearchValue value;
    return m_record.GetValue(fieldNo, value) ? DateCodec::FromDateTimeField(value.number) : 0.0;
  }
  std::string Text(int fieldNo) const {
    TSearchValue value;
    return m_record.GetValue(fieldNo, value) ? value.text : std::string();
  }

  TaskRow Row(const TaskFieldNumbers& field) const {
    TaskRow row;
    row.id = static_cast<int>(Integer(field.id));
    row.quand = DateTime(field.quand);
    row.heure = DateTime(field.heure);
    row.texte = FromStoredText(Text(field.texte));
    row.couleur = static_cast<app::ColourValue>(Integer(field.couleur));
    row.alarme = static_cast<int>(Integer(field.alarme));
    row.termine = static_cast<int>(Integer(field.termine));
    row.prog_id = static_cast<int>(Integer(field.progId));
    return row;
  }

 private:
  TTableSearchRecord m_record;
};

}  // namespace

std::vector<TaskRow> TaskDayIndex::TasksOf(TVelaDataManager& storage, app::DateValue day) {
  RefreshFor(storage);
  std::vector<TaskRow> rows;
  auto found = m_recordsByDay.find(day);
  if (found != m_recordsByDay.end()) AppendRows(storage, found->second, rows);
  return rows;
}

std::vector<app::DateValue> TaskDayIndex::LaterDaysOfSeries(TVelaDataManager& storage, int progId,
                                                            app::DateValue day, std::size_t limit) {
  RefreshFor(storage);
  if (!m_seriesBuilt) BuildSeries(storage);
  std::vector<app::DateValue> days;
  const auto found = m_recordsBySeries.find(progId);
  if (found == m_recordsBySeries.end()) return days;
  const TaskFieldNumbers fields{TTableSearchFields(storage)};
  for (int32_t r : found->second) {
    if (days.size() >= limit) break;
    const StoredTask task(storage, r);
    const app::DateValue quand = task.DateTime(fields.quand);
    if (quand > day && !task.Text(fields.texte).empty()) days.push_back(quand);
  }
  return days;
}

std::vector<TaskRow> TaskDayIndex::TasksBetween(TVelaDataManager& storage, app::DateValue first,
                                                app::DateValue last) {
  RefreshFor(storage);
  std::vector<double> days;
  for (const auto& [day, records] : m_recordsByDay)
    if (day >= first && day <= last) days.push_back(day);
  std::sort(days.begin(), days.end());
  std::vector<TaskRow> rows;
  for (double day : days) AppendRows(storage, m_recordsByDay.at(day), rows);
  return rows;
}

void TaskDayIndex::AppendRows(TVelaDataManager& storage, const std::vector<int32_t>& records,
                              std::vector<TaskRow>& rows) const {
  rows.reserve(rows.size() + records.size());
  const TaskFieldNumbers fields{TTableSearchFields(storage)};
  for (int32_t r : records) rows.push_back(StoredTask(storage, r).Row(fields));
}

void TaskDayIndex::RefreshFor(TVelaDataManager& storage) {
  if (m_storage == &storage && m_changeStamp == storage.ChangeStamp() &&
      m_recordCount == storage.RecordCount())
    return;
  Rebuild(storage);
  m_storage = &storage;
  m_changeStamp = storage.ChangeStamp();
  m_recordCount = storage.RecordCount();
}

std::vector<int32_t> TaskDayIndex::IndexOrder(TVelaDataManager& storage) {
  const int index = storage.IndexNumber(AgendaSchema::kIndHeureTexte);
  if (index >= 0) return storage.IndexList(index);
  std::vector<int32_t> physical(static_cast<size_t>(storage.RecordCount()));
  for (int32_t r = 0; r < storage.RecordCount(); ++r) physical[static_cast<size_t>(r)] = r;
  return physical;
}

void TaskDayIndex::Rebuild(TVelaDataManager& storage) {
  m_recordsByDay.clear();
  m_recordsBySeries.clear();
  m_seriesBuilt = false;
  // The days are read in physical order, which reads the records in file
  // order, then the records are grouped in index order.
  const int quand = TTableSearchFields(storage).FieldNo("quand");
  std::vector<double> dayOf(static_cast<size_t>(storage.RecordCount()));
  for (int32_t r = 0; r < storage.RecordCount(); ++r)
    dayOf[static_cast<size_t>(r)] = StoredTask(storage, r).DateTime(quand);
  for (int32_t r : IndexOrder(storage)) m_recordsByDay[dayOf[static_cast<size_t>(r)]].push_back(r);
}

// As Rebuild: prog_id read in physical order, grouped in index order.
void TaskDayIndex::BuildSeries(TVelaDataManager& storage) {
  const int progId = TTableSearchFields(storage).FieldNo("prog_id");
  std::vector<int32_t> seriesOf(static_cast<size_t>(storage.RecordCount()));
  for (int32_t r = 0; r < storage.RecordCount(); ++r)
    seriesOf[static_cast<size_t>(r)] = static_cast<int32_t>(StoredTask(storage, r).Integer(progId));
  for (int32_t r : IndexOrder(storage)) m_recordsBySeries[seriesOf[static_cast<size_t>(r)]].push_back(r);
  m_seriesBuilt = true;
}

}  // namespace ombrel::agenda
