#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/container/dir_array.h"
#include "engine/container/free_space_manager.h"
#include "engine/container/page_file_manager.h"
#include "engine/container/search_rec.h"

namespace ombrel::engine {

// Result codes of path lookups.
constexpr int kPathNotFound = -1;
constexpr int kPathEmptyPart = -2;
constexpr int kPathBadFolder = -3;
constexpr int kFindNoMore = -5;
constexpr int kFindInvalid = -4;

// The container's directory: entries in chained directory pages (type 1,
// (page size - 32) div 512 entries each), all loaded in memory. Paths split
// at backslashes and slashes, start at the root, know "..", and compare
// without regard to case.
class TDIRManager {
 public:
  // Loads the directory. Raises "TDIRManager.Load - can not load page, pageNo = N".
  TDIRManager(TPageFileManager& pages, TFreeSpaceManager& space);
  TDIRManager(const TDIRManager&) = delete;
  TDIRManager& operator=(const TDIRManager&) = delete;

  int Count() const { return items_.Count(); }
  const FileRec& ReadItem(int index) const { return items_.Item(index); }
  // Adds an entry into the first deleted slot or at the end (growing the
  // chain). False when no page can be had (the caller reports -17).
  bool AddItem(const FileRec& item, int& index);
  // Rewrites entry index in memory and on its page.
  void WriteItem(int index, const FileRec& item);

  // Index of the entry at path; kPathNotFound, kPathEmptyPart or kPathBadFolder.
  int Find(const std::string& path) const;
  // Folder index (-1 root) and last name of path; 0 or a negative code.
  int Resolve(const std::string& path, int32_t& parent, std::string& name) const;
  bool DirectoryExists(const std::string& path) const;
  bool CreateDir(const std::string& path);
  // Raises "TDIRManager.ForceDirectories - ForceDirectories error!" when a
  // folder cannot be made.
  bool ForceDirectories(const std::string& path);
  // Full path of entry index: "\" for the root (-1), else "\folder\name".
  std::string GetPath(int index) const;
  const std::vector<int32_t>& DirPages() const { return dirPages_; }

  int FindFirst(const std::string& pattern, uint32_t attributes, TSearchRec& record);
  int FindNext(TSearchRec& record);
  void FindClose(TSearchRec& record);

  int OpenCount(int index) const { return openCounts_[static_cast<size_t>(index)]; }
  void AddOpen(int index, int delta) { openCounts_[static_cast<size_t>(index)] += delta; }

  // A fresh entry stamped now.
  static FileRec NewEntry(const std::string& name, int32_t parent, bool folder);

 private:
  int EntriesPerPage() const { return pages_.DataSize() / kFileRecSize; }
  void Load();
  void WritePage(size_t pageIndex, const char* context);
  void Fill(TSearchRec& record, int index) const;

  TPageFileManager& pages_;
  TFreeSpaceManager& space_;
  TDIRArray items_;
  std::vector<int> openCounts_;            // per entry, not stored
  std::vector<int32_t> dirPages_;          // chain order
  std::vector<std::optional<std::vector<int>>> searches_;  // result lists of open searches
};

// Matches name against a pattern of "*" (any run) and "?" (one character),
// without regard to case; "*.*" and "*" match everything.
bool MatchesPattern(const std::string& pattern, const std::string& name);

}  // namespace ombrel::engine
