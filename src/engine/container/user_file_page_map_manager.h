#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/container/free_space_manager.h"
#include "engine/container/page_file_manager.h"

namespace ombrel::engine {

// Keeps each named file's list of pages: its map pages (type 5, chained,
// (page size - 32) div 4 page numbers each) and its data pages in file
// order. Up to 100 files' maps stay cached, keyed by their first map page.
class TUserFilePageMapManager {
 public:
  struct Maps {
    std::vector<int32_t> mapPages;
    std::vector<int32_t> dataPages;
  };

  TUserFilePageMapManager(TPageFileManager& pages, TFreeSpaceManager& space) : pages_(pages), space_(space) {}
  TUserFilePageMapManager(const TUserFilePageMapManager&) = delete;
  TUserFilePageMapManager& operator=(const TUserFilePageMapManager&) = delete;

  // The pages of a file with a map. Raises the GetMaps texts on an entry
  // without map, an unreadable map page or a broken chain.
  const Maps& GetMaps(const FileRec& item);
  // Adds count data pages (and map pages as needed), zero-filled when asked.
  // Updates item.firstMapPageNo. False when no page can be had.
  bool AppendPages(FileRec& item, int64_t count, bool zeroFill);
  // Frees the last count data pages and the map pages no longer needed.
  void DeletePagesFromEOF(FileRec& item, int64_t count);
  // Gives the file exactly the data pages of size bytes.
  bool SetSize(FileRec& item, int64_t size, bool zeroFill);
  // Data pages covering [position, position + length), after growing the
  // file to position + length when grow is set and it is larger. The first
  // returned page is data page position div D.
  bool GetPages(FileRec& item, bool grow, int64_t position, int64_t length, std::vector<int32_t>& result);
  // Data pages currently owned (0 without map).
  int64_t DataPageCount(const FileRec& item);
  void Forget(int32_t firstMapPageNo) { cache_.erase(firstMapPageNo); }
  void Clear() { cache_.clear(); }

 private:
  int PerMap() const { return pages_.DataSize() / 4; }
  void WriteMapPage(const Maps& maps, size_t j);

  TPageFileManager& pages_;
  TFreeSpaceManager& space_;
  std::map<int32_t, Maps> cache_;
};

}  // namespace ombrel::engine
