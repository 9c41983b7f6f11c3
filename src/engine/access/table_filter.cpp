#include "engine/access/table_filter.h"

#include <algorithm>

#include "engine/table/vela_data_manager.h"

namespace ombrel::engine {
namespace {

constexpr size_t kStackStep = 5;
constexpr int32_t kFewEntries = 256;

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
      index >= 0 ? ConditionByIndex(condition, index, bits) : ConditionByScan(condition, bits);
      return;
    }
    case snNot: {
      Push(*node.left);
      for (uint8_t& bit : stack_[depth_ - 1]) bit ^= 1;
      return;
    }
    case snAnd:
    case snOr: {
      Push(*node.left);
      Push(*node.right);
      std::vector<uint8_t>& right = stack_[depth_ - 1];
      std::vector<uint8_t>& left = stack_[depth_ - 2];
      for (size_t r = 0; r < left.size(); ++r)
        left[r] = node.kind == snAnd ? (left[r] & right[r]) : (left[r] | right[r]);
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
  for (int32_t r = 0; r < table_.RecordCount(); ++r)
    bits[static_cast<size_t>(r)] =
        condition.Matches(TTableSearchRecord(table_, table_.GetRecord(r), r), fields_, caseInsensitive_) ? 1 : 0;
}

// The first index position whose record is not below the value (orEqual:
// not at or below it); the index keeps records ascending on the field.
int32_t TTableFilter::FirstNotBelow(const TSearchCondition& condition, int index, bool orEqual) {
  int32_t low = 0, high = table_.RecordCount();
  while (low < high) {
    const int32_t middle = low + (high - low) / 2;
    const int32_t r = table_.IndexEntry(index, middle);
    const int order = condition.CompareRecord(TTableSearchRecord(table_, table_.GetRecord(r), r), fields_,
                                              caseInsensitive_);
    if (order < 0 || (orEqual && order == 0)) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

void TTableFilter::ConditionByIndex(const TSearchCondition& condition, int index, std::vector<uint8_t>& bits) {
  const int32_t count = table_.RecordCount();
  const int32_t below = FirstNotBelow(condition, index, false);
  const int32_t atOrBelow = FirstNotBelow(condition, index, true);
  int32_t from = 0, to = count;
  bool outside = false;
  switch (condition.CompareOperator()) {
    case soEqual: from = below, to = atOrBelow; break;
    case soNotEqual: from = below, to = atOrBelow, outside = true; break;
    case soLess: to = below; break;
    case soLessOrEqual: to = atOrBelow; break;
    case soGreater: from = atOrBelow; break;
    case soGreaterOrEqual: from = below; break;
    default: break;
  }
  if (outside) std::fill(bits.begin(), bits.end(), uint8_t{1});
  const uint8_t bit = outside ? 0 : 1;
  if (to - from <= kFewEntries) {
    for (int32_t p = from; p < to; ++p) bits[static_cast<size_t>(table_.IndexEntry(index, p))] = bit;
    return;
  }
  // A long run: one copy of the list costs less than an entry look-up each.
  const std::vector<int32_t> list = table_.IndexList(index);
  for (int32_t p = from; p < to; ++p) bits[static_cast<size_t>(list[static_cast<size_t>(p)])] = bit;
}

}  // namespace ombrel::engine
