// Filter expressions, the find commands, Locate and Lookup of the table
// cursor.
#include "engine/access/vela_dataset.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "engine/access/database_error.h"
#include "engine/access/date_codec.h"
#include "engine/access/locate_candidates.h"
#include "engine/access/table_filter.h"
#include "engine/access/text_compare.h"
#include "engine/access/vela_database.h"
#include "engine/access/vela_database_manager.h"
#include "engine/access/vela_dataset_internal.h"
#include "engine/access/vela_session.h"
#include "engine/table/vela_data_manager.h"
#include "engine/table/vtbl_exception.h"

namespace ombrel::engine {
namespace {

// Marked noreturn so that callers can raise on an unknown field and need no return path after the
// call.
[[noreturn]] void Fail(const std::string& message) { CursorFail(message); }

}  // namespace

// --- Filter expressions

bool TVelaDataset::FilterExpressionActive() const {
  // Whitespace alone does not count as an expression, so a Filter of "  \t" with Filtered on still
  // reports false here.
  return Filtered() && Filter().find_first_not_of(" \t\r\n") != std::string::npos;
}

void TVelaDataset::FilterChanged() {
  // Clearing the flag makes the next EvaluateFilter parse again, even when the text equals the
  // parser's last expression, so changed filter options take effect.
  filterParsed_ = false;
  // Filtered := True or False moves to the first record next, or lets that
  // move wait: either way nothing is kept from the old list.
  MarkListStale();
}

std::vector<uint8_t> TVelaDataset::EvaluateFilter() {
  // The parse is reused while the text still matches the parser's stored expression; otherwise it
  // is redone with the current FilterOptions.
  if (!filterParsed_ || filterParser_.Expression() != Filter()) {
    // The flag is cleared before parsing, so if Parse throws, the next call retries instead of
    // evaluating a half-updated parser.
    filterParsed_ = false;
    filterParser_.SetOptions(FilterOptions());
    filterParser_.Parse(Filter(), *searchFields_);
    filterParsed_ = true;
  }
  return TTableFilter(*dataManager_, *searchFields_).Evaluate(filterParser_);
}

// --- Find commands

bool TVelaDataset::FindRecord(bool restart, bool goForward) {
  CheckBrowseMode();
  DoBeforeScroll();
  // A blank filter, or BDELikeFilter with Filtered off, reduces the find commands to plain
  // navigation. For example, FindNext on the last record calls Next, which sets Eof, so the call
  // returns false.
  const bool blank = Filter().find_first_not_of(" \t\r\n") == std::string::npos;
  if (blank || (BDELikeFilter && !Filtered())) {
    if (restart) {
      goForward ? First() : Last();
    } else {
      goForward ? Next() : Prior();
    }
    return goForward ? !Eof() : !Bof();
  }
  // The session stays locked from here until the method returns, including the scroll events.
  SessionGuard guard(*this);
  RebuildIfStale();
  // The match list is rebuilt on a restart or when the table's record count differs from the count
  // at the last build. Otherwise FindNext and FindPrior reuse findList_ and continue from
  // findPosition_.
  if (restart || findRecordCount_ != dataManager_->RecordCount()) {
    TFilterOptions options = FilterOptions();
    // Partial comparison stays allowed only when the second-last character of the filter is '*'.
    // For example, "Name = 'Sm*'" keeps it, while "Name = 'Smith'" and any filter shorter than two
    // characters get foNoPartialCompare.
    if (Filter().size() < 2 || Filter()[Filter().size() - 2] != '*') options |= foNoPartialCompare;
    findParser_.SetOptions(options);
    findParser_.Parse(Filter(), *searchFields_);
    findList_.clear();
    // findList_ holds physical record numbers in the order of visible_, that is, the cursor's
    // current order.
    for (int32_t r : visible_)
      if (findParser_.Evaluate(TTableSearchRecord(*dataManager_, dataManager_->GetRecord(r), r))) findList_.push_back(r);
    findRecordCount_ = dataManager_->RecordCount();
    if (restart) {
      // The sentinels sit one step outside the list: -1 going forward, so the first step reaches
      // index 0, and size going backward, so it reaches the last index.
      findPosition_ = goForward ? -1 : static_cast<int>(findList_.size());
    } else {
      // Continue from the current record.
      const int32_t current = position_ >= 0 && position_ < static_cast<int>(visible_.size())
                                  ? visible_[static_cast<size_t>(position_)]
                                  : -1;
      // If the current record is not a match, the search starts from the list's beginning or end,
      // as on a restart.
      auto it = std::find(findList_.begin(), findList_.end(), current);
      findPosition_ = it == findList_.end() ? (goForward ? -1 : static_cast<int>(findList_.size()))
                                            : static_cast<int>(it - findList_.begin());
    }
  }
  const int step = goForward ? 1 : -1;
  // Entries whose record is no longer visible (PositionOfRecord < 0) are skipped. If no entry is
  // left in that direction, the result is false and position_ is not changed.
  for (int p = findPosition_ + step; p >= 0 && p < static_cast<int>(findList_.size()); p += step) {
    const int position = PositionOfRecord(findList_[static_cast<size_t>(p)]);
    if (position < 0) continue;
    findPosition_ = p;
    position_ = position;
    // position_ and pendingId_ must both be set before Resync, which rebuilds the buffers around
    // that record and centres it.
    pendingId_ = RecordIdAt(position);
    Resync(rmExact | rmCenter);
    DoAfterScroll();
    return true;
  }
  return false;
}

// --- Locate and Lookup

int TVelaDataset::FittingIndex(int fieldNo, bool caseInsensitive) const {
  // The text check is needed because case sensitivity only matters for string and wide-string
  // fields.
  const bool text = fieldNo >= 0 && (dataManager_->Fields()[static_cast<size_t>(fieldNo)].type == ftString ||
                                     dataManager_->Fields()[static_cast<size_t>(fieldNo)].type == ftWideString);
  for (int i = 0; i < dataManager_->IndexCount(); ++i) {
    const IndexHeaderType& index = dataManager_->IndexHeader(i);
    // An index fits only if the searched field is its first column.
    if (index.fieldNos.empty() || index.fieldNos[0] != fieldNo) continue;
    bool descending = false;
    // A descending column anywhere in the index rules it out, even when the column is not the
    // first one.
    for (size_t k = 0; k < index.fieldNos.size(); ++k) descending = descending || !index.Ascending(k);
    if (descending) continue;
    // For text fields, the first column's case sensitivity must equal the requested one. Index
    // order decides between several fitting indexes: the first one found wins.
    if (text && index.CaseInsensitive(0) != caseInsensitive) continue;
    return i;
  }
  return -1;
}

bool TVelaDataset::AcceptedByOnFilter(int32_t r) {
  // With no active filter or no handler, every record is accepted and no buffer is allocated.
  if (!Filtered() || !OnFilterRecord) return true;
  TRecordBuffer probe = AllocRecordBuffer();
  std::memcpy(probe, dataManager_->GetRecord(r), static_cast<size_t>(recordSize_));
  // Besides the record data, the four bytes at idOffset_ are copied into the slot right after the
  // data at recordSize_, before FilterRecord sees the buffer.
  std::memcpy(probe + recordSize_, probe + idOffset_, 4);
  bool accepted = false;
  // The probe buffer is freed on the normal path and on the exception path alike. The exception is
  // then raised again.
  try {
    accepted = FilterRecord(probe);
  } catch (...) {
    FreeRecordBuffer(probe);
    throw;
  }
  FreeRecordBuffer(probe);
  return accepted;
}

// Returns a physical record number, or -1 when nothing matches or when there are no key fields or
// visible records.
int32_t TVelaDataset::FindFirstMatch(const std::string& keyFields, const std::vector<TVariant>& keyValues,
                                     bool caseInsensitive, bool partial) {
  RebuildIfStale();
  if (visible_.empty()) return -1;
  const std::vector<std::string> names = SplitFieldList(keyFields);
  if (names.empty()) return -1;
  std::vector<TSearchCondition> conditions;
  for (size_t k = 0; k < names.size(); ++k) {
    const int fieldNo = searchFields_->FieldNo(names[k]);
    if (fieldNo == TSearchFields::kUnknownField)
      Fail("Error in TVelaDataManager.InternalGetFieldNo - field \"" + names[k] + "\" not found!");
    // A single key value is compared with every key field: for fields A and B with the values {5},
    // both A and B must equal 5. With several values, at(k) throws std::out_of_range when there
    // are fewer values than fields.
    const TVariant& value = keyValues.size() == 1 ? keyValues[0] : keyValues.at(k);
    TSearchCondition condition(fieldNo, names[k], soEqual);
    // When the variant gives no text, no value is set on the condition.
    if (std::optional<std::string> text = VariantToText(value)) condition.SetValue(*text);
    condition.SetPartial(partial);
    condition.Prepare(*searchFields_);
    conditions.push_back(std::move(condition));
  }
  const TVariant& last = keyValues.empty() ? TVariant{} : keyValues.size() == 1 ? keyValues[0] : keyValues.back();
  // Only the last key value (or the only one) is tested for null. A null there ends the search
  // with -1.
  if (VarIsNull(last)) return -1;
  // Several conditions, or one condition with a fitting index, go through FirstCandidate, which
  // also consults OnFilterRecord.
  if (conditions.size() == 1 && FittingIndex(conditions[0].FieldNo(), caseInsensitive) < 0) {
    // No fitting index: the first visible record that matches, OnFilterRecord
    // not asked.
    for (int32_t r : visible_)
      if (conditions[0].Matches(TTableSearchRecord(*dataManager_, dataManager_->GetRecord(r), r), *searchFields_,
                                caseInsensitive))
        return r;
    return -1;
  }
  return FirstCandidate(conditions, caseInsensitive);
}

// One key field with a fitting index, or several: the records of the most
// selective condition (through an index run, or a scan where a run cannot
// hold them, as for a cut text key) that satisfy the others are the
// survivors; the first of them in the cursor's order that is visible and
// that OnFilterRecord accepts is the result.
int32_t TVelaDataset::FirstCandidate(const std::vector<TSearchCondition>& conditions, bool caseInsensitive) {
  TLocateCandidates candidates(*dataManager_, *searchFields_, caseInsensitive);
  const std::vector<int32_t> records = candidates.Collect(conditions);
  std::vector<int32_t> survivors;
  for (int32_t r : records) {
    const TTableSearchRecord record(*dataManager_, dataManager_->GetRecord(r), r);
    bool all = true;
    for (size_t k = 0; k < conditions.size() && all; ++k)
      all = k == candidates.Chosen() || conditions[k].Matches(record, *searchFields_, caseInsensitive);
    if (all) survivors.push_back(r);
  }
  return FirstVisibleAccepted(survivors);
}

int32_t TVelaDataset::FirstVisibleAccepted(const std::vector<int32_t>& records) {
  // Above 9 survivors, one walk over visible_ with a flag per record finds the first in cursor
  // order. At 9 or fewer, each survivor's position is looked up instead.
  constexpr size_t kFewSurvivors = 9;
  if (records.size() > kFewSurvivors) {
    // Many: the visible list gives their order in one walk.
    std::vector<uint8_t> wanted(static_cast<size_t>(dataManager_->RecordCount()), 0);
    // Each survivor must be below RecordCount(), since it indexes the flag vector.
    for (int32_t r : records) wanted[static_cast<size_t>(r)] = 1;
    for (int32_t r : visible_)
      if (wanted[static_cast<size_t>(r)] && AcceptedByOnFilter(r)) return r;
    return -1;
  }
  // Few: their places in the current index order, invisible ones left out.
  std::vector<std::pair<int, int32_t>> placed;
  for (int32_t r : records) {
    const int position = PositionOfRecord(r);
    if (position >= 0) placed.emplace_back(position, r);
  }
  // Sorting by position gives cursor order. For example, survivors at positions 40 and 7 are
  // checked 7 first, and a survivor at -1 was never placed.
  std::sort(placed.begin(), placed.end());
  for (const auto& [position, r] : placed)
    if (AcceptedByOnFilter(r)) return r;
  return -1;
}

bool TVelaDataset::Locate(const std::string& keyFields, const std::vector<TVariant>& keyValues,
                          TLocateOptions options) {
  SessionGuard guard(*this);
  CheckBrowseMode();
  // A closed table returns false without raising. DoBeforeScroll only runs once a match has been
  // found.
  if (!tableOpened_) return false;
  const int32_t r = FindFirstMatch(keyFields, keyValues, (options & loCaseInsensitive) != 0,
                                   (options & loPartialKey) != 0);
  if (r < 0) return false;
  DoBeforeScroll();
  const int position = PositionOfRecord(r);
  // FindFirstMatch returns only records taken from visible_ or accepted by FirstVisibleAccepted,
  // so a match without a position raises here rather than moving the cursor.
  if (position < 0)
    Fail("TVelaDataSet.SetTablePositionByPhysRecNo - record not found, physRecNo = " + std::to_string(r) +
         ", result = " + std::to_string(position) + ", recCount = " + std::to_string(visible_.size()));
  position_ = position;
  pendingId_ = RecordIdAt(position);
  Resync(rmExact | rmCenter);
  DoAfterScroll();
  return true;
}

TVariant TVelaDataset::Lookup(const std::string& keyFields, const std::vector<TVariant>& keyValues,
                              const std::string& resultFields) {
  SessionGuard guard(*this);
  CheckBrowseMode();
  if (!tableOpened_) return {};
  // Lookup always matches case-sensitively and on the whole value.
  const int32_t r = FindFirstMatch(keyFields, keyValues, false, false);
  if (r < 0) return {};
  const std::vector<std::string> names = SplitFieldList(resultFields);
  // Only the first result field is read; any further names in resultFields are not used.
  if (names.empty()) return {};
  TTableSearchRecord record(*dataManager_, dataManager_->GetRecord(r), r);
  const int fieldNo = searchFields_->FieldNo(names[0]);
  if (fieldNo == TSearchFields::kUnknownField)
    Fail("Error in TVelaDataManager.InternalGetFieldNo - field \"" + names[0] + "\" not found!");
  TSearchValue value;
  // A value the record cannot give yields an empty variant, as do a missing table, no match, no
  // result fields and types not listed below, including ftWideString.
  if (!record.GetValue(fieldNo, value)) return {};
  switch (searchFields_->FieldType(fieldNo)) {
    case ftString:
    case ftMemo:
    case ftFmtMemo: return value.text;
    case ftBoolean: return value.integer != 0;
    case ftSmallint:
    case ftWord:
    case ftInteger:
    // Smallint, Word, Integer and AutoInc values are all returned as 32-bit integers.
    case ftAutoInc: return static_cast<int32_t>(value.integer);
    case ftLargeint: return static_cast<int64_t>(value.integer);
    case ftDate:
      // A null date, or a null date-time below, gives an empty variant; time values have no null
      // check.
      if (DateCodec::IsNullDateField(static_cast<int32_t>(value.integer))) return {};
      return TDateValue{DateCodec::FromDateField(static_cast<int32_t>(value.integer))};
    case ftTime: return TDateValue{DateCodec::FromTimeField(static_cast<int32_t>(value.integer))};
    case ftDateTime:
      if (DateCodec::IsNullDateTimeField(value.number)) return {};
      return TDateValue{DateCodec::FromDateTimeField(value.number)};
    case ftFloat:
    case ftCurrency:
    case ftBCD: return value.number;
    default: return {};
  }
}

}  // namespace ombrel::engine
