#include "engine/container/container_salvage.h"

#include <algorithm>
#include <set>

#include "engine/container/dir_array.h"
#include "engine/container/dir_manager.h"

namespace ombrel::engine {
namespace {

using TSalvagedPage = TPageFileManager::TSalvagedPage;

int64_t Ceil(int64_t a, int64_t b) { return (a + b - 1) / b; }

bool NameMakesSense(const std::string& name) {
  if (name.empty() || name.size() > static_cast<size_t>(kMaxNameLength)) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    return c == '\\' || c == '/' || static_cast<unsigned char>(c) < 0x20;
  });
}

}  // namespace

TContainerSalvage::TContainerSalvage(TPageFileManager& pages) : pages_(pages) {
  ReadDirectory();
  if (lostEntries_ > 0) AddLostFiles();
  ReadMaps();
}

bool TContainerSalvage::EntryMakesSense(const FileRec& item) const {
  const TVSFSHeader& h = pages_.Header();
  if (!NameMakesSense(item.fileName) || item.isFolder > 1 || item.deleted > 1 || item.hasPassword > 1) return false;
  if (item.parentId < -1 || item.parentId >= h.dirItemCount) return false;
  if (((item.attributes & kFolderAttribute) != 0) != (item.isFolder == 1)) return false;
  if (item.firstMapPageNo != -1 && (item.firstMapPageNo < 1 || item.firstMapPageNo >= h.pageCount)) return false;
  return item.size >= 0 && Ceil(item.size, pages_.DataSize()) < h.pageCount;
}

void TContainerSalvage::ReadDirectory() {
  const TVSFSHeader& h = pages_.Header();
  const int perPage = pages_.DataSize() / kFileRecSize;
  const int length = perPage * kFileRecSize;
  std::vector<uint8_t> data(static_cast<size_t>(pages_.DataSize()));
  std::vector<FileRec> slots(static_cast<size_t>(h.dirItemCount));
  std::vector<bool> whole(slots.size(), false);
  std::set<int32_t> seen;
  int32_t pageNo = h.firstDirPage;
  for (int32_t j = 0; j < h.dirPageCount; ++j) {
    if (pageNo < 1 || pageNo >= h.pageCount || !seen.insert(pageNo).second) break;
    TPageHeader header;
    const TSalvagedPage status = pages_.SalvagePage(pageNo, data.data(), length, kPageDirectory, h.encrypted, false,
                                                    &header);
    structurePages_.push_back(pageNo);
    if (status == TSalvagedPage::kLost || header.type != kPageDirectory) break;
    if (status == TSalvagedPage::kStored) ++damagedStructurePages_;
    for (int slot = 0; slot < perPage; ++slot) {
      const size_t index = static_cast<size_t>(j) * static_cast<size_t>(perPage) + static_cast<size_t>(slot);
      if (index >= slots.size()) break;
      slots[index] = FileRec::Decode(&data[static_cast<size_t>(slot) * kFileRecSize]);
      whole[index] = EntryMakesSense(slots[index]);
    }
    pageNo = header.next;
  }
  lostEntries_ = static_cast<int>(std::count(whole.begin(), whole.end(), false));
  for (size_t i = 0; i < slots.size(); ++i)
    if (whole[i] && slots[i].firstMapPageNo != -1) namedMaps_.insert(slots[i].firstMapPageNo);
  ResolvePaths(slots, whole);
}

// The files of lost directory entries are still in the container: every
// chain of map pages that no entry read (live or deleted) names is taken as
// such a file, "\lost+found\<its first map page>", of the size of all the
// data pages its maps name.
void TContainerSalvage::AddLostFiles() {
  const TVSFSHeader& h = pages_.Header();
  std::set<int32_t> mapPages;
  std::set<int32_t> followers;  // map pages that another map page chains to
  std::vector<int32_t> next(static_cast<size_t>(h.pageCount), -1);
  for (int32_t pageNo = 1; pageNo < PagesInStream(); ++pageNo) {
    TPageHeader header;
    if (!pages_.ReadPage(pageNo, nullptr, 0, {}, &header) || header.type != kPageMap) continue;
    mapPages.insert(pageNo);
    next[static_cast<size_t>(pageNo)] = header.next;
  }
  for (int32_t pageNo : mapPages)
    if (mapPages.contains(next[static_cast<size_t>(pageNo)])) followers.insert(next[static_cast<size_t>(pageNo)]);
  // Chains of the entries that were read are theirs, whatever they hold now.
  std::set<int32_t> taken;
  for (int32_t head : namedMaps_)
    for (int32_t p = head; mapPages.contains(p) && taken.insert(p).second; p = next[static_cast<size_t>(p)]) {
    }
  std::vector<uint8_t> data(static_cast<size_t>(pages_.DataSize()));
  const int perMap = pages_.DataSize() / 4;
  for (int32_t head : mapPages) {
    if (followers.contains(head) || taken.contains(head)) continue;
    int64_t dataPages = 0;
    std::set<int32_t> seen;
    for (int32_t p = head; mapPages.contains(p) && seen.insert(p).second; p = next[static_cast<size_t>(p)]) {
      if (pages_.SalvagePage(p, data.data(), -1, kPageMap, 0, false) == TSalvagedPage::kLost) break;
      int k = 0;
      while (k < perMap && GetI32(&data[static_cast<size_t>(k) * 4]) > 0) ++k;
      dataPages += k;
      if (k < perMap) break;
    }
    if (dataPages == 0) continue;
    FileRec item = TDIRManager::NewEntry(std::to_string(head), -1, false);
    item.firstMapPageNo = head;
    item.size = dataPages * pages_.DataSize();
    entries_.push_back(TEntry{-1, item, std::string("\\lost+found\\").append(std::to_string(head))});
    ++lostFiles_;
  }
}

void TContainerSalvage::ResolvePaths(const std::vector<FileRec>& slots, const std::vector<bool>& whole) {
  auto liveFolder = [&](int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < slots.size() && whole[static_cast<size_t>(index)] &&
           slots[static_cast<size_t>(index)].isFolder == 1 && slots[static_cast<size_t>(index)].deleted == 0;
  };
  std::set<std::string> taken;
  for (size_t i = 0; i < slots.size(); ++i) {
    if (!whole[i] || slots[i].deleted == 1) continue;
    std::vector<const std::string*> names{&slots[i].fileName};
    for (int32_t parent = slots[i].parentId; parent != -1; parent = slots[static_cast<size_t>(parent)].parentId) {
      if (!liveFolder(parent) || names.size() > slots.size()) {
        names.resize(1);  // its folder is lost: the entry goes to the root
        break;
      }
      names.push_back(&slots[static_cast<size_t>(parent)].fileName);
    }
    std::string path;
    for (auto name = names.rbegin(); name != names.rend(); ++name) path.append("\\").append(**name);
    if (!taken.insert(FoldName(path)).second) {
      path.append("~").append(std::to_string(i));
      taken.insert(FoldName(path));
    }
    entries_.push_back(TEntry{static_cast<int>(i), slots[i], path});
  }
}

// A file has no more data pages than the stream holds pages: the slots of a
// map that cannot be read are counted up to that, not up to what a damaged
// size claims.
std::vector<TContainerSalvage::TMapSlot> TContainerSalvage::ReadMap(const FileRec& item) {
  const int64_t dataCount = std::min(Ceil(item.size, pages_.DataSize()), PagesInStream());
  std::vector<TMapSlot> slots(static_cast<size_t>(std::max<int64_t>(dataCount, 0)), TMapSlot{0, false});
  if (item.isFolder == 1 || item.firstMapPageNo == -1 || dataCount <= 0) return slots;
  const int perMap = pages_.DataSize() / 4;
  const int64_t mapCount = std::max<int64_t>(1, Ceil(dataCount, perMap));
  std::vector<uint8_t> data(static_cast<size_t>(pages_.DataSize()));
  std::set<int32_t> seen;
  size_t filled = 0;
  int32_t pageNo = item.firstMapPageNo;
  for (int64_t j = 0; j < mapCount; ++j) {
    if (pageNo < 1 || pageNo >= PagesInStream() || !seen.insert(pageNo).second) break;
    TPageHeader header;
    const TSalvagedPage status = pages_.SalvagePage(pageNo, data.data(), -1, kPageMap, 0, false, &header);
    structurePages_.push_back(pageNo);
    if (status == TSalvagedPage::kLost || header.type != kPageMap) break;  // a zeroed page reads as a sound one
    const bool stored = status == TSalvagedPage::kStored;
    if (stored) ++damagedStructurePages_;
    for (int k = 0; k < perMap && filled < slots.size(); ++k, ++filled) {
      const int32_t dataPage = GetI32(&data[static_cast<size_t>(k) * 4]);
      if (dataPage >= 1 && dataPage < PagesInStream()) slots[filled] = TMapSlot{dataPage, stored};
    }
    pageNo = header.next;
  }
  return slots;
}

int64_t TContainerSalvage::PagesInStream() const {
  return std::min<int64_t>(pages_.Header().pageCount, Ceil(pages_.StreamSize(), pages_.PageSize()));
}

int64_t TContainerSalvage::SalvagedSize(size_t i) const {
  const std::vector<int32_t>& pages = dataPages_[i];
  size_t useful = pages.size();
  while (useful > 0 && pages[useful - 1] == 0) --useful;
  return std::min<int64_t>(entries_[i].item.size, int64_t(useful) * pages_.DataSize());
}

void TContainerSalvage::ReadMaps() {
  std::vector<std::vector<TMapSlot>> maps;
  for (const TEntry& entry : entries_) {
    maps.push_back(ReadMap(entry.item));
    // A lost file's maps may be those of a file deleted long ago: its pages
    // count only where nobody else has them, as those of a damaged map.
    if (entry.index == -1)
      for (TMapSlot& slot : maps.back()) slot.fromStoredMap = true;
  }
  std::sort(structurePages_.begin(), structurePages_.end());
  // Pages named by intact maps are theirs; a number read from a damaged map
  // counts only for a user data page nobody else has.
  std::set<int32_t> claimed;
  for (const auto& slots : maps)
    for (const TMapSlot& slot : slots)
      if (slot.pageNo != 0 && !slot.fromStoredMap) claimed.insert(slot.pageNo);
  for (auto& slots : maps) {
    std::vector<int32_t> pages;
    pages.reserve(slots.size());
    for (const TMapSlot& slot : slots) {
      int32_t pageNo = slot.pageNo;
      if (pageNo != 0 && slot.fromStoredMap) {
        TPageHeader header;
        const bool plausible = !std::binary_search(structurePages_.begin(), structurePages_.end(), pageNo) &&
                               pages_.ReadPage(pageNo, nullptr, 0, {}, &header) &&
                               header.type == kPageUserData && claimed.insert(pageNo).second;
        if (!plausible) pageNo = 0;
      }
      pages.push_back(pageNo);
    }
    dataPages_.push_back(std::move(pages));
  }
  AdoptOrphanPages(claimed);
}

// A file whose map page is lost still has its data pages in the container,
// named by no map. When exactly one file misses pages and the user data
// pages nobody claims are exactly as many, they are its pages: files grow
// towards higher pages, so their order is the file's order. Anything less
// clear-cut (freed pages of other files linger as user data pages too) leaves
// the missing pages zero-filled.
void TContainerSalvage::AdoptOrphanPages(const std::set<int32_t>& claimed) {
  std::vector<int32_t>* missing = nullptr;
  for (auto& pages : dataPages_) {
    if (std::find(pages.begin(), pages.end(), 0) == pages.end()) continue;
    if (missing != nullptr) return;
    missing = &pages;
  }
  if (missing == nullptr) return;
  const auto gaps = static_cast<size_t>(std::count(missing->begin(), missing->end(), 0));
  std::vector<int32_t> orphans;
  for (int32_t pageNo = 1; pageNo < PagesInStream() && orphans.size() <= gaps; ++pageNo) {
    if (claimed.contains(pageNo) || std::binary_search(structurePages_.begin(), structurePages_.end(), pageNo))
      continue;
    TPageHeader header;
    if (pages_.ReadPage(pageNo, nullptr, 0, {}, &header) && header.type == kPageUserData) orphans.push_back(pageNo);
  }
  if (orphans.size() != gaps) return;
  auto orphan = orphans.begin();
  for (int32_t& pageNo : *missing)
    if (pageNo == 0) pageNo = *orphan++;
  adoptedPages_ = static_cast<int>(gaps);
}

}  // namespace ombrel::engine
