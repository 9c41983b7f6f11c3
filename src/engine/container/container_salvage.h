#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/container/page_file_manager.h"

namespace ombrel::engine {

// Reads what is left of a container for its rebuild, without the free-space
// maps and without trusting a page whose checksum fails:
//   - the directory: every entry of a directory page that reads, or whose
//     stored bytes still hold an entry that makes sense (a name, flags 0 or
//     1, a size and first map page within the container); the entries of a
//     lost directory page, and of the pages chained after it, are lost, but
//     the files they named are found again by their map pages and put in
//     the folder "\lost+found" (AddLostFiles);
//   - each file's data pages in file order, from its map pages: numbers of a
//     map page kept as stored count only when they name a user data page
//     that no intact map claims; the pages of a lost map page are found
//     again when that is unambiguous (AdoptOrphanPages); 0 marks a data page
//     no readable map names.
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
  // The data pages of entry i of Entries(), ceil(size / D) of them unless
  // the stream holds fewer pages (or the size is damaged): then as many as
  // the stream holds pages.
  const std::vector<int32_t>& DataPages(size_t i) const { return dataPages_[i]; }
  // The size of entry i that what is left can fill: its size, cut before
  // the data pages at its end that no readable map names.
  int64_t SalvagedSize(size_t i) const;
  // Data pages found again for a file whose map page was lost.
  int AdoptedPages() const { return adoptedPages_; }
  // Files of lost directory entries put in "\lost+found".
  int LostFiles() const { return lostFiles_; }

 private:
  struct TMapSlot {
    int32_t pageNo;
    bool fromStoredMap;  // read from a map page whose checksum failed
  };

  void ReadDirectory();
  void AddLostFiles();
  bool EntryMakesSense(const FileRec& item) const;
  void ResolvePaths(const std::vector<FileRec>& slots, const std::vector<bool>& whole);
  std::vector<TMapSlot> ReadMap(const FileRec& item);
  void ReadMaps();
  void AdoptOrphanPages(const std::set<int32_t>& claimed);
  // Pages the stream holds (a cut file holds fewer than its header counts).
  int64_t PagesInStream() const;

  TPageFileManager& pages_;
  std::vector<TEntry> entries_;
  std::vector<std::vector<int32_t>> dataPages_;
  std::vector<int32_t> structurePages_;  // directory and map pages met, sorted at the end
  int lostEntries_ = 0;
  int damagedStructurePages_ = 0;
  int adoptedPages_ = 0;
  int lostFiles_ = 0;
  std::set<int32_t> namedMaps_;  // first map pages of the entries read
};

}  // namespace ombrel::engine
