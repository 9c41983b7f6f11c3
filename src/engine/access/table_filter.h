#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/access/search_parser.h"
#include "engine/access/table_search.h"

namespace ombrel::engine {

class TVelaDataManager;

// Evaluates a parsed filter expression over every record of a table into
// one byte per physical record (1: satisfies it, 0: does not), with a stack
// of such arrays: a condition pushes the records satisfying it, "not" flips
// the top array, "and" / "or" combine the two top arrays into one.
//
// A comparison condition (operators 0 to 5) on a field that leads an
// ascending index, strings compared as that index orders them (same case
// sensitivity, not partial), takes its records from a binary search of the
// index; any other condition tests every record. Two such conditions on the
// same index joined by "and" visit only the overlap of their runs. All paths
// give the same set, and the same truth value as TSearchParser::Evaluate
// gives for one record.
class TTableFilter {
 public:
  TTableFilter(TVelaDataManager& table, const TTableSearchFields& fields) : table_(table), fields_(fields) {}

  // REQUIRES: parser holds a parse made with the same fields. Raises the
  // parser's errors (blank expression, value conversion).
  // useIndexes false: every condition tests every record.
  std::vector<uint8_t> Evaluate(TSearchParser& parser, bool useIndexes = true);

  // The index Evaluate would search for condition, or -1.
  int IndexFor(const TSearchCondition& condition, bool caseInsensitive) const;
  // The entries [first, second) of index whose records the condition's
  // comparison finds equal to its value, by binary search.
  // REQUIRES: index == IndexFor(condition, caseInsensitive).
  std::pair<int32_t, int32_t> EqualRun(const TSearchCondition& condition, int index, bool caseInsensitive) const;

 private:
  void Push(const TSearchNode& node);
  std::vector<uint8_t>& NewTop();
  void ConditionByScan(const TSearchCondition& condition, std::vector<uint8_t>& bits);
  // The entries [from, to) of an index satisfy a condition, or, when
  // outside is set, every entry but those.
  struct TIndexRange {
    int32_t from;
    int32_t to;
    bool outside;
  };
  TIndexRange RangeOf(const TSearchCondition& condition, int index);
  void MarkRange(const TIndexRange& range, int index, std::vector<uint8_t>& bits);
  bool PushOverlap(const TSearchNode& node);
  int OrderAt(const TSearchCondition& condition, int index, int32_t p, bool caseInsensitive) const;
  int32_t FirstNotBelow(const TSearchCondition& condition, int index, bool orEqual, bool caseInsensitive,
                        int32_t low, int32_t high) const;

  TVelaDataManager& table_;
  const TTableSearchFields& fields_;
  bool caseInsensitive_ = false;
  bool useIndexes_ = true;
  std::vector<std::vector<uint8_t>> stack_;  // grows five arrays at a time
  size_t depth_ = 0;
};

}  // namespace ombrel::engine
