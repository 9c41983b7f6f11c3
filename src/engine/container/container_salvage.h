#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/container/page_file_manager.h"

namespace ombrel::engine {

// Reads what is left of a container for its rebuild, without the free-space
// maps and without trusting a page whose checksum fails:
//   - the directory: every entry of a directory page that reads, or whose
//     stored bytes still hold an entry that makes sense (a name, flags 0 or
//     1, a size and first map page within the container); the entries of a
//     lost directory page, and of the pages chained after it, are lost;
//   - each file's data pages in file order, from its map pages: numbers of a
//     map page kept as stored count only when they name a user data page
//     that no intact map claims; 0 marks a data page no readable map names.
// A healthy container gives exactly its directory and page maps.
//
// REQUIRES: pages is open with a sound header and unlocked.
class TContainerSalvage {
 public:
  struct TEntry {
    int index = 0;     // slot in the directory
    FileRec item;
    std::string path;  // "\folder\name"; a file whose folder was lost lies in the root
  };

  explicit TContainerSalvage(TPageFileManager& pages);
  TContainerSalvage(const TContainerSalvage&) = delete;
  TContainerSalvage& operator=(const TContainerSalvage&) = delete;

  // The live (not deleted) entries in directory order.
  const std::vector<TEntry>& Entries() const { return entries_; }
  // Entries that were lost with their directory page or made no sense.
  int LostEntries() const { return lostEntries_; }
  // Directory or map pages whose checksum failed.
  int DamagedStructurePages() const { return damagedStructurePages_; }
  // The data pages of entry i of Entries(), ceil(size / D) of them.
  const std::vector<int32_t>& DataPages(size_t i) const { return dataPages_[i]; }

 private:
  struct TMapSlot {
    int32_t pageNo;
    bool fromStoredMap;  // read from a map page whose checksum failed
  };

  void ReadDirectory();
  bool EntryMakesSense(const FileRec& item) const;
  void ResolvePaths(const std::vector<FileRec>& slots, const std::vector<bool>& whole);
  std::vector<TMapSlot> ReadMap(const FileRec& item);
  void ReadMaps();

  TPageFileManager& pages_;
  std::vector<TEntry> entries_;
  std::vector<std::vector<int32_t>> dataPages_;
  std::vector<int32_t> structurePages_;  // directory and map pages met, sorted at the end
  int lostEntries_ = 0;
  int damagedStructurePages_ = 0;
};

}  // namespace ombrel::engine
