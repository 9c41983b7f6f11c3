#include "engine/access/table_filter.h"

#include <algorithm>

#include "engine/table/vela_data_manager.h"

namespace ombrel::engine {
namespace {

constexpr size_t kStackStep = 5;

bool IsTextType(TFieldType type) { return type == ftString || type == ftWideString; }

// Types whose comparison follows the order an index keeps them in.
bool IsIndexableType(TFieldType type) {
  switch (type) {
    case ftString:
    case ftWideString:
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftFloat:
    case ftCurrency:
    case ftAutoInc: return true;
    default: return false;
  }
}

}  // namespace

std::vector<uint8_t> TTableFilter::Evaluate(TSearchParser& parser, bool useIndexes) {
  parser.PrepareValues();
  caseInsensitive_ = (parser.Options() & foCaseInsensitive) != 0;
  useIndexes_ = useIndexes;
  depth_ = 0;
  Push(*parser.Root());
  return std::move(stack_[0]);
}

std::vector<uint8_t>& TTableFilter::NewTop() {
  if (depth_ == stack_.size()) stack_.resize(stack_.size() + kStackStep);
  std::vector<uint8_t>& top = stack_[depth_++];
  top.assign(static_cast<size_t>(table_.RecordCount()), 0);
  return top;
}

void TTableFilter::Push(const TSearchNode& node) {
  switch (node.kind) {
    case snCondition: {
      const TSearchCondition& condition = *node.condition;
      std::vector<uint8_t>& bits = NewTop();
      const int index = useIndexes_ ? IndexFor(condition, caseInsensitive_) : -1;
      index >= 0 ? MarkRange(RangeOf(condition, index), index, bits) : ConditionByScan(condition, bits);
      return;
    }
    case snNot: {
      Push(*node.left);
      for (uint8_t& bit : stack_[depth_ - 1]) bit ^= 1;
      return;
    }
    case snAnd:
    case snOr: {
      if (node.kind == snAnd && PushOverlap(node)) return;
      Push(*node.left);
      Push(*node.right);
      std::vector<uint8_t>& right = stack_[depth_ - 1];
      std::vector<uint8_t>& left = stack_[depth_ - 2];
      if (node.kind == snAnd) {
        for (size_t r = 0; r < left.size(); ++r) left[r] &= right[r];
      } else {
        for (size_t r = 0; r < left.size(); ++r) left[r] |= right[r];
      }
      --depth_;
      return;
    }
  }
}

int TTableFilter::IndexFor(const TSearchCondition& condition, bool caseInsensitive) const {
  if (condition.CompareOperator() > soGreater || !IsIndexableType(condition.PreparedType())) return -1;
  const bool text = IsTextType(condition.PreparedType());
  if (text && condition.Partial()) return -1;  // a cut key need not follow the collation order
  for (int i = 0; i < table_.IndexCount(); ++i) {
    const IndexHeaderType& index = table_.IndexHeader(i);
    if (index.fieldNos.empty() || index.fieldNos[0] != condition.FieldNo() || !index.Ascending(0)) continue;
    if (text && index.CaseInsensitive(0) != caseInsensitive) continue;
    return i;
  }
  return -1;
}

void TTableFilter::ConditionByScan(const TSearchCondition& condition, std::vector<uint8_t>& bits) {
  TSearchValue scratch;
  for (int32_t r = 0; r < table_.RecordCount(); ++r)
    bits[static_cast<size_t>(r)] =
        condition.Matches(TTableSearchRecord(table_, table_.GetRecord(r), r), fields_, caseInsensitive_, scratch) ? 1
                                                                                                                  : 0;
}

// How the record at position p of the index compares with the condition's
// value (negative: below it).
int TTableFilter::OrderAt(const TSearchCondition& condition, int index, int32_t p, bool caseInsensitive) const {
  const int32_t r = table_.IndexEntry(index, p);
  return condition.CompareRecord(TTableSearchRecord(table_, table_.GetRecord(r), r), fields_, caseInsensitive);
}

// The first index position in [low, high) whose record is not below the
// value (orEqual: not at or below it), or high; the index keeps records
// ascending on the field.
int32_t TTableFilter::FirstNotBelow(const TSearchCondition& condition, int index, bool orEqual,
                                    bool caseInsensitive, int32_t low, int32_t high) const {
  while (low < high) {
    const int32_t middle = low + (high - low) / 2;
    const int order = OrderAt(condition, index, middle, caseInsensitive);
    if (order < 0 || (orEqual && order == 0)) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

std::pair<int32_t, int32_t> TTableFilter::EqualRun(const TSearchCondition& condition, int index,
                                                   bool caseInsensitive) const {
  const int32_t count = table_.RecordCount();
  const int32_t from = FirstNotBelow(condition, index, false, caseInsensitive, 0, count);
  // Runs are mostly short (one id, one day): a window doubling from the
  // run's start finds its end in a few comparisons instead of a search of
  // the whole index. Positions before low are known to be in the run.
  int32_t low = from, high = from;
  for (int32_t width = 1; high < count && OrderAt(condition, index, high, caseInsensitive) <= 0; width *= 2) {
    low = high + 1;
    high = from + width;
  }
  return {from, FirstNotBelow(condition, index, true, caseInsensitive, low, std::min(high, count))};
}

TTableFilter::TIndexRange TTableFilter::RangeOf(const TSearchCondition& condition, int index) {
  const auto [below, atOrBelow] = EqualRun(condition, index, caseInsensitive_);
  TIndexRange range{0, table_.RecordCount(), false};
  switch (condition.CompareOperator()) {
    case soEqual: range.from = below, range.to = atOrBelow; break;
    case soNotEqual: range.from = below, range.to = atOrBelow, range.outside = true; break;
    case soLess: range.to = below; break;
    case soLessOrEqual: range.to = atOrBelow; break;
    case soGreater: range.from = atOrBelow; break;
    case soGreaterOrEqual: range.from = below; break;
    default: break;
  }
  return range;
}

void TTableFilter::MarkRange(const TIndexRange& range, int index, std::vector<uint8_t>& bits) {
  if (range.outside) std::fill(bits.begin(), bits.end(), uint8_t{1});
  const uint8_t bit = range.outside ? 0 : 1;
  uint8_t* out = bits.data();
  table_.VisitIndexRange(index, range.from, range.to, [out, bit](int32_t r) { out[r] = bit; });
}

// Two conditions joined by "and" that select runs of the same index (a
// bounded interval such as "[quand] >= x and [quand] < y") select the
// records of the overlap of the two runs: only those entries are visited.
bool TTableFilter::PushOverlap(const TSearchNode& node) {
  if (!useIndexes_ || node.left->kind != snCondition || node.right->kind != snCondition) return false;
  const int index = IndexFor(*node.left->condition, caseInsensitive_);
  if (index < 0 || IndexFor(*node.right->condition, caseInsensitive_) != index) return false;
  const TIndexRange left = RangeOf(*node.left->condition, index);
  const TIndexRange right = RangeOf(*node.right->condition, index);
  if (left.outside || right.outside) return false;
  MarkRange({std::max(left.from, right.from), std::min(left.to, right.to), false}, index, NewTop());
  return true;
}

}  // namespace ombrel::engine
