/*
 * Reads, grows, trims and caches each file's chain of map pages, whose entries list the file's
 * data pages in order. GetMaps follows the chain from the entry's first map page, checks every
 * page number and caches the result under that page. AppendPages and DeletePagesFromEOF take pages
 * from or return them to the free-space manager, rewrite the affected map pages and refresh the
 * cache. SetSize and GetPages turn byte sizes and ranges into those two calls and into page lists.
 * A map is always cached under its current first map page, so any change to that page must re-key
 * the cache.
 */
#include "engine/container/user_file_page_map_manager.h"

#include <algorithm>
#include <set>

#include "engine/container/engine_error.h"

namespace ombrel::engine {
namespace {

// The whole cache is dropped only once it holds more than this many maps, so it can reach 101
// entries.
constexpr size_t kCachedFiles = 100;

// Rounds up for positive b: Ceil(10, 4) = 3 and Ceil(0, 4) = 0.
int64_t Ceil(int64_t a, int64_t b) { return (a + b - 1) / b; }

}  // namespace

const TUserFilePageMapManager::Maps& TUserFilePageMapManager::GetMaps(const FileRec& item) {
  const TVSFSHeader& h = pages_.Header();
  // Page 0 holds the container header, so a map chain can only start at page 1 or above.
  if (item.firstMapPageNo < 1 || item.firstMapPageNo >= h.pageCount)
    throw EngineError("TUserFilePageMapManager.GetMaps - Invalid parameter FileRec.FirstMapPageNo");
  auto cached = cache_.find(item.firstMapPageNo);
  if (cached != cache_.end()) return cached->second;
  if (cache_.size() > kCachedFiles) cache_.clear();
  const int64_t dataSize = pages_.DataSize();
  // A size needing as many data pages as the whole container has pages cannot be real, and it is
  // rejected before any page is read.
  if (item.size < 0 || Ceil(item.size, dataSize) >= h.pageCount)
    throw EngineError("TUserFilePageMapManager.GetMaps - Cannot find user file page map");
  const int64_t dataCount = Ceil(item.size, dataSize);
  // A file with a map owns at least one map page even when it is empty. Example: data size 992 and
  // size 5000 give 6 data pages, and with PerMap 248 that is 1 map page.
  const int64_t mapCount = std::max<int64_t>(1, Ceil(dataCount, PerMap()));
  Maps maps;
  std::vector<uint8_t> data(static_cast<size_t>(dataSize));
  // Remembering each visited page stops a chain that loops back on itself.
  std::set<int32_t> seen;
  int32_t pageNo = item.firstMapPageNo;
  for (int64_t j = 0; j < mapCount; ++j) {
    if (pageNo < 1 || pageNo >= h.pageCount || !seen.insert(pageNo).second)
      throw EngineError("TUserFilePageMapManager.GetMaps - Invalid page No in map chain.");
    TPageHeader header;
    if (!pages_.ReadPage(pageNo, data.data(), -1, {}, &header))
      throw EngineError("TUserFilePageMapManager.GetMaps - Error on reading map page.");
    maps.mapPages.push_back(pageNo);
    // From the last map page only as many slots as the size needs are read; the rest are ignored.
    for (int k = 0; k < PerMap() && int64_t(maps.dataPages.size()) < dataCount; ++k) {
      int32_t dataPage = GetI32(&data[static_cast<size_t>(k) * 4]);
      // A data page may not be one of the free-space manager's system pages.
      if (dataPage < 1 || dataPage >= h.pageCount || space_.IsSystemPage(dataPage))
        throw EngineError("TUserFilePageMapManager.GetMaps - Invalid page No in map chain.");
      maps.dataPages.push_back(dataPage);
    }
    pageNo = header.next;
  }
  if (maps.mapPages.empty()) throw EngineError("TUserFilePageMapManager.GetMaps - Cannot find UFPM page map");
  if (maps.mapPages[0] != item.firstMapPageNo)
    throw EngineError("TUserFilePageMapManager.GetMaps - UFPMMap.Items[0] <> FirstMapPageNo");
  // The reference points into cache_. It stays valid only until that entry is erased or the cache
  // is cleared, which is why AppendPages and DeletePagesFromEOF copy the maps before changing the
  // cache.
  return cache_[item.firstMapPageNo] = std::move(maps);
}

int64_t TUserFilePageMapManager::DataPageCount(const FileRec& item) {
  // -1 marks an entry that owns no pages.
  if (item.firstMapPageNo == -1) return 0;
  return static_cast<int64_t>(GetMaps(item).dataPages.size());
}

// Slot k of map page j holds data page j * PerMap + k. Unused slots stay zero, and next is -1
// after the last map page, which ends the chain.
void TUserFilePageMapManager::WriteMapPage(const Maps& maps, size_t j) {
  std::vector<uint8_t> data(static_cast<size_t>(pages_.DataSize()), 0);
  const size_t perMap = static_cast<size_t>(PerMap());
  for (size_t k = 0; k < perMap && j * perMap + k < maps.dataPages.size(); ++k)
    PutI32(&data[k * 4], maps.dataPages[j * perMap + k]);
  TPageHeader header;
  header.next = j + 1 < maps.mapPages.size() ? maps.mapPages[j + 1] : -1;
  header.type = kPageMap;
  if (!pages_.WritePage(maps.mapPages[j], header, data.data(), static_cast<int>(data.size()), {}))
    throw EngineError("TUserFilePageMapManager.WriteMapPage - can not save page, pageNo = " +
                      std::to_string(maps.mapPages[j]));
}

bool TUserFilePageMapManager::AppendPages(FileRec& item, int64_t count, bool zeroFill) {
  if (count <= 0) throw EngineError("TUserFilePageMapManager.AppendPages - PageCount <= 0.");
  Maps maps;
  if (item.firstMapPageNo != -1) maps = GetMaps(item);
  const int64_t oldData = static_cast<int64_t>(maps.dataPages.size());
  const int64_t oldMaps = static_cast<int64_t>(maps.mapPages.size());
  const int64_t newData = oldData + count;
  // Map pages are counted for the new total: 300 data pages at PerMap 248 need 2.
  const int64_t newMaps = Ceil(newData, PerMap());
  // Capping count at INT32_MAX / 2 keeps the int casts passed to GetPages in range.
  if (newData >= pages_.Header().pageCount + int64_t(INT32_MAX) / 2 || count > INT32_MAX / 2) return false;
  std::vector<int32_t> gotMaps;
  if (newMaps > oldMaps) {
    // New pages are requested just after the file's last page, or from page 1 for a file without
    // pages.
    int32_t nearPage = oldMaps == 0 ? 1 : maps.mapPages.back() + 1;
    if (!space_.GetPages(static_cast<int>(newMaps - oldMaps), nearPage, gotMaps, false)) return false;
  }
  std::vector<int32_t> gotData;
  int32_t nearData = oldData == 0 ? 1 : maps.dataPages.back() + 1;
  // The last argument becomes true once the file outgrows ExtentPages().
  if (!space_.GetPages(static_cast<int>(count), nearData, gotData, newData > space_.ExtentPages())) {
    // If data pages cannot be had, the map pages already taken are given back, so a failed call
    // allocates nothing.
    space_.FreePages(gotMaps);
    return false;
  }
  maps.mapPages.insert(maps.mapPages.end(), gotMaps.begin(), gotMaps.end());
  maps.dataPages.insert(maps.dataPages.end(), gotData.begin(), gotData.end());
  // Rewriting starts at the last old map page, because its slots and next link change; earlier map
  // pages stay as they are. Example: 1 old and 2 new map pages rewrite j = 0 and 1.
  for (size_t j = static_cast<size_t>(std::max<int64_t>(oldMaps - 1, 0)); j < maps.mapPages.size(); ++j)
    WriteMapPage(maps, j);
  if (zeroFill) {
    // Zeroing writes runs of at most 64 pages from one shared zero buffer.
    std::vector<uint8_t> zeros(static_cast<size_t>(pages_.DataSize()) * std::min<size_t>(gotData.size(), 64), 0);
    for (size_t i = 0; i < gotData.size(); i += 64) {
      int run = static_cast<int>(std::min<size_t>(64, gotData.size() - i));
      if (!pages_.WriteDataPages(&gotData[i], run, zeros.data(), {}, 0))
        throw EngineError("TUserFilePageMapManager.AppendPages - can not save page, pageNo = " +
                          std::to_string(gotData[i]));
    }
  }
  // The old cache key is dropped before the map is stored under the current first map page.
  if (item.firstMapPageNo != -1) cache_.erase(item.firstMapPageNo);
  item.firstMapPageNo = maps.mapPages[0];
  if (cache_.size() > kCachedFiles) cache_.clear();
  cache_[item.firstMapPageNo] = std::move(maps);
  return true;
}

void TUserFilePageMapManager::DeletePagesFromEOF(FileRec& item, int64_t count) {
  if (item.firstMapPageNo == -1) throw EngineError("TUserFilePageMapManager.DeletePagesFromEOF - File map not exists.");
  Maps maps = GetMaps(item);
  const int64_t total = static_cast<int64_t>(maps.dataPages.size());
  // count is clamped to 0..total, so a request for more pages than the file has frees them all.
  count = std::clamp<int64_t>(count, 0, total);
  const int64_t rest = total - count;
  // A file left with no data pages keeps no map page either.
  const int64_t keepMaps = rest == 0 ? 0 : Ceil(rest, PerMap());
  std::vector<int32_t> freed(maps.dataPages.begin() + rest, maps.dataPages.end());
  freed.insert(freed.end(), maps.mapPages.begin() + keepMaps, maps.mapPages.end());
  cache_.erase(item.firstMapPageNo);
  maps.dataPages.resize(static_cast<size_t>(rest));
  maps.mapPages.resize(static_cast<size_t>(keepMaps));
  // Only the new last map page is rewritten, before anything is freed: its trailing slots become
  // zero and its next link -1, so the chain never reaches a freed page.
  if (keepMaps > 0) WriteMapPage(maps, static_cast<size_t>(keepMaps - 1));
  space_.FreePages(freed);
  if (keepMaps == 0) {
    item.firstMapPageNo = -1;
    return;
  }
  cache_[item.firstMapPageNo] = std::move(maps);
}

bool TUserFilePageMapManager::SetSize(FileRec& item, int64_t size, bool zeroFill) {
  if (size < 0) return false;
  // target counts data pages: size 993 with data size 992 needs 2.
  const int64_t target = Ceil(size, pages_.DataSize());
  if (item.firstMapPageNo == -1 && target == 0) return true;
  const int64_t current = DataPageCount(item);
  if (target > current) return AppendPages(item, target - current, zeroFill);
  // When target is 0 and current is also 0, count 0 still goes to DeletePagesFromEOF, which frees
  // the empty map and sets firstMapPageNo to -1.
  if (target < current || target == 0) DeletePagesFromEOF(item, current - target);
  return true;
}

bool TUserFilePageMapManager::GetPages(FileRec& item, bool grow, int64_t position, int64_t length,
                                       std::vector<int32_t>& result) {
  result.clear();
  if (position < 0 || length < 0) return false;
  // Growing zero-fills the new pages. SetSize changes only the pages and leaves item.size
  // untouched.
  if (grow && position + length > item.size && !SetSize(item, position + length, true)) return false;
  if (item.firstMapPageNo == -1) return true;
  const Maps& maps = GetMaps(item);
  const int64_t dataSize = pages_.DataSize();
  const int64_t first = position / dataSize;
  // last is capped at the final owned page, so a range past the end returns only the pages that
  // exist.
  const int64_t last = std::min<int64_t>((position + length) / dataSize, int64_t(maps.dataPages.size()) - 1);
  for (int64_t i = first; i <= last; ++i) result.push_back(maps.dataPages[static_cast<size_t>(i)]);
  return true;
}

}  // namespace ombrel::engine
