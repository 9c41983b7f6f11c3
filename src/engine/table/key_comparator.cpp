/*
 * Implements the ordering of records under one index. The constructor turns each key field into
 * its type, offset, size and direction from the field headers and the record layout. It also
 * decides whether the first field yields an integer prefix and which text field, if any, feeds the
 * hint. Compare walks the key fields in order through CompareField, while Prefix and Hint build
 * the summaries that index entries store so that CompareEntry can often decide without reading
 * records.
 */
#include "engine/table/key_comparator.h"

#include <cmath>
#include <cstring>

#include "engine/table/string_collation.h"

namespace ombrel::engine {

namespace {

template <typename T>
T Load(const char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <typename T>
int Order(T a, T b) {
  if (a < b) return -1;
  if (a > b) return 1;
  return 0;
}

// Date-times compare in days, and values less than 1e-8 day apart are equal. Within the same whole
// day magnitudes are compared, so -1.25 sorts before -1.75.
int CompareDateTime(double msA, double msB) {
  double a = msA / 86400000.0;
  double b = msB / 86400000.0;
  if (std::fabs(a - b) < 1e-8) return 0;
  if (std::trunc(a) == std::trunc(b)) return Order(std::fabs(a), std::fabs(b));
  return Order(a, b);
}

}  // namespace

TKeyComparator::TKeyComparator(const IndexHeaderType& index, const std::vector<TFieldHeader>& fields,
                               const TRecordLayout& layout)
    : idOffset_(layout.IdOffset()), nullMapOffset_(layout.nullMapOffset) {
  for (size_t i = 0; i < index.fieldNos.size(); ++i) {
    // The defaults describe the id (fieldNo -1): 4 unsigned bytes at the id offset, ascending and
    // case-sensitive, whatever the index maps say.
    KeyField key{index.fieldNos[i], ftAutoInc, idOffset_, 4, false, false};
    if (key.fieldNo >= 0) {
      const TFieldHeader& field = fields[static_cast<size_t>(key.fieldNo)];
      key.type = field.type;
      key.offset = layout.fieldOffsets[static_cast<size_t>(key.fieldNo)];
      key.size = field.size;
      key.descending = !index.Ascending(i);
      key.ignoreCase = index.CaseInsensitive(i);
    }
    keys_.push_back(key);
  }
  // Only an integer-like first field gives a prefix, and the prefix decides alone only when it is
  // the whole key. The hint goes to a text first field, or to a text second field behind an
  // integer-like first one.
  if (!keys_.empty()) {
    int type = keys_[0].type;
    prefixUsable_ = type == ftAutoInc || type == ftSmallint || type == ftInteger || type == ftWord ||
                    type == ftBoolean || type == ftDate || type == ftTime;
    prefixDecides_ = prefixUsable_ && keys_.size() == 1;
    if (keys_[0].type == ftString) hintKey_ = 0;
    else if (prefixUsable_ && keys_.size() > 1 && keys_[1].type == ftString) hintKey_ = 1;
  }
}

uint32_t TKeyComparator::Hint(const char* record) const {
  if (hintKey_ < 0) return 0;
  const KeyField& key = keys_[static_cast<size_t>(hintKey_)];
  // Bit 31 marks a known hint, so a NULL text (value 0) still gives a non-zero hint. A zero
  // TextHint means the text cannot be summed up, and the hint is then 0, unknown.
  constexpr uint32_t kKnown = uint32_t{1} << 31;
  uint32_t value;
  if (IsNull(record, key.fieldNo)) {
    value = 0;
  } else {
    value = TStringCollation::Instance().TextHint(record + key.offset, key.size);
    if (value == 0) return 0;
  }
  // TextHint fits in 30 bits, so subtracting from 0x3FFFFFFF reverses the order for a descending
  // field and leaves bit 31 alone.
  return kKnown | (key.descending ? 0x3FFFFFFFu - value : value);
}

uint64_t TKeyComparator::Prefix(const char* record) const {
  if (!prefixUsable_) return 0;
  const KeyField& key = keys_[0];
  uint64_t value;
  // The id is never NULL and always ascending; the +1 keeps it above 0.
  if (key.fieldNo == kIdFieldNo) return static_cast<uint64_t>(Load<uint32_t>(record + idOffset_)) + 1;
  if (IsNull(record, key.fieldNo)) {
    value = 0;
  } else {
    const char* p = record + key.offset;
    int64_t v = 0;
    switch (key.type) {
      case ftSmallint: v = Load<int16_t>(p); break;
      case ftWord: v = Load<uint16_t>(p); break;
      case ftBoolean: v = p[0] != 0; break;
      // Dates below 1 are raised to 1, as CompareField does, so the prefix keeps the same order.
      case ftDate: v = std::max(Load<int32_t>(p), 1); break;
      default: v = Load<int32_t>(p); break;
    }
    // Adding 2^31 makes signed values non-negative, and +1 leaves 0 for NULL, which sorts first;
    // e.g. -5 becomes 2^31 - 4. A descending field takes the bitwise complement, which reverses
    // the order and puts NULL last.
    value = static_cast<uint64_t>(v + (int64_t{1} << 31)) + 1;
  }
  return key.descending ? ~value : value;
}

bool TKeyComparator::IsNull(const char* record, int32_t fieldNo) const {
  // Bit fieldNo % 8 of null-map byte fieldNo / 8.
  auto byte = static_cast<uint8_t>(record[nullMapOffset_ + fieldNo / 8]);
  return (byte >> (fieldNo % 8)) & 1;
}

int TKeyComparator::Compare(const char* a, const char* b, int partialChars) const {
  for (const KeyField& key : keys_) {
    int c = CompareField(key, a, b, partialChars);
    // The sign flips after CompareField, so a descending field also puts NULL after the values.
    if (c != 0) return key.descending ? -c : c;
  }
  return 0;
}

int TKeyComparator::CompareField(const KeyField& key, const char* a, const char* b, int partialChars) const {
  if (key.fieldNo == kIdFieldNo) return Order(Load<uint32_t>(a + idOffset_), Load<uint32_t>(b + idOffset_));
  bool nullA = IsNull(a, key.fieldNo);
  bool nullB = IsNull(b, key.fieldNo);
  // Two NULLs are equal, and a NULL comes before any value.
  if (nullA || nullB) return nullA == nullB ? 0 : (nullA ? -1 : 1);
  const char* pa = a + key.offset;
  const char* pb = b + key.offset;
  switch (key.type) {
    case ftString:
      return TStringCollation::Instance().Compare(pa, pb, key.size, key.ignoreCase, partialChars);
    case ftWideString:
      // key.size counts bytes; wide text has two bytes per unit.
      return TStringCollation::Instance().CompareWide(pa, pb, key.size / 2, key.ignoreCase, partialChars);
    case ftSmallint: return Order(Load<int16_t>(pa), Load<int16_t>(pb));
    case ftWord: return Order(Load<uint16_t>(pa), Load<uint16_t>(pb));
    case ftInteger: return Order(Load<int32_t>(pa), Load<int32_t>(pb));
    case ftLargeint: case ftBCD: return Order(Load<int64_t>(pa), Load<int64_t>(pb));
    case ftBoolean: return Order(pa[0] != 0, pb[0] != 0);
    case ftFloat: case ftCurrency: return Order(Load<double>(pa), Load<double>(pb));
    case ftDate: return Order(std::max(Load<int32_t>(pa), 1), std::max(Load<int32_t>(pb), 1));
    case ftTime: return Order(Load<int32_t>(pa), Load<int32_t>(pb));
    case ftDateTime: return CompareDateTime(Load<double>(pa), Load<double>(pb));
    // Types not listed compare equal, which leaves the decision to the later key fields.
    default: return 0;
  }
}

}  // namespace ombrel::engine
