/*
 * Chooses, among the conditions of a search, the one matching the fewest records, and lists the
 * records matching it. Indexed conditions are counted first by a run of their index. Conditions
 * with no fitting index are counted by testing every record. Counting stops once a count is
 * selective.
 */
#include "engine/access/locate_candidates.h"

#include <limits>

#include "engine/access/table_filter.h"
#include "engine/table/vela_data_manager.h"

namespace ombrel::engine {

bool TLocateCandidates::Selective(size_t count) const {
  // A count is selective at a twentieth of the table or less: with 1000 records, 50 qualifies. An
  // empty table makes even a count of 0 selective.
  return count * 20 <= static_cast<size_t>(table_.RecordCount());
}

std::vector<int32_t> TLocateCandidates::Collect(const std::vector<TSearchCondition>& conditions) {
  const TTableFilter filter(table_, fields_);
  // A value of -1 marks a condition with no fitting index, and the scan loop below visits only
  // those conditions.
  std::vector<int> indexes(conditions.size(), -1);
  size_t bestCount = std::numeric_limits<size_t>::max();
  TRange best;
  for (size_t k = 0; k < conditions.size(); ++k) {
    indexes[k] = filter.IndexFor(conditions[k], caseInsensitive_);
    if (indexes[k] < 0) continue;
    const auto [from, to] = filter.EqualRun(conditions[k], indexes[k], caseInsensitive_);
    const TRange range{indexes[k], from, to};
    const auto count = static_cast<size_t>(range.to - range.from);
    // A strictly smaller count is needed, so among equal counts the earliest condition is kept.
    if (count < bestCount) {
      bestCount = count;
      best = range;
      chosen_ = k;
    }
    // This returns at once even if a later condition would match fewer records; a selective run is
    // taken as good enough.
    if (Selective(count)) return Entries(best);
  }
  std::vector<int32_t> scanned;
  for (size_t k = 0; k < conditions.size(); ++k) {
    if (indexes[k] >= 0) continue;
    std::vector<int32_t> records = Scan(conditions[k]);
    // A scan replaces the best only when it matches strictly fewer records than every condition
    // counted so far, indexed ones included.
    if (records.size() >= bestCount) continue;
    bestCount = records.size();
    scanned = std::move(records);
    // The index is reset to -1 so that the final choice returns the scanned list and not the
    // earlier index run.
    best = TRange{};
    chosen_ = k;
    if (Selective(bestCount)) break;
  }
  return best.index >= 0 ? Entries(best) : scanned;
}

std::vector<int32_t> TLocateCandidates::Scan(const TSearchCondition& condition) {
  std::vector<int32_t> records;
  for (int32_t r = 0; r < table_.RecordCount(); ++r)
    if (condition.Matches(TTableSearchRecord(table_, table_.GetRecord(r), r), fields_, caseInsensitive_))
      records.push_back(r);
  return records;
}

std::vector<int32_t> TLocateCandidates::Entries(const TRange& range) {
  constexpr int32_t kFewEntries = 256;
  // Beyond 256 positions, copying the whole index list once is used instead of one IndexEntry call
  // per position.
  if (range.to - range.from > kFewEntries) {
    // A long run: one copy of the list costs less than an entry look-up each.
    const std::vector<int32_t> list = table_.IndexList(range.index);
    return std::vector<int32_t>(list.begin() + range.from, list.begin() + range.to);
  }
  std::vector<int32_t> records;
  records.reserve(static_cast<size_t>(range.to - range.from));
  for (int32_t p = range.from; p < range.to; ++p) records.push_back(table_.IndexEntry(range.index, p));
  return records;
}

}  // namespace ombrel::engine
