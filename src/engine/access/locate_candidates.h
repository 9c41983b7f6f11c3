#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/access/search_condition.h"
#include "engine/access/table_search.h"

namespace ombrel::engine {

class TVelaDataManager;

// Narrows a search by one or several equality conditions (Locate) to the
// records of the most selective one: the condition matching
// the fewest records of the table is chosen, and the records matching it
// are listed for the caller to test against the other conditions.
//
// A condition on a field that leads a fitting index (TTableFilter::IndexFor)
// is counted by a binary search of that index; any other, among them a cut
// (partial) text key, whose matches need not be one run of the index, by
// testing every record. The indexed counts come first, being cheap; counting stops as
// soon as one condition matches at most a twentieth of the table.
class TLocateCandidates {
 public:
  TLocateCandidates(TVelaDataManager& table, const TTableSearchFields& fields, bool caseInsensitive)
      : table_(table), fields_(fields), caseInsensitive_(caseInsensitive) {}

  // The physical record numbers satisfying the chosen condition (in the
  // order of its index, or ascending). REQUIRES: conditions is not empty
  // and each was prepared with fields.
  std::vector<int32_t> Collect(const std::vector<TSearchCondition>& conditions);
  // The position in conditions of the condition Collect chose.
  size_t Chosen() const { return chosen_; }

 private:
  struct TRange {
    int index = -1;  // -1: records listed by a scan
    int32_t from = 0, to = 0;
  };

  std::vector<int32_t> Scan(const TSearchCondition& condition);
  std::vector<int32_t> Entries(const TRange& range);
  bool Selective(size_t count) const;

  TVelaDataManager& table_;
  const TTableSearchFields& fields_;
  bool caseInsensitive_;
  size_t chosen_ = 0;
};

}  // namespace ombrel::engine
