#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "agenda/agenda_reader.h"

namespace ombrel::engine {
class TVelaDataManager;
}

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
// The passes are made again whenever the storage object, its change counter
// or its record count differ from the last pass, or after Forget (the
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

 private:
  void RefreshFor(engine::TVelaDataManager& storage);
  void Rebuild(engine::TVelaDataManager& storage);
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
};

}  // namespace ombrel::agenda
