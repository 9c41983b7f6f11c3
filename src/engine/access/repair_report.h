#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ombrel::engine {

// What a table repair did with the records of one table.
struct TTableRepairCount {
  std::string tableName;
  int found = 0;                   // records of the damaged table (record slots when rebuilt from its layout)
  int kept = 0;                    // records in the repaired table
  bool rebuiltFromLayout = false;  // its header could not be read: rebuilt from the application's layout
  bool created = false;            // it was missing: created empty from the application's layout
  bool unreadable = false;         // it could not be opened and no layout was given: left as it was
  int Lost() const { return found - kept; }
};

// What a database repair did (TVelaDatabase::LastRepair).
struct TRepairReport {
  bool started = false;      // false: nothing was changed (the log says why)
  bool containerUnreadable = false;  // not even the container header reads: the repair raised
  std::string damagedCopy;   // the byte copy of the damaged file, empty when none is kept
  int64_t spaceNeeded = 0;   // bytes the copy and the rebuild need
  int64_t spaceFree = -1;    // bytes free beside the file (-1: unknown)
  int damagedPages = 0;      // file pages the container rebuild kept as stored or zero-filled
  int lostEntries = 0;       // directory entries the container rebuild could not read
  std::vector<TTableRepairCount> tables;

  // Every record and page came through and no table had to be made anew.
  bool LostNothing() const {
    if (damagedPages > 0 || lostEntries > 0) return false;
    for (const TTableRepairCount& table : tables)
      if (table.Lost() > 0 || table.rebuiltFromLayout || table.created || table.unreadable) return false;
    return true;
  }
};

}  // namespace ombrel::engine
