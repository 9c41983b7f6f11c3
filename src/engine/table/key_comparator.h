#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/table/index_header.h"
#include "engine/table/table_format.h"

namespace ombrel::engine {

// Orders two records under one index: the first key field that differs
// decides; the id compares unsigned and always ascending; NULL sorts before
// any value ascending (so after it descending); texts use the engine's
// collation; a descending field reverses its result.
class TKeyComparator {
 public:
  TKeyComparator(const IndexHeaderType& index, const std::vector<TFieldHeader>& fields, const TRecordLayout& layout);

  // Negative when a sorts before b. With partialChars >= 0, text fields
  // compare only their first partialChars characters (partial key search).
  int Compare(const char* a, const char* b, int partialChars = -1) const;
  // Whether every key field holds the same value in both records.
  bool SameKey(const char* a, const char* b) const { return Compare(a, b) == 0; }

 private:
  struct KeyField {
    int32_t fieldNo;
    int type;
    int32_t offset;
    int32_t size;
    bool descending;
    bool ignoreCase;
  };
  int CompareField(const KeyField& key, const char* a, const char* b, int partialChars) const;
  bool IsNull(const char* record, int32_t fieldNo) const;

  std::vector<KeyField> keys_;
  int32_t idOffset_;
  int32_t nullMapOffset_;
};

}  // namespace ombrel::engine
