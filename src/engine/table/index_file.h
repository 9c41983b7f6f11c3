#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/table/index_header.h"
#include "engine/table/table_format.h"

namespace ombrel::engine {

// What a ".idx" image held, as far as it could be read.
struct TIndexFileContent {
  bool headersRead = false;             // every index header was read and checked
  uint32_t changeCounter = 0;
  std::vector<IndexHeaderType> headers;  // those read before a failure, too
  bool listsRead = false;                // every list was present and a permutation
  std::vector<std::vector<int32_t>> lists;
};

// Codec of the ".idx" file of a table.
class TIndexFile {
 public:
  // The image of the saved (non-temporary) indexes; lists only when the
  // table has records. REQUIRES: lists[i] belongs to headers[i].
  static std::vector<char> Encode(uint32_t changeCounter, double tableVersion,
                                  const std::vector<const IndexHeaderType*>& headers,
                                  const std::vector<const std::vector<int32_t>*>& lists, int32_t recordCount);

  // Reads an image. Never throws: what cannot be read is reported as not read.
  // Lists are read only when wantLists (the change counters matched).
  static TIndexFileContent Decode(const std::vector<char>& image, double tableVersion,
                                  const std::vector<TFieldHeader>& fields, int32_t recordCount, bool wantLists,
                                  uint32_t tableChangeCounter);
};

}  // namespace ombrel::engine
