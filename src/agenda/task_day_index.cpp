/*
 * Keeps, for each day value, the physical record numbers of the task table in index order, and
 * does the same per prog_id, so day and series queries need no full table scan. Every public query
 * first calls RefreshFor, which compares the storage pointer, change stamp and record count with
 * those last seen. On a mismatch it replays the storage's change list through Follow, or rebuilds
 * everything when that fails. m_dayOf mirrors each record's listed day so Unlist can find its
 * list, and the series map is dropped on any change and rebuilt only when next asked for.
 */
#include "agenda/task_day_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "agenda/agenda_schema.h"
#include "agenda/agenda_text.h"
#include "engine/access/date_codec.h"
#include "engine/access/table_search.h"
#include "engine/table/vela_data_manager.h"

namespace ombrel::agenda {

using namespace ombrel::engine;

namespace {

// NaN equals no key, not even itself, so std::isnan is the only test used for "in no list".
constexpr double kNoDay = std::numeric_limits<double>::quiet_NaN();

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
    // A failed read gives 0.0, so in Rebuild such a record joins the list of day 0.
    return m_record.GetValue(fieldNo, value) ? DateCodec::FromDateTimeField(value.number) : 0.0;
  }
  std::string Text(int fieldNo) const {
    TSearchValue value;
    return m_record.GetValue(fieldNo, value) ? value.text : std::string();
  }

  // The integer fields are narrowed with static_cast, and texte passes through FromStoredText
  // before it reaches the row.
  TaskRow Row(const TaskDayIndex::FieldNumbers& field) const {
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
  // An unknown day gives an empty vector; rows come in the list's order.
  if (found != m_recordsByDay.end()) AppendRows(storage, found->second, rows);
  return rows;
}

std::vector<app::DateValue> TaskDayIndex::LaterDaysOfSeries(TVelaDataManager& storage, int progId,
                                                            app::DateValue day, std::size_t limit) {
  RefreshFor(storage);
  // RefreshFor may have just cleared the series map, so it is built again here before use.
  if (!m_seriesBuilt) BuildSeries(storage);
  std::vector<app::DateValue> days;
  const auto found = m_recordsBySeries.find(progId);
  if (found == m_recordsBySeries.end()) return days;
  for (int32_t r : found->second) {
    // Only kept days count toward limit: blank rows and rows on or before day are read but
    // skipped, and a limit of 0 returns nothing.
    if (days.size() >= limit) break;
    const StoredTask task(storage, r);
    const app::DateValue quand = task.DateTime(m_fields.quand);
    if (quand > day && !task.Text(m_fields.texte).empty()) days.push_back(quand);
  }
  return days;
}

std::vector<TaskRow> TaskDayIndex::TasksBetween(TVelaDataManager& storage, app::DateValue first,
                                                app::DateValue last) {
  RefreshFor(storage);
  std::vector<double> days;
  // The hash map has no order, so the matching keys are gathered and then sorted: days 3, 1, 2 in
  // range give the rows of 1, then 2, then 3.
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
  for (int32_t r : records) rows.push_back(StoredTask(storage, r).Row(m_fields));
}

void TaskDayIndex::RefreshFor(TVelaDataManager& storage) {
  if (m_storage == &storage && m_changeStamp == storage.ChangeStamp() &&
      m_recordCount == storage.RecordCount())
    return;
  std::vector<TVelaDataManager::TRecordChange> changes;
  // Follow edits the lists in place before it may return false; the Rebuild on that branch throws
  // away the half-followed state. Series membership may have changed, so the series map is
  // dropped.
  if (m_storage == &storage && storage.ChangesSince(m_changeStamp, changes) && Follow(storage, changes)) {
    m_recordsBySeries.clear();
    m_seriesBuilt = false;
  } else {
    Rebuild(storage);
  }
  // Stored on both paths so the next call takes the fast return until the storage changes again.
  m_storage = &storage;
  m_changeStamp = storage.ChangeStamp();
  m_recordCount = storage.RecordCount();
}

void TaskDayIndex::Unlist(int32_t r) {
  // Callers check that r is within m_dayOf first; an already unlisted record returns here, so a
  // second call is harmless.
  const double day = m_dayOf[static_cast<size_t>(r)];
  if (std::isnan(day)) return;
  m_dayOf[static_cast<size_t>(r)] = kNoDay;
  auto list = m_recordsByDay.find(day);
  if (list == m_recordsByDay.end()) return;
  std::erase(list->second, r);
  // An emptied list is erased, so the map holds only days that have records.
  if (list->second.empty()) m_recordsByDay.erase(list);
}

// The changes are followed by record number first (a delete moves the last
// record into the hole); the records they touched are read at the end, as
// the table holds them now, and join their days' lists.
bool TaskDayIndex::Follow(TVelaDataManager& storage, const std::vector<TVelaDataManager::TRecordChange>& changes) {
  using Kind = TVelaDataManager::TRecordChange::Kind;
  std::vector<int32_t> touched;  // a few records as a rule: a list is cheaper than a set
  for (const TVelaDataManager::TRecordChange& change : changes) {
    // Recomputed per change because appends and deletes resize m_dayOf.
    const auto count = static_cast<int32_t>(m_dayOf.size());
    const int32_t r = change.record;
    switch (change.kind) {
      case Kind::kAppend:
        // An append must land just past the known records: with 10 known it must be record 10,
        // otherwise the lists no longer match the table.
        if (r != count) return false;
        // The new record stays unlisted until its day is read after the loop.
        m_dayOf.push_back(kNoDay);
        touched.push_back(r);
        break;
      case Kind::kUpdate:
        if (r < 0 || r >= count) return false;
        Unlist(r);
        touched.push_back(r);
        break;
      case Kind::kDelete: {
        const int32_t last = count - 1;
        // A moved record must be the last one; moved below 0 means nothing moved.
        if (r < 0 || r > last || (change.moved >= 0 && change.moved != last)) return false;
        Unlist(r);
        // The record may have been appended or updated earlier in the same batch; it must not be
        // read again.
        std::erase(touched, r);
        if (change.moved >= 0) {  // the last record now sits at r, in the same place of the index
          const double day = m_dayOf[static_cast<size_t>(last)];
          if (!std::isnan(day)) std::replace(m_recordsByDay[day].begin(), m_recordsByDay[day].end(), last, r);
          m_dayOf[static_cast<size_t>(r)] = day;
          // A pending read of the moved record follows it to its new number.
          std::replace(touched.begin(), touched.end(), last, r);
        }
        m_dayOf.pop_back();
        break;
      }
    }
  }
  if (static_cast<int32_t>(m_dayOf.size()) != storage.RecordCount()) return false;
  std::sort(touched.begin(), touched.end());
  // A record changed twice is read and placed once: touched {4, 7, 4} becomes {4, 7}.
  touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
  for (int32_t r : touched) {
    const double day = StoredTask(storage, r).DateTime(m_fields.quand);
    m_dayOf[static_cast<size_t>(r)] = day;
    // Each list is kept in index order, which Place needs to find the insertion point.
    Place(storage, m_recordsByDay[day], r);
  }
  return true;
}

// The index orders by its key, then equal keys by their place in it: the
// record is placed by comparing keys, and places are looked up only for
// equal keys. Without the index the lists are in record order.
void TaskDayIndex::Place(TVelaDataManager& storage, std::vector<int32_t>& records, int32_t r) const {
  const int index = m_index;
  if (index < 0) {
    // Without the index, the lists stay sorted by record number.
    records.insert(std::lower_bound(records.begin(), records.end(), r), r);
    return;
  }
  const char* record = storage.GetRecord(r);
  const std::vector<char> image(record, record + storage.Layout().recordSize);  // reads may evict its page
  size_t low = 0, high = records.size();
  while (low < high) {
    const size_t middle = (low + high) / 2;
    // Negative means the listed record sorts before r; the binary search ends at the first listed
    // record not before r.
    const int order = storage.CompareRecords(index, storage.GetRecord(records[middle]), image.data());
    const bool before =
        order != 0 ? order < 0 : storage.FindRecord(index, records[middle]) < storage.FindRecord(index, r);
    if (before) low = middle + 1;
    else high = middle;
  }
  records.insert(records.begin() + static_cast<std::ptrdiff_t>(low), r);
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
  const TTableSearchFields fields(storage);
  m_fields = {fields.FieldNo("id"),     fields.FieldNo("quand"),  fields.FieldNo("heure"),   fields.FieldNo("texte"),
              fields.FieldNo("couleur"), fields.FieldNo("alarme"), fields.FieldNo("termine"), fields.FieldNo("prog_id")};
  m_index = storage.IndexNumber(AgendaSchema::kIndHeureTexte);
  // The days are read in physical order, which reads the records in file
  // order, then the records are grouped in index order.
  m_dayOf.assign(static_cast<size_t>(storage.RecordCount()), kNoDay);
  for (int32_t r = 0; r < storage.RecordCount(); ++r)
    m_dayOf[static_cast<size_t>(r)] = StoredTask(storage, r).DateTime(m_fields.quand);
  // Walking in index order and appending keeps every day list in index order from the start.
  for (int32_t r : IndexOrder(storage)) m_recordsByDay[m_dayOf[static_cast<size_t>(r)]].push_back(r);
}

// As Rebuild: prog_id read in physical order, grouped in index order.
void TaskDayIndex::BuildSeries(TVelaDataManager& storage) {
  // A failed prog_id read gives 0, so such records group under series 0.
  const int progId = m_fields.progId;
  std::vector<int32_t> seriesOf(static_cast<size_t>(storage.RecordCount()));
  for (int32_t r = 0; r < storage.RecordCount(); ++r)
    seriesOf[static_cast<size_t>(r)] = static_cast<int32_t>(StoredTask(storage, r).Integer(progId));
  for (int32_t r : IndexOrder(storage)) m_recordsBySeries[seriesOf[static_cast<size_t>(r)]].push_back(r);
  m_seriesBuilt = true;
}

}  // namespace ombrel::agenda
