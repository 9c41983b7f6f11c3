#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/table/index_header.h"
#include "engine/table/index_list.h"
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
  // An order-preserving number made from the first key field when it is an
  // integer-like field (id, ftSmallint, ftInteger, ftWord, ftBoolean, ftDate,
  // ftTime; NULL included): Prefix(a) < Prefix(b) implies a sorts before b.
  // Other first fields give 0 for every record.
  uint64_t Prefix(const char* record) const;
  // Equal prefixes mean equal keys (the key is one integer-like field).
  bool PrefixDecides() const { return prefixDecides_; }
  // A summary of the text key field that follows the integer-like first
  // field (or of a text first field): 0 when unknown; two different non-zero
  // hints of records with the same prefix order them as Compare would.
  uint32_t Hint(const char* record) const;
  // Whether Prefix or Hint look at the record (otherwise both are 0).
  bool SummariesReadRecords() const { return prefixUsable_ || hintKey_ >= 0; }
  // Compares a list entry with a key record, using their prefixes and hints
  // first and reading the entry's record only when they do not decide.
  template <typename RecordOf>
  int CompareEntry(const TIndexEntry& entry, RecordOf recordOf, const char* key, uint64_t keyPrefix,
                   uint32_t keyHint, int partialChars = -1) const {
    if (entry.prefix != keyPrefix) return entry.prefix < keyPrefix ? -1 : 1;
    if (prefixDecides_) return 0;
    if (partialChars < 0 && entry.hint != 0 && keyHint != 0 && entry.hint != keyHint)
      return entry.hint < keyHint ? -1 : 1;
    return Compare(recordOf(entry.recordNo), key, partialChars);
  }
  // The same between two entries.
  template <typename RecordOf>
  int CompareEntries(const TIndexEntry& a, const TIndexEntry& b, RecordOf recordOf) const {
    if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
    if (prefixDecides_) return 0;
    if (a.hint != 0 && b.hint != 0 && a.hint != b.hint) return a.hint < b.hint ? -1 : 1;
    const char* ra = recordOf(a.recordNo);
    return Compare(ra, recordOf(b.recordNo));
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
  int hintKey_ = -1;  // the key field the hint sums up, -1 none
  int32_t idOffset_;
  int32_t nullMapOffset_;
};

}  // namespace ombrel::engine
