/*
 * Verifies a container without changing it, in one pass over Checker's steps. Run first records
 * which structure owns each page, with the page type and checksum length it must have. The
 * free-space map pages are recorded first, then the directory pages, then, while the directory is
 * checked, each file's map and data pages. CheckPages then reads every owned page, and CheckMaps
 * compares the free-space bits with that ownership. Every finding is a text appended to the report
 * rather than an exception.
 */
#include "engine/container/container_check.h"

#include <map>
#include <set>

#include "engine/container/dir_array.h"
#include "engine/container/single_file_system.h"

namespace ombrel::engine {
namespace {

// What an owned page must show: its page type, and how many leading bytes its checksum covers.
struct Role {
  uint8_t type;
  int length;         // bytes covered by the checksum
  std::string owner;  // for messages
};

class Checker {
 public:
  Checker(TVSingleFileSystem& fs, CheckReport& report) : fs_(fs), report_(report) {}

  // CheckPages and CheckMaps read owners_, so every Own call, including those made in
  // CheckDirectory, must come before them.
  void Run() {
    const TVSFSHeader& h = fs_.Pages().Header();
    const int dataSize = fs_.Pages().DataSize();
    const int bits = 8 * dataSize;
    const int e = h.extentPageCount;
    // PFS bytes are the data bits rounded down to a multiple of e. GAM bytes are the bits rounded
    // down to a multiple of the extents one PFS page covers. With dataSize 1000 and e 8 there are
    // 8000 bits, so pfsBytes is 1000 and gamBytes is 1000.
    const int pfsBytes = (bits - bits % e) / 8;
    const int gamBytes = (bits - bits % (pfsBytes * 8 / e)) / 8;
    for (int32_t page : fs_.Space().PFSPageMap()) Own(page, {kPagePFS, pfsBytes, "PFS"});
    for (int32_t page : fs_.Space().GAMPageMap()) {
      Own(page, {kPageGAM, gamBytes, "GAM"});
      // Each GAM page is followed by its SGAM page.
      Own(page + 1, {kPageSGAM, gamBytes, "SGAM"});
    }
    // Directory pages are checksummed over the data size rounded down to a multiple of 512 bytes.
    for (int32_t page : fs_.Directory().DirPages()) Own(page, {kPageDirectory, (dataSize / 512) * 512, "directory"});
    CheckDirectory();
    CheckPages();
    CheckMaps();
    Summarise();
  }

 private:
  void Problem(const std::string& text) { report_.problems.push_back(text); }

  // The first claim on a page keeps it, and any later claim is reported as a clash.
  void Own(int32_t page, Role role) {
    auto [it, inserted] = owners_.emplace(page, role);
    if (!inserted) Problem("page " + std::to_string(page) + " belongs to " + it->second.owner + " and " + role.owner);
  }

  void CheckDirectory() {
    TDIRManager& dir = fs_.Directory();
    // Keyed by parent and folded name, so a repeat is found only within the same folder.
    std::set<std::pair<int32_t, std::string>> names;
    for (int i = 0; i < dir.Count(); ++i) {
      const FileRec& item = dir.ReadItem(i);
      if (item.deleted) continue;
      const std::string path = dir.GetPath(i);
      if (item.fileName.empty()) Problem("entry " + std::to_string(i) + " has no name");
      // A parent of -1 is the root; any other parent must lie in range, differ from the entry and
      // be a live folder.
      if (item.parentId < -1 || item.parentId >= dir.Count() || item.parentId == i ||
          (item.parentId >= 0 && (!dir.ReadItem(item.parentId).isFolder || dir.ReadItem(item.parentId).deleted)))
        Problem("entry " + std::to_string(i) + " " + path + " has no valid folder");
      if (!names.insert({item.parentId, FoldName(item.fileName)}).second)
        Problem("entry " + std::to_string(i) + " " + path + " repeats a name");
      if (item.isFolder) {
        ++folders_;
        if (item.firstMapPageNo != -1) Problem("folder " + path + " owns pages");
        continue;
      }
      ++files_;
      if (item.size < 0) Problem("file " + path + " has a negative size");
      // A file without a page map may only be empty.
      if (item.firstMapPageNo == -1) {
        if (item.size > 0) Problem("file " + path + " has a size but no page map");
        continue;
      }
      // GetMaps may throw on a broken chain; that becomes one problem for this file, and the
      // remaining entries are still checked.
      try {
        const auto& maps = fs_.PageMaps().GetMaps(item);
        const int64_t dataSize = fs_.Pages().DataSize();
        // Rounded up: a size of 5000 with a data size of 4096 needs 2 data pages.
        const int64_t expected = (item.size + dataSize - 1) / dataSize;
        if (int64_t(maps.dataPages.size()) != expected)
          Problem("file " + path + " has " + std::to_string(maps.dataPages.size()) + " data pages for its size");
        for (int32_t page : maps.mapPages) Own(page, {kPageMap, int(dataSize), "map of " + path});
        for (int32_t page : maps.dataPages) Own(page, {kPageUserData, int(dataSize), path});
      } catch (const std::exception& e) {
        Problem("file " + path + ": " + e.what());
      }
    }
  }

  void CheckPages() {
    TPageFileManager& pages = fs_.Pages();
    std::vector<uint8_t> buffer(static_cast<size_t>(pages.DataSize()));
    // Whole pages the stream actually holds, so a cut file shows up as pages beyond its end.
    const int64_t streamPages = pages.StreamSize() / pages.PageSize();
    for (const auto& [page, role] : owners_) {
      if (page < 1 || page >= pages.Header().pageCount) {
        Problem("page " + std::to_string(page) + " of " + role.owner + " is beyond the page count");
        continue;
      }
      if (page >= streamPages) {
        Problem("page " + std::to_string(page) + " of " + role.owner + " is beyond the end of the file");
        continue;
      }
      TPageHeader header;
      if (!pages.ReadPage(page, buffer.data(), role.length, {}, &header, true)) {
        Problem("page " + std::to_string(page) + " of " + role.owner + ": error " + std::to_string(pages.LastError()));
        continue;
      }
      if (header.type != role.type)
        Problem("page " + std::to_string(page) + " of " + role.owner + " has type " + std::to_string(header.type));
    }
  }

  void CheckMaps() {
    TFreeSpaceManager& space = fs_.Space();
    const int e = space.ExtentPages();
    // Free-space bits count from page 1, so relative page r is absolute page r + 1.
    const int64_t total = space.ExtentCount() * e;
    for (int64_t relative = 0; relative < total; ++relative) {
      const int32_t page = int32_t(relative + 1);
      const bool used = !space.PageFree(relative);
      const bool owned = owners_.count(page) != 0;
      if (used) ++used_;
      if (used && !owned) Problem("page " + std::to_string(page) + " is marked used but nothing owns it");
      if (!used && owned) Problem("page " + std::to_string(page) + " of " + owners_.at(page).owner + " is marked free");
    }
    // An extent flagged free must have all e pages free; one flagged mixed needs at least one free
    // page and must not also be flagged free.
    for (int64_t x = 0; x < space.ExtentCount(); ++x) {
      int freePages = 0;
      for (int i = 0; i < e; ++i) freePages += space.PageFree(x * e + i) ? 1 : 0;
      if (space.ExtentFree(x) && freePages != e) Problem("extent " + std::to_string(x) + " is marked free but has pages in use");
      if (space.ExtentMixed(x) && (freePages == 0 || space.ExtentFree(x)))
        Problem("extent " + std::to_string(x) + " is marked mixed but has no free page or is free");
    }
    for (const auto& [page, role] : owners_)
      if (page - 1 >= total) Problem("page " + std::to_string(page) + " of " + role.owner + " lies outside every extent");
  }

  void Summarise() {
    const TVSFSHeader& h = fs_.Pages().Header();
    report_.summary.push_back("page size " + std::to_string(h.pageSize) + ", extent " + std::to_string(h.extentPageCount) +
                              " pages, " + std::to_string(h.pageCount) + " pages");
    report_.summary.push_back(std::to_string(files_) + " files, " + std::to_string(folders_) + " folders, " +
                              std::to_string(h.dirItemCount) + " directory entries");
    report_.summary.push_back(std::to_string(used_) + " pages in use, " +
                              std::to_string(fs_.Space().FreeExtentCount()) + " free extents, " +
                              std::to_string(fs_.Space().MixedExtentCount()) + " mixed extents");
    report_.summary.push_back(h.encrypted ? "enciphered" : "not enciphered");
  }

  TVSingleFileSystem& fs_;
  CheckReport& report_;
  std::map<int32_t, Role> owners_;
  int files_ = 0;
  int folders_ = 0;
  int64_t used_ = 0;
};

}  // namespace

// Any exception, from opening the container or from the checks, becomes a single problem line, so
// the caller always gets a report.
CheckReport CheckContainer(const std::string& path, const std::string& password) {
  CheckReport report;
  try {
    TVSingleFileSystem fs(path, -1, 8, 4096, {}, {}, password, false, kModeContainerReadOnly);
    Checker(fs, report).Run();
  } catch (const std::exception& e) {
    report.problems.push_back(e.what());
  }
  return report;
}

}  // namespace ombrel::engine
