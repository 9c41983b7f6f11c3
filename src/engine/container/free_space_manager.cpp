/*
 * Keeps the free state of a container's pages in three bit maps held wholly in memory: PFS per
 * page, GAM per entirely free extent and SGAM per mixed extent with room left. The constructor
 * derives the map geometry from the header, loads every map page and counts free and mixed
 * extents. GetPages takes pages from a near extent, then from marked extents, then from appended
 * extents; FreePages returns pages and may shorten the stream. Both collect changed map page
 * indexes in the dirty sets and write them through SaveGAM and SavePFS, and GetPages undoes its
 * in-memory changes through Snapshot and Restore when growth fails.
 */
#include "engine/container/free_space_manager.h"

#include <algorithm>

#include "engine/container/engine_error.h"

namespace ombrel::engine {

struct TFreeSpaceManager::State {
  int64_t extentCount, freeExtents, mixedExtents;
  std::vector<uint8_t> pfs, gam, sgam;
  std::vector<int32_t> pfsPageMap, gamPageMap;
  int32_t pfsCount, gamCount;
};

TFreeSpaceManager::TFreeSpaceManager(TPageFileManager& pages) : pages_(pages) {
  const TVSFSHeader& h = pages_.Header();
  dataSize_ = h.pageSize - kPageHeaderSize;
  extentPages_ = h.extentPageCount;
  const int bits = 8 * dataSize_;
  // Bits are rounded down to whole extents so a PFS page never splits one; e.g. a data size of
  // 4064 bytes with E = 8 gives 32512 bits, pfsBytes_ = 4064 and p = 4064.
  pfsBytes_ = (bits - bits % extentPages_) / 8;
  pfsExtents_ = int64_t(pfsBytes_) * 8 / extentPages_;
  // Rounding down to a multiple of p makes g a multiple of p, so every GAM range starts where a
  // PFS range does; the example gives g = 32512.
  gamBytes_ = static_cast<int>((bits - bits % pfsExtents_) / 8);
  gamExtents_ = int64_t(gamBytes_) * 8;
  // Page 0 holds the container header, and a trailing partial extent is not counted: 20 pages with
  // E = 8 give 2 extents.
  extentCount_ = (int64_t(h.pageCount) - 1) / extentPages_;
  if (int64_t(h.pfsPageCount) * pfsExtents_ < extentCount_)
    throw EngineError("TFreeSpaceManager.Create - PFSPageCount * FPageSize < FExtentCount!");
  if (int64_t(h.gamPageCount) * gamExtents_ < extentCount_)
    throw EngineError("TFreeSpaceManager.Create - GAMPageCount * FPageSize < FExtentCount!");
  // Every map page covers at least one existing extent.
  if (int64_t(h.pfsPageCount) > (extentCount_ + pfsExtents_ - 1) / pfsExtents_ ||
      int64_t(h.gamPageCount) > (extentCount_ + gamExtents_ - 1) / gamExtents_)
    throw EngineError("TVSingleFileSystem.LoadHeader - Invalid VSFS file, header is corrupted.");
  LoadPFS();
  LoadGAM();
  CountExtents();
}

void TFreeSpaceManager::SetBit(std::vector<uint8_t>& map, int64_t bit, bool on) {
  uint8_t& byte = map[static_cast<size_t>(bit >> 3)];
  const uint8_t mask = static_cast<uint8_t>(1u << (bit & 7));
  byte = on ? (byte | mask) : (byte & ~mask);
}

bool TFreeSpaceManager::IsSystemPage(int32_t pageNo) const {
  // PFS page numbers are appended in rising order, which keeps the binary search valid; each GAM
  // page counts together with the SGAM page after it.
  if (std::binary_search(pfsPageMap_.begin(), pfsPageMap_.end(), pageNo)) return true;
  for (int32_t gam : gamPageMap_)
    if (pageNo == gam || pageNo == gam + 1) return true;
  return false;
}

void TFreeSpaceManager::LoadPFS() {
  std::vector<uint8_t> page(static_cast<size_t>(pfsBytes_));
  for (int32_t j = 0; j < pages_.Header().pfsPageCount; ++j) {
    int64_t pageNo = 1 + int64_t(j) * pfsExtents_ * extentPages_;
    if (pageNo >= pages_.Header().pageCount || !pages_.ReadPage(int32_t(pageNo), page.data(), pfsBytes_, {}))
      throw EngineError("TFreeSpaceManager.LoadPFS - can not load page, pageNo = " + std::to_string(pageNo));
    pfs_.insert(pfs_.end(), page.begin(), page.end());
    pfsPageMap_.push_back(int32_t(pageNo));
  }
}

void TFreeSpaceManager::LoadGAM() {
  std::vector<uint8_t> page(static_cast<size_t>(gamBytes_));
  for (int32_t j = 0; j < pages_.Header().gamPageCount; ++j) {
    // As g is a multiple of p, GAM page j lands right after the PFS page on the first page of
    // extent j*g, and SGAM follows it.
    int64_t pageNo = 2 + int64_t(j) * gamExtents_ * extentPages_;
    if (pageNo >= pages_.Header().pageCount || !pages_.ReadPage(int32_t(pageNo), page.data(), gamBytes_, {}))
      throw EngineError("TFreeSpaceManager.LoadGAM - can not load page, pageNo = " + std::to_string(pageNo));
    gam_.insert(gam_.end(), page.begin(), page.end());
    if (pageNo + 1 >= pages_.Header().pageCount || !pages_.ReadPage(int32_t(pageNo + 1), page.data(), gamBytes_, {}))
      throw EngineError("TFreeSpaceManager.LoadGAM - can not load SGAM page, pageNo = " + std::to_string(pageNo + 1));
    sgam_.insert(sgam_.end(), page.begin(), page.end());
    gamPageMap_.push_back(int32_t(pageNo));
  }
}

void TFreeSpaceManager::CountExtents() {
  freeExtents_ = mixedExtents_ = 0;
  for (int64_t x = 0; x < extentCount_; ++x) {
    if (Bit(gam_, x)) ++freeExtents_;
    if (Bit(sgam_, x)) ++mixedExtents_;
  }
}

bool TFreeSpaceManager::ExtentAllFree(int64_t x) const {
  for (int i = 0; i < extentPages_; ++i)
    if (!Bit(pfs_, x * extentPages_ + i)) return false;
  return true;
}

// Takes free pages of extent x in ascending order until result holds wanted entries, counting
// entries added by earlier calls.
void TFreeSpaceManager::TakeFromExtent(int64_t x, int wanted, std::vector<int32_t>& result, bool wholeExtents) {
  for (int i = 0; i < extentPages_ && int(result.size()) < wanted; ++i) {
    int64_t relative = x * extentPages_ + i;
    if (!Bit(pfs_, relative)) continue;
    // The first page taken from a free extent ends its free state; with wholeExtents it is not
    // marked mixed either, so its remaining free pages are reached later only through nearPage,
    // until all its pages are freed again.
    if (Bit(gam_, x)) {  // the extent's first page is taken
      --freeExtents_;
      SetBit(gam_, x, false);
      if (!wholeExtents) {
        SetBit(sgam_, x, true);
        ++mixedExtents_;
      }
      dirtyGAM_.insert(static_cast<size_t>(x / gamExtents_));
    }
    SetBit(pfs_, relative, false);
    dirtyPFS_.insert(static_cast<size_t>(x / pfsExtents_));
    result.push_back(static_cast<int32_t>(relative + 1));
  }
  bool full = true;
  for (int i = 0; i < extentPages_ && full; ++i) full = !Bit(pfs_, x * extentPages_ + i);
  if (full && Bit(sgam_, x)) {
    SetBit(sgam_, x, false);
    --mixedExtents_;
    dirtyGAM_.insert(static_cast<size_t>(x / gamExtents_));
  }
}

// Appends extents until the pages gained reach pagesWanted, placing new map pages where their
// ranges begin; the file is not grown here, the caller adds added * E pages. Returns 0 when the
// INT32_MAX page limit stops it at once.
int TFreeSpaceManager::AddExtents(int pagesWanted, bool wholeExtents) {
  TVSFSHeader& h = pages_.Header();
  const int64_t e = extentPages_;
  int added = 0;
  int64_t gained = 0;
  while (gained < pagesWanted) {
    const int64_t x = extentCount_;
    if ((x + 1) * e + 1 > INT32_MAX) break;
    int64_t system = 0;
    // Extent x opens a new PFS range: its first page holds the new PFS page, and the appended
    // bytes start all free.
    if (x == pfsExtents_ * int64_t(pfsPageMap_.size())) {
      pfs_.insert(pfs_.end(), static_cast<size_t>(pfsBytes_), 0xFF);
      int64_t pageNo = pfsPageMap_.empty() ? 1 : pfsPageMap_.back() + pfsExtents_ * e;
      pfsPageMap_.push_back(static_cast<int32_t>(pageNo));
      SetBit(pfs_, x * e, false);
      dirtyPFS_.insert(pfsPageMap_.size() - 1);
      system = 1;
      // Checked only on PFS boundaries, which suffices as g is a multiple of p; GAM and SGAM take
      // the extent's second and third pages.
      if (x == gamExtents_ * int64_t(gamPageMap_.size())) {
        gam_.insert(gam_.end(), static_cast<size_t>(gamBytes_), 0xFF);
        sgam_.insert(sgam_.end(), static_cast<size_t>(gamBytes_), 0x00);
        int64_t gamNo = gamPageMap_.empty() ? 2 : gamPageMap_.back() + gamExtents_ * e;
        gamPageMap_.push_back(static_cast<int32_t>(gamNo));
        SetBit(pfs_, x * e + 1, false);
        SetBit(pfs_, x * e + 2, false);
        dirtyGAM_.insert(gamPageMap_.size() - 1);
        system = 3;
      }
    }
    // The extent is counted as free, relying on its GAM bit being set; the 0xFF fill of new GAM
    // bytes sets it.
    if (system == 0) {
      ++extentCount_;
      ++added;
      ++freeExtents_;
      gained += e;
      continue;
    }
    // touched is the number of extents the system pages fill, rounded up: with 3 system pages, E =
    // 8 gives 1 and E = 1 gives 3.
    const int64_t touched = (system + e - 1) / e;
    for (int64_t y = x; y < x + touched; ++y) {
      SetBit(gam_, y, false);
      SetBit(sgam_, y, false);
      dirtyGAM_.insert(static_cast<size_t>(y / gamExtents_));
    }
    extentCount_ += touched;
    added += static_cast<int>(touched);
    // rest is the free pages left in the last touched extent, e.g. 8 - 3 = 5; that extent becomes
    // mixed and counts toward the goal only when partial extents are allowed.
    const int64_t rest = touched * e - system;
    if (rest > 0) {
      SetBit(sgam_, x + touched - 1, true);
      ++mixedExtents_;
      if (!wholeExtents) gained += rest;
    }
  }
  h.pfsPageCount = static_cast<int32_t>(pfsPageMap_.size());
  h.gamPageCount = static_cast<int32_t>(gamPageMap_.size());
  return added;
}

TFreeSpaceManager::State TFreeSpaceManager::Snapshot() const {
  return State{extentCount_, freeExtents_,  mixedExtents_, pfs_, gam_, sgam_, pfsPageMap_, gamPageMap_,
               pages_.Header().pfsPageCount, pages_.Header().gamPageCount};
}

void TFreeSpaceManager::Restore(const State& s) {
  extentCount_ = s.extentCount;
  freeExtents_ = s.freeExtents;
  mixedExtents_ = s.mixedExtents;
  pfs_ = s.pfs;
  gam_ = s.gam;
  sgam_ = s.sgam;
  pfsPageMap_ = s.pfsPageMap;
  gamPageMap_ = s.gamPageMap;
  pages_.Header().pfsPageCount = s.pfsCount;
  pages_.Header().gamPageCount = s.gamCount;
  dirtyPFS_.clear();
  dirtyGAM_.clear();
}

bool TFreeSpaceManager::GetPages(int count, int32_t nearPage, std::vector<int32_t>& result, bool wholeExtents) {
  result.clear();
  // A non-positive count succeeds with an empty result; a read-only store refuses before anything
  // changes.
  if (count <= 0) return true;
  if (pages_.ReadOnly()) return false;
  State saved = Snapshot();
  // E.g. nearPage 17 with E = 8 prefers extent 2, which is tried even when it is marked neither
  // free nor mixed; nearPage below 1 prefers none.
  const int64_t nearExtent = nearPage >= 1 ? (int64_t(nearPage) - 1) / extentPages_ : -1;
  if (nearExtent >= 0 && nearExtent < extentCount_) TakeFromExtent(nearExtent, count, result, wholeExtents);
  bool candidates = wholeExtents ? freeExtents_ > 0 : freeExtents_ + mixedExtents_ > 0;
  for (int64_t x = 0; candidates && x < extentCount_ && int(result.size()) < count; ++x)
    if (Bit(gam_, x) || (!wholeExtents && Bit(sgam_, x))) TakeFromExtent(x, count, result, wholeExtents);
  if (int(result.size()) < count) {
    const int64_t firstNew = extentCount_;
    int added = AddExtents(count - int(result.size()), wholeExtents);
    // Zero extents means the page number limit was reached; the maps are rolled back before
    // raising.
    if (added == 0) {
      Restore(saved);
      throw EngineError("TFreeSpaceManager.GetPages - AddExtents does not append any extents.");
    }
    // If the file cannot grow by whole extents, maps and header counts return to the snapshot and
    // the call reports false.
    if (!pages_.AddPages(added * extentPages_)) {
      Restore(saved);
      result.clear();
      return false;
    }
    for (int64_t x = firstNew; x < extentCount_ && int(result.size()) < count; ++x)
      if (Bit(gam_, x) || (!wholeExtents && Bit(sgam_, x))) TakeFromExtent(x, count, result, wholeExtents);
    if (int(result.size()) < count) throw EngineError("TFreeSpaceManager.GetPages - AddExtents appends too small pages.");
  }
  // Page 0 is the header, so the stream must reach the end of the highest page: page 41 with page
  // size 4096 needs 172032 bytes.
  const int64_t highest = *std::max_element(result.begin(), result.end());
  const int64_t needed = (highest + 1) * pages_.PageSize();
  if (pages_.StreamSize() < needed && !pages_.SetStreamSize(needed)) {
    Restore(saved);
    result.clear();
    return false;
  }
  SaveGAM();
  SavePFS();
  return true;
}

void TFreeSpaceManager::FreePages(std::vector<int32_t> list) {
  if (pages_.ReadOnly() || list.empty()) return;
  const int64_t totalPages = extentCount_ * extentPages_;
  int64_t lastUsed = -1;  // relative
  // lastUsed is the highest relative page in use before this call, map pages included, or -1 when
  // none is.
  for (int64_t k = totalPages - 1; k >= 0; --k)
    if (!Bit(pfs_, k)) {
      lastUsed = k;
      break;
    }
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
  std::set<int64_t> extents;
  bool lastUsedFreed = false;
  for (int32_t pageNo : list) {
    int64_t relative = int64_t(pageNo) - 1;
    // Page 0, numbers past the page count or past the last whole extent, and map pages are skipped
    // silently.
    if (pageNo < 1 || pageNo >= pages_.Header().pageCount || relative >= totalPages || IsSystemPage(pageNo)) continue;
    SetBit(pfs_, relative, true);
    extents.insert(relative / extentPages_);
    dirtyPFS_.insert(static_cast<size_t>(relative / extentPages_ / pfsExtents_));
    if (relative == lastUsed) lastUsedFreed = true;
  }
  for (int64_t x : extents) {
    // An extent becomes free again only when all its pages are free and it was not free yet; a
    // mixed one stops being mixed.
    if (!ExtentAllFree(x) || Bit(gam_, x)) continue;
    SetBit(gam_, x, true);
    if (Bit(sgam_, x)) {
      SetBit(sgam_, x, false);
      --mixedExtents_;
    }
    ++freeExtents_;
    dirtyGAM_.insert(static_cast<size_t>(x / gamExtents_));
  }
  SaveGAM();
  SavePFS();
  // The stream is cut only when the highest used page itself was freed, ending just before it:
  // relative 99 (page 100) with page size 4096 gives 409600 bytes.
  if (lastUsedFreed) pages_.SetStreamSize((lastUsed + 1) * pages_.PageSize());
}

void TFreeSpaceManager::SavePFS() {
  if (pages_.Header().pfsPageCount != int32_t(pfsPageMap_.size()))
    throw EngineError("TFreeSpaceManager.SavePFS - pages.ItemCount <> PFSPageMap.ItemCount!");
  std::set<size_t> dirty;
  // The dirty set is emptied before writing, so a raised write error leaves the unwritten pages
  // unmarked.
  dirty.swap(dirtyPFS_);
  for (size_t j : dirty) {
    TPageHeader header;
    header.next = 0;
    header.type = kPagePFS;
    if (!pages_.WritePage(pfsPageMap_[j], header, &pfs_[j * pfsBytes_], pfsBytes_, {}))
      throw EngineError("TFreeSpaceManager.SavePFS - can not save page, pageNo = " + std::to_string(pfsPageMap_[j]));
  }
}

void TFreeSpaceManager::SaveGAM() {
  if (pages_.Header().gamPageCount != int32_t(gamPageMap_.size()))
    throw EngineError("TFreeSpaceManager.SaveGAM - pages.ItemCount <> GAMPageMap.ItemCount!");
  std::set<size_t> dirty;
  dirty.swap(dirtyGAM_);
  for (size_t j : dirty) {
    TPageHeader header;
    header.next = 0;
    header.type = kPageGAM;
    if (!pages_.WritePage(gamPageMap_[j], header, &gam_[j * gamBytes_], gamBytes_, {}))
      throw EngineError("TFreeSpaceManager.SaveGAM - can not save page, pageNo = " + std::to_string(gamPageMap_[j]));
    // The SGAM page is the page after its GAM page, written from the same offset in sgam_.
    header.type = kPageSGAM;
    if (!pages_.WritePage(gamPageMap_[j] + 1, header, &sgam_[j * gamBytes_], gamBytes_, {}))
      throw EngineError("TFreeSpaceManager.SaveGAM - can not save SGAM page, pageNo = " +
                        std::to_string(gamPageMap_[j] + 1));
  }
}

}  // namespace ombrel::engine
