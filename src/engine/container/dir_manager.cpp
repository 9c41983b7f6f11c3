/*
 * Keeps the whole container directory in memory and mirrors it onto a chain of directory pages.
 * Load walks the chain from the header and refuses pages that are out of range or seen twice.
 * AddItem and WriteItem change the in-memory array first, then re-encode the whole affected page
 * and save it. Path calls go through SplitPath and Resolve. FindFirst snapshots matching children
 * into a numbered result list that FindNext walks and FindClose frees.
 */
#include "engine/container/dir_manager.h"

#include <ctime>
#include <set>

#include "engine/container/engine_error.h"

namespace ombrel::engine {
namespace {

// The Unix epoch expressed in 100-nanosecond ticks counted from 1601.
constexpr uint64_t kUnixEpochAsFileTime = 116444736000000000ULL;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// "\a\b" gives fromRoot true and parts {"a","b"}, "\" and "" give none, and "a\" gives {"a",""},
// whose empty last part Resolve rejects.
std::vector<std::string> SplitPath(const std::string& path, bool& fromRoot) {
  std::vector<std::string> parts;
  fromRoot = !path.empty() && IsSeparator(path[0]);
  std::string current;
  for (size_t i = fromRoot ? 1 : 0; i < path.size(); ++i) {
    if (IsSeparator(path[i])) {
      parts.push_back(current);
      current.clear();
    } else {
      current += path[i];
    }
  }
  if (!path.empty() && !(fromRoot && path.size() == 1)) parts.push_back(current);
  return parts;
}

// Packs local time into the 16-bit date and 16-bit time fields: years 1980 to 2107 (tm_year 80 to
// 207), seconds halved. Anything outside that range gives 0.
int32_t DosTime(uint64_t fileTime) {
  if (fileTime < kUnixEpochAsFileTime) return 0;
  std::time_t t = static_cast<std::time_t>((fileTime - kUnixEpochAsFileTime) / 10000000ULL);
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr || local.tm_year < 80 || local.tm_year > 207) return 0;
  uint32_t date = uint32_t(local.tm_year - 80) << 9 | uint32_t(local.tm_mon + 1) << 5 | uint32_t(local.tm_mday);
  uint32_t time = uint32_t(local.tm_hour) << 11 | uint32_t(local.tm_min) << 5 | uint32_t(local.tm_sec / 2);
  return static_cast<int32_t>(date << 16 | time);
}

bool MatchFrom(const std::string& p, size_t i, const std::string& n, size_t j) {
  while (i < p.size()) {
    if (p[i] == '*') {
      // A star tries every split point, including the empty run and the whole remainder.
      for (size_t k = j; k <= n.size(); ++k)
        if (MatchFrom(p, i + 1, n, k)) return true;
      return false;
    }
    if (j >= n.size()) return false;
    if (p[i] != '?' && p[i] != n[j]) return false;
    ++i;
    ++j;
  }
  return j == n.size();
}

}  // namespace

bool MatchesPattern(const std::string& pattern, const std::string& name) {
  if (pattern == "*" || pattern == "*.*") return true;
  std::string p;
  // Collapsing star runs keeps the backtracking from multiplying: "a**b" is matched as "a*b".
  for (char c : FoldName(pattern))  // runs of stars match like one star
    if (!(c == '*' && !p.empty() && p.back() == '*')) p += c;
  return MatchFrom(p, 0, FoldName(name), 0);
}

TDIRManager::TDIRManager(TPageFileManager& pages, TFreeSpaceManager& space) : pages_(pages), space_(space) { Load(); }

FileRec TDIRManager::NewEntry(const std::string& name, int32_t parent, bool folder) {
  FileRec item;
  // Overlong names are cut, and Resolve cuts path parts to the same length, so lookups still find
  // them.
  item.fileName = name.substr(0, kMaxNameLength);
  item.parentId = parent;
  item.firstMapPageNo = -1;
  item.created = item.modified = item.accessed = FileTimeNow();
  if (folder) {
    item.attributes = kFolderAttribute;
    item.isFolder = 1;
  }
  return item;
}

void TDIRManager::Load() {
  const TVSFSHeader& h = pages_.Header();
  const int perPage = EntriesPerPage();
  std::vector<uint8_t> data(static_cast<size_t>(perPage) * kFileRecSize);
  std::set<int32_t> seen;
  int32_t pageNo = h.firstDirPage;
  for (int32_t j = 0; j < h.dirPageCount; ++j) {
    TPageHeader header;
    // The seen set stops a chain that loops back on itself. A bad link anywhere raises, rather
    // than loading a partial directory.
    if (pageNo < 1 || pageNo >= h.pageCount || !seen.insert(pageNo).second ||
        !pages_.ReadPage(pageNo, data.data(), static_cast<int>(data.size()), {}, &header))
      throw EngineError("TDIRManager.Load - can not load page, pageNo = " + std::to_string(pageNo));
    dirPages_.push_back(pageNo);
    // Only dirItemCount entries are read, so unused slots on the last page are ignored.
    for (int slot = 0; slot < perPage && items_.Count() < h.dirItemCount; ++slot)
      items_.Append(FileRec::Decode(&data[static_cast<size_t>(slot) * kFileRecSize]));
    pageNo = header.next;
  }
  openCounts_.assign(static_cast<size_t>(items_.Count()), 0);
}

void TDIRManager::WritePage(size_t pageIndex, const char* context) {
  const int perPage = EntriesPerPage();
  // The page is rebuilt whole from memory, and slots past Count are written as zeros.
  std::vector<uint8_t> data(static_cast<size_t>(perPage) * kFileRecSize, 0);
  for (int slot = 0; slot < perPage; ++slot) {
    int index = static_cast<int>(pageIndex) * perPage + slot;
    if (index >= items_.Count()) break;
    items_.Item(index).Encode(&data[static_cast<size_t>(slot) * kFileRecSize]);
  }
  TPageHeader header;
  // The next link comes from dirPages_ order. The last page gets -1.
  header.next = pageIndex + 1 < dirPages_.size() ? dirPages_[pageIndex + 1] : -1;
  header.type = kPageDirectory;
  header.encryption = pages_.Header().encrypted;
  if (!pages_.WritePage(dirPages_[pageIndex], header, data.data(), static_cast<int>(data.size()), {}))
    throw EngineError(std::string(context) + " - can not save page, pageNo = " + std::to_string(dirPages_[pageIndex]));
}

bool TDIRManager::AddItem(const FileRec& item, int& index) {
  // A deleted slot is reused before the chain grows, so the page count and the header stay
  // unchanged.
  int slot = items_.FirstDeleted();
  if (slot >= 0) {
    WriteItem(slot, item);
    index = slot;
    return true;
  }
  TVSFSHeader& h = pages_.Header();
  const int perPage = EntriesPerPage();
  // A new page is needed only when every slot on every page is taken.
  if (int64_t(items_.Count()) >= int64_t(dirPages_.size()) * perPage) {
    int32_t nearPage = dirPages_.empty() ? 1 : dirPages_.back();
    // Once the chain has more pages than one extent, whole is passed as true to GetPages.
    bool whole = int64_t(dirPages_.size()) > space_.ExtentPages();
    std::vector<int32_t> got;
    if (!space_.GetPages(1, nearPage, got, whole)) return false;
    if (!dirPages_.empty()) {
      TPageHeader last;
      // Only the page header is read and rewritten, to point the old last page at the new one
      // before it joins dirPages_.
      if (!pages_.ReadPage(dirPages_.back(), nullptr, 0, {}, &last))
        throw EngineError("TDIRManager.AddItem - can not load last page, pageNo = " + std::to_string(dirPages_.back()));
      last.next = got[0];
      if (!pages_.WritePage(dirPages_.back(), last, nullptr, 0, {}))
        throw EngineError("TDIRManager.AddItem - can not save last page, pageNo = " + std::to_string(dirPages_.back()));
    } else {
      h.firstDirPage = got[0];
    }
    dirPages_.push_back(got[0]);
    h.dirPageCount = static_cast<int32_t>(dirPages_.size());
  }
  items_.Append(item);
  openCounts_.push_back(0);
  index = items_.Count() - 1;
  h.dirItemCount = items_.Count();
  // The new entry's page is written with next -1. With 7 entries per page, index 15 lands on page
  // index 2. The header counts are saved after that page.
  WritePage(static_cast<size_t>(index / perPage), "TDIRManager.AddItem");
  pages_.SaveHeader();
  return true;
}

void TDIRManager::WriteItem(int index, const FileRec& item) {
  items_.UpdateItem(index, item);
  // A deleted entry keeps no open count, so a later reuse of the slot starts from zero.
  if (item.deleted) openCounts_[static_cast<size_t>(index)] = 0;
  WritePage(static_cast<size_t>(index / EntriesPerPage()), "TDIRManager.WriteItem");
}

int TDIRManager::Resolve(const std::string& path, int32_t& parent, std::string& name) const {
  bool fromRoot = false;
  std::vector<std::string> parts = SplitPath(path, fromRoot);
  // Every path starts at the root (-1), whether or not it begins with a separator.
  int32_t current = -1;
  name.clear();
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    const std::string& part = parts[i];
    // An empty part comes from doubled or trailing separators, such as "a\\b" or "a\".
    if (part.empty()) return kPathEmptyPart;
    if (part == "..") {
      // ".." at the root fails, because the root has no entry to climb from.
      if (current < 0 || current >= items_.Count()) return kPathBadFolder;
      current = items_.Item(current).parentId;
      if (current < -1 || current >= items_.Count()) return kPathBadFolder;
      continue;
    }
    if (part == ".") continue;
    std::string cut = part.substr(0, kMaxNameLength);
    // The last part is not looked up, so name may be missing; callers decide. A last part of "."
    // or ".." leaves name empty and parent on the folder reached.
    if (last) {
      name = cut;
      break;
    }
    int next = items_.Find(current, cut);
    if (next < 0 || !items_.Item(next).isFolder) return kPathBadFolder;
    current = next;
  }
  parent = current;
  return 0;
}

int TDIRManager::Find(const std::string& path) const {
  int32_t parent = -1;
  std::string name;
  int code = Resolve(path, parent, name);
  if (code != 0) return code;
  // An empty name with parent -1 means the root itself, which has no entry index.
  if (name.empty()) return parent >= 0 ? parent : kPathNotFound;
  int index = items_.Find(parent, name);
  return index >= 0 ? index : kPathNotFound;
}

bool TDIRManager::DirectoryExists(const std::string& path) const {
  int32_t parent = -1;
  std::string name;
  if (Resolve(path, parent, name) != 0) return false;
  if (name.empty()) return true;  // the root or a ".." walk
  int index = items_.Find(parent, name);
  return index >= 0 && items_.Item(index).isFolder;
}

bool TDIRManager::CreateDir(const std::string& path) {
  int32_t parent = -1;
  std::string name;
  if (pages_.ReadOnly() || Resolve(path, parent, name) != 0 || name.empty()) return false;
  if (items_.Find(parent, name) >= 0) return false;
  int index = 0;
  return AddItem(NewEntry(name, parent, true), index);
}

bool TDIRManager::ForceDirectories(const std::string& path) {
  bool fromRoot = false;
  std::vector<std::string> parts = SplitPath(path, fromRoot);
  // Each step tests the prefix built so far: "\a", then "\a\b". Empty parts are skipped.
  std::string prefix = "\\";
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    prefix += part;
    if (!DirectoryExists(prefix) && !CreateDir(prefix))
      throw EngineError("TDIRManager.ForceDirectories - ForceDirectories error!");
    prefix += "\\";
  }
  return true;
}

std::string TDIRManager::GetPath(int index) const {
  std::string path;
  // The step limit stops the walk if parent links ever form a cycle.
  for (int steps = 0; index >= 0 && index < items_.Count() && steps <= items_.Count(); ++steps) {
    path = "\\" + items_.Item(index).fileName + path;
    index = items_.Item(index).parentId;
  }
  return path.empty() ? "\\" : path;
}

void TDIRManager::Fill(TSearchRec& record, int index) const {
  const FileRec& item = items_.Item(index);
  record.name = item.fileName;
  record.size = item.size;
  record.attr = item.attributes;
  record.creationTime = item.created;
  record.lastAccessTime = item.accessed;
  record.lastWriteTime = item.modified;
  record.time = DosTime(item.modified);
}

int TDIRManager::FindFirst(const std::string& pattern, uint32_t attributes, TSearchRec& record) {
  size_t cut = pattern.find_last_of("\\/");
  std::string folder = cut == std::string::npos ? std::string() : pattern.substr(0, cut + 1);
  std::string namePattern = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
  int32_t folderIndex = -1;
  // For "\docs\*.txt" the folder is "\docs\" and the pattern is "*.txt". A bare "\" or "/" folder,
  // or no folder at all, means the root.
  if (!folder.empty() && folder != "\\" && folder != "/") {
    folderIndex = Find(folder.substr(0, folder.size() - 1));
    if (folderIndex < 0 || !items_.Item(folderIndex).isFolder) return kPathEmptyPart;
  }
  // Of the attribute bits 2, 4, 8 and 16, those not requested are excluded. Attributes 0 gives 30,
  // so an entry carrying any of them is skipped. Attributes 16 gives 14.
  const uint32_t excluded = (attributes & 30) ^ 30;
  std::vector<int> results;
  for (int index : items_.Children(folderIndex)) {
    const FileRec& item = items_.Item(index);
    if ((item.attributes & excluded) == 0 && MatchesPattern(namePattern, item.fileName)) results.push_back(index);
  }
  if (results.empty()) return kFindNoMore;
  size_t slot = 0;
  while (slot < searches_.size() && searches_[slot]) ++slot;
  if (slot == searches_.size()) searches_.emplace_back();
  searches_[slot] = std::move(results);
  record.findHandle = static_cast<int>(slot);
  record.next = 0;
  return FindNext(record);
}

int TDIRManager::FindNext(TSearchRec& record) {
  if (record.findHandle < 0 || size_t(record.findHandle) >= searches_.size() || !searches_[size_t(record.findHandle)])
    return kFindInvalid;
  const std::vector<int>& results = *searches_[size_t(record.findHandle)];
  while (record.next < results.size()) {
    int index = results[record.next++];
    // Entries deleted after the search started are skipped rather than returned.
    if (index < items_.Count() && !items_.Item(index).deleted) {
      Fill(record, index);
      return 0;
    }
  }
  return kFindNoMore;
}

void TDIRManager::FindClose(TSearchRec& record) {
  // Resetting leaves the slot in place, so the other searches keep their handles.
  if (record.findHandle >= 0 && size_t(record.findHandle) < searches_.size()) searches_[size_t(record.findHandle)].reset();
  record.findHandle = -1;
}

}  // namespace ombrel::engine
