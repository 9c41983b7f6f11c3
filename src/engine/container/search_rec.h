#pragma once

#include <cstdint>
#include <string>

namespace ombrel::engine {

// One result of FindFirst / FindNext, as the platform's search record.
struct TSearchRec {
  int32_t time = 0;            // DOS date and time of the local modified time
  int64_t size = 0;
  uint32_t attr = 0;
  std::string name;
  uint64_t creationTime = 0;   // FILETIME (UTC)
  uint64_t lastAccessTime = 0;
  uint64_t lastWriteTime = 0;
  int findHandle = -1;         // search slot, -1 when none
  size_t next = 0;             // next result of the search
};

}  // namespace ombrel::engine
