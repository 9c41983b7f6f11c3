/*
 * Checks an open table for inconsistencies between its record count, data file size, index lists
 * and BLOB rows, collecting one message per problem and writing nothing. CheckTableConsistency
 * holds the table's lock for the whole run, refuses a closed table, then runs the size check, one
 * index check per index and, only when the table has BLOBs, the BLOB check. Each helper appends to
 * the shared problem list; the size and index checks stop at their first problem, so a bad index
 * gives one line.
 */
#include "engine/table/table_check.h"

#include <mutex>

#include "engine/container/abstract_file.h"
#include "engine/table/vela_data_manager.h"

namespace ombrel::engine {

namespace {

void CheckDataSize(TVelaDataManager& table, std::vector<std::string>& problems) {
  if (table.HasPendingWrites()) return;  // the file catches up at the next flush
  const TRecordLayout& layout = table.Layout();
  // Example: dataStart 818, 10 records of 40 bytes each give 1218 expected bytes; a larger file is
  // not reported, only a shortfall.
  int64_t expected = layout.dataStart + static_cast<int64_t>(table.RecordCount()) * layout.recordSize;
  int64_t actual = table.DataFile()->GetSize();
  if (actual < expected)
    problems.push_back(table.TableName() + ".dat: " + std::to_string(table.RecordCount()) + " records need " +
                       std::to_string(expected) + " bytes, the file has " + std::to_string(actual));
}

void CheckIndex(TVelaDataManager& table, int i, std::vector<std::string>& problems) {
  const std::string name = table.TableName() + " index \"" + table.IndexHeader(i).name + "\": ";
  std::vector<int32_t> list = table.IndexList(i);
  int32_t count = table.RecordCount();
  // A size mismatch returns at once, so the permutation and order checks below may index by record
  // number without going out of range.
  if (static_cast<int32_t>(list.size()) != count) {
    problems.push_back(name + std::to_string(list.size()) + " entries for " + std::to_string(count) + " records");
    return;
  }
  // Flags record numbers already met, so a repeated entry fails like an out-of-range one.
  std::vector<bool> seen(static_cast<size_t>(count));
  for (int32_t r : list) {
    if (r < 0 || r >= count || seen[static_cast<size_t>(r)]) {
      problems.push_back(name + "not a permutation of the records (entry " + std::to_string(r) + ")");
      return;
    }
    seen[static_cast<size_t>(r)] = true;
  }
  for (size_t p = 1; p < list.size(); ++p) {
    std::vector<char> previous(table.GetRecord(list[p - 1]), table.GetRecord(list[p - 1]) + table.Layout().recordSize);
    // Only a strict inversion is reported; records with equal keys may appear in either order.
    if (table.CompareRecords(i, previous.data(), table.GetRecord(list[p])) > 0) {
      problems.push_back(name + "out of key order at position " + std::to_string(p));
      return;
    }
  }
}

void CheckBlobs(TVelaDataManager& table, std::vector<std::string>& problems) {
  const TBlobStorage& blobs = table.Blobs();
  if (blobs.RowCount() != table.RecordCount()) {
    problems.push_back(table.TableName() + ".bif: " + std::to_string(blobs.RowCount()) + " BLOB rows for " +
                       std::to_string(table.RecordCount()) + " records");
    return;
  }
  const std::vector<TFieldHeader>& fields = table.Fields();
  std::vector<char> value;
  for (int32_t r = 0; r < blobs.RowCount(); ++r)
    for (size_t f = 0; f < fields.size(); ++f) {
      if (!IsBlobType(fields[f].type)) continue;
      // A value whose read raises is reported with its record and field, and the scan goes on with
      // the next value.
      try {
        table.ReadBLOBValue(value, static_cast<int>(f), r);
      } catch (const std::exception& e) {
        problems.push_back(table.TableName() + " record " + std::to_string(r) + " field \"" + fields[f].name +
                           "\": " + e.what());
      }
    }
}

}  // namespace

std::vector<std::string> CheckTableConsistency(TVelaDataManager& table) {
  std::lock_guard lock(table.Lock());
  std::vector<std::string> problems;
  if (!table.IsOpen()) {
    problems.push_back(table.TableName() + ": the table is not open");
    return problems;
  }
  CheckDataSize(table, problems);
  for (int i = 0; i < table.IndexCount(); ++i) CheckIndex(table, i, problems);
  if (table.HasBlobs()) CheckBlobs(table, problems);
  return problems;
}

}  // namespace ombrel::engine
