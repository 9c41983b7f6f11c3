#pragma once

#include <vector>

#include "engine/table/table_format.h"

namespace ombrel::engine {

// Whether a stored record image read from a damaged table can be a record
// the engine wrote. It is not when:
//   - its data and id are all zero (a page that was lost and zero-filled);
//   - a NULL bit is set beyond the last field;
//   - the trailer after the NULL map is not zero (plain tables only);
//   - a field that is not NULL holds what no write makes: a text slot
//     without its terminating zero, a date, time or date-time out of the
//     range the cursor reads, a float that is not a number.
// The image is plain (deciphered for an enciphered table).
class TStoredRecordCheck {
 public:
  static bool MakesSense(const std::vector<TFieldHeader>& fields, const TRecordLayout& layout, const char* image,
                         bool encrypted);
};

}  // namespace ombrel::engine
