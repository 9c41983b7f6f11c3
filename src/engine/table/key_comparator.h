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

  // An order-preserving number made from the first key field when it is an
  // integer-like field (id, ftSmallint, ftInteger, ftWord, ftBoolean, ftDate,
  // ftTime; NULL included): Prefix(a) < Prefix(b) implies a sorts before b.
  // Other first fields give 0 for every record.
  uint64_t Prefix(const char* record) const;
  // Equal prefixes mean equal keys (the key is one integer-like field).
  bool PrefixDecides() const { return prefixDecides_; }
  // Compares a list entry with a key record and its prefix.
  int CompareEntry(uint64_t entryPrefix, const char* entryRecord, const char* key, uint64_t keyPrefix,
                   int partialChars = -1) const {
    if (entryPrefix != keyPrefix) return entryPrefix < keyPrefix ? -1 : 1;
    if (prefixDecides_) return 0;
    return Compare(entryRecord, key, partialChars);
  }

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
  bool prefixUsable_ = false;
  bool prefixDecides_ = false;
  int32_t idOffset_;
  int32_t nullMapOffset_;
};

}  // namespace ombrel::engine
