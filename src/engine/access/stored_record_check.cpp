/*
 * Judges whether a plain record image could have been written by the engine. MakesSense first runs
 * cheap whole-image tests, then checks each non-NULL field at its layout offset through
 * ValueMakesSense.
 */
#include "engine/access/stored_record_check.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/access/date_codec.h"
#include "engine/table/byte_io.h"

namespace ombrel::engine {
namespace {

// The farthest day the cursor reads (DateCodec refuses beyond it).
constexpr double kLastDayNumber = DateCodec::kDateDelta + 3000000.0;

bool AllZero(const char* bytes, size_t count) {
  return std::all_of(bytes, bytes + count, [](char c) { return c == 0; });
}

bool ValueMakesSense(const TFieldHeader& field, const char* slot) {
  switch (field.type) {
    case ftString:
      // A text slot must contain a zero byte within its declared size.
      return std::memchr(slot, 0, static_cast<size_t>(field.size)) != nullptr;
    case ftWideString:
      // Looks for a zero pair at an even offset, which is a UTF-16 terminator.
      for (int32_t at = 0; at + 1 < field.size; at += 2)
        if (slot[at] == 0 && slot[at + 1] == 0) return true;
      return false;
    case ftDate:
      // Only the upper bound is checked for dates.
      return table_bytes::GetInt32(slot) <= kLastDayNumber;
    case ftTime: {
      const int32_t ms = table_bytes::GetInt32(slot);
      return ms >= 0 && ms < DateCodec::kMSecsPerDay;
    }
    case ftDateTime: {
      const double ms = table_bytes::GetDouble(slot);
      // Dividing by the length of a day and comparing against the last day plus one accepts the
      // whole of the last day.
      return std::isfinite(ms) && ms >= 0 && ms / DateCodec::kMSecsPerDay < kLastDayNumber + 1;
    }
    case ftFloat:
    case ftCurrency:
      return !std::isnan(table_bytes::GetDouble(slot));
    default:
      return true;
  }
}

}  // namespace

bool TStoredRecordCheck::MakesSense(const std::vector<TFieldHeader>& fields, const TRecordLayout& layout,
                                    const char* image, bool encrypted) {
  // Covers dataSize plus 4 bytes, that is, the data and the id.
  if (AllZero(image, static_cast<size_t>(layout.dataSize) + 4)) return false;
  const auto n = static_cast<int32_t>(fields.size());
  const char* nullMap = image + layout.nullMapOffset;
  // Bits from n to the end of the map are padding: with 10 fields and a 2-byte map, bits 10 to 15
  // must all be clear.
  for (int32_t bit = n; bit < layout.nullMapSize * 8; ++bit)
    if ((nullMap[bit / 8] >> (bit % 8)) & 1) return false;
  // The trailer check is skipped for enciphered tables.
  if (!encrypted &&
      !AllZero(image + layout.crcOffset, static_cast<size_t>(layout.recordSize - layout.crcOffset)))
    return false;
  for (int32_t i = 0; i < n; ++i) {
    if ((nullMap[i / 8] >> (i % 8)) & 1) continue;
    if (!ValueMakesSense(fields[static_cast<size_t>(i)], image + layout.fieldOffsets[static_cast<size_t>(i)]))
      return false;
  }
  return true;
}

}  // namespace ombrel::engine
