#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "agenda/agenda_reader.h"
#include "engine/table/vela_data_manager.h"

namespace ombrel::agenda {

// The tasks of every day of TACHE, read from the table storage in one pass
// over "ind_heure_texte" and kept until the table changes. It gives the rows
// the day filter of tableTache would pass, in the same order, without walking
// the whole table once per day: a month on screen asks for 42 days, and an
// agenda of decades holds a hundred thousand tasks.
//
// The rows of every series (prog_id) are grouped the same way, in a second
// pass made only when a series is first asked for after a change.
//
// The day lists follow the table's changes (appends, updates, deletes,
// through any cursor) as the storage reports them: the records changed are
// read again and put in their days' lists at their places in the index; the
// series are grouped again at their next use. The passes are made again when
// those changes are not all known (the storage object differs, the table was
// reloaded or changed otherwise, too many changes), or after Forget (the
// cursors were closed and opened again, possibly on another file).
class TaskDayIndex {
 public:
  // The tasks whose quand is exactly day, in time then text order.
  // REQUIRES: storage is TACHE's open table storage.
  std::vector<TaskRow> TasksOf(engine::TVelaDataManager& storage, app::DateValue day);
  // Walking the rows whose prog_id is progId in time then text order: the
  // quand of each row after day whose texte is not empty, at most limit of
  // them, in the order met. REQUIRES: as TasksOf.
  std::vector<app::DateValue> LaterDaysOfSeries(engine::TVelaDataManager& storage, int progId, app::DateValue day,
                                                std::size_t limit);
  // The tasks of the days first..last, day after day, each day in time then
  // text order. REQUIRES: as TasksOf.
  std::vector<TaskRow> TasksBetween(engine::TVelaDataManager& storage, app::DateValue first, app::DateValue last);
  void Forget() { m_storage = nullptr; }

  // TACHE's field numbers as the stored record images number them.
  struct FieldNumbers {
    int id, quand, heure, texte, couleur, alarme, termine, progId;
  };

 private:
  void RefreshFor(engine::TVelaDataManager& storage);
  void Rebuild(engine::TVelaDataManager& storage);
  // Brings the day lists in step with changes; false when they do not fit
  // the records as the lists know them (the caller then rebuilds).
  bool Follow(engine::TVelaDataManager& storage, const std::vector<engine::TVelaDataManager::TRecordChange>& changes);
  // Takes record r out of its day's list; its day becomes unknown.
  void Unlist(std::int32_t r);
  // Inserts record r into a day's list at its place in "ind_heure_texte"
  // (in record order without it). REQUIRES: the list is in that order.
  void Place(engine::TVelaDataManager& storage, std::vector<std::int32_t>& records, std::int32_t r) const;
  void BuildSeries(engine::TVelaDataManager& storage);
  // The physical record numbers in "ind_heure_texte" order (physical order
  // when the index is missing).
  static std::vector<std::int32_t> IndexOrder(engine::TVelaDataManager& storage);
  void AppendRows(engine::TVelaDataManager& storage, const std::vector<std::int32_t>& records,
                  std::vector<TaskRow>& rows) const;

  const engine::TVelaDataManager* m_storage = nullptr;
  std::int64_t m_changeStamp = 0;
  std::int32_t m_recordCount = 0;
  // The bits of the day as they are (the standard hash of a double mixes
  // them byte by byte, a third of the rebuild); the buckets are a prime
  // count, so the zero low bits of whole days do not gather them. -0.0
  // equals 0.0, so it must hash alike.
  struct DayHash {
    std::size_t operator()(double day) const {
      return std::hash<std::uint64_t>()(std::bit_cast<std::uint64_t>(day == 0 ? 0.0 : day));
    }
  };
  std::unordered_map<double, std::vector<std::int32_t>, DayHash> m_recordsByDay;  // physical record numbers
  std::unordered_map<std::int32_t, std::vector<std::int32_t>> m_recordsBySeries;  // by prog_id, when built
  bool m_seriesBuilt = false;
  FieldNumbers m_fields{};      // of the storage, found by the last pass
  int m_index = -1;             // "ind_heure_texte" in the storage, -1 without it
  std::vector<double> m_dayOf;  // the day of each record in the lists; NaN: in none
};

}  // namespace ombrel::agenda
