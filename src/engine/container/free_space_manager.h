#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "engine/container/page_file_manager.h"

namespace ombrel::engine {

// Finds and releases pages of a container with three bit maps, counted from
// page 1 (relative page k is page k + 1; extent x is relative pages
// x*E .. x*E + E - 1):
//   PFS  bit k set: relative page k is free. PFS page j sits at 1 + j*p*E.
//   GAM  bit x set: extent x is entirely free. GAM page j sits at 2 + j*g*E.
//   SGAM bit x set: extent x is mixed and still has free pages (page after its GAM page).
// Every change is written to the map pages at once.
class TFreeSpaceManager {
 public:
  // Loads the maps. Raises "TFreeSpaceManager.Create - PFSPageCount *
  // FPageSize < FExtentCount!" (and the GAM variant) and the LoadPFS /
  // LoadGAM texts when a map page cannot be read.
  explicit TFreeSpaceManager(TPageFileManager& pages);
  TFreeSpaceManager(const TFreeSpaceManager&) = delete;
  TFreeSpaceManager& operator=(const TFreeSpaceManager&) = delete;

  // Takes count pages, first from the extent of nearPage, then from free
  // (or, unless wholeExtents, mixed) extents, then from new extents. False
  // when the stream cannot grow (nothing changed); raises on map write errors.
  bool GetPages(int count, int32_t nearPage, std::vector<int32_t>& result, bool wholeExtents);
  // Marks the pages free; cuts the stream when its last used page is freed.
  void FreePages(std::vector<int32_t> pages);

  // Read access for checks.
  int64_t ExtentCount() const { return extentCount_; }
  bool PageFree(int64_t relative) const { return Bit(pfs_, relative); }
  bool ExtentFree(int64_t x) const { return Bit(gam_, x); }
  bool ExtentMixed(int64_t x) const { return Bit(sgam_, x); }
  bool IsSystemPage(int32_t pageNo) const;
  const std::vector<int32_t>& PFSPageMap() const { return pfsPageMap_; }
  const std::vector<int32_t>& GAMPageMap() const { return gamPageMap_; }
  int64_t FreeExtentCount() const { return freeExtents_; }
  int64_t MixedExtentCount() const { return mixedExtents_; }
  int ExtentPages() const { return extentPages_; }

 private:
  struct State;
  static bool Bit(const std::vector<uint8_t>& map, int64_t bit) {
    return (map[static_cast<size_t>(bit >> 3)] >> (bit & 7)) & 1;
  }
  static void SetBit(std::vector<uint8_t>& map, int64_t bit, bool on);
  void LoadPFS();
  void LoadGAM();
  void CountExtents();
  void TakeFromExtent(int64_t x, int wanted, std::vector<int32_t>& result, bool wholeExtents);
  int AddExtents(int pagesWanted, bool wholeExtents);
  bool ExtentAllFree(int64_t x) const;
  void SavePFS();
  void SaveGAM();
  State Snapshot() const;
  void Restore(const State& state);

  TPageFileManager& pages_;
  int dataSize_;
  int extentPages_;           // E
  int pfsBytes_;              // bytes used in a PFS page
  int64_t pfsExtents_;        // p: extents per PFS page
  int gamBytes_;              // bytes used in a GAM/SGAM page
  int64_t gamExtents_;        // g: extents per GAM page
  int64_t extentCount_ = 0;
  int64_t freeExtents_ = 0;
  int64_t mixedExtents_ = 0;
  std::vector<uint8_t> pfs_, gam_, sgam_;
  std::vector<int32_t> pfsPageMap_, gamPageMap_;
  std::set<size_t> dirtyPFS_, dirtyGAM_;  // map page indexes to write
};

}  // namespace ombrel::engine
