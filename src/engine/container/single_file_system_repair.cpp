// Container rebuild: every entry is copied into a new container, which then
// takes the old container's name. RepairFile (compaction, repair) treats an
// unreadable page as the spoiler of its file or of the whole rebuild;
// SalvageFile keeps whatever a damaged container still holds.
#include <algorithm>
#include <cstring>

#include "engine/container/container_salvage.h"
#include "engine/container/engine_error.h"
#include "engine/container/single_file_system.h"
#include "platform/file.h"
#include "platform/system.h"

namespace ombrel::engine {
namespace {

using TSalvagedPage = TPageFileManager::TSalvagedPage;

// Line end of every log line written by a rebuild.
constexpr char kEol[] = "\r\n";
constexpr size_t kCopyRun = 256;  // intact pages copied per read and per write

// Wraps a path in double quotes for the log texts.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Cuts at the last backslash: "\docs\a.txt" gives "\docs". "\a.txt" (cut at 0) and a name with no
// backslash both give "", meaning no folder to force.
std::string ParentPath(const std::string& path) {
  size_t cut = path.find_last_of('\\');
  return cut == 0 || cut == std::string::npos ? std::string() : path.substr(0, cut);
}

// A page that could not be read during the copy of one file.
struct CopyFailure {
  // The ContainerError that lands in lastError_ when the file is dropped from the copy.
  int code;
};

// What became of the pages of one file copied by a salvage.
struct PageTally {
  int stored = 0;  // checksum failed, stored bytes kept
  int lost = 0;    // zero-filled
  int total = 0;

  // Builds e.g. "File "\a": 2 damaged page(s) kept as stored; 1 unreadable page(s) zero-filled. 9
  // page(s) in all." back() turns the last ';' into '.'. It is only called when stored + lost > 0,
  // so the ':' is never replaced.
  std::string Describe(const std::string& path) const {
    std::string text = "File " + Quoted(path) + ":";
    if (stored > 0) text.append(" ").append(std::to_string(stored)).append(" damaged page(s) kept as stored;");
    if (lost > 0) text.append(" ").append(std::to_string(lost)).append(" unreadable page(s) zero-filled;");
    text.back() = '.';
    return text.append(" ").append(std::to_string(total)).append(" page(s) in all.").append(kEol);
  }
};

}  // namespace

bool TVSingleFileSystem::RepairFile(std::string& log, bool deleteCorrupted, const std::string& newPassword,
                                    const std::string& question, const std::string& answer, bool rekey) {
  return Rebuild(log, deleteCorrupted, false, newPassword, question, answer, rekey);
}

bool TVSingleFileSystem::SalvageFile(std::string& log, bool deleteCorrupted) {
  return Rebuild(log, deleteCorrupted, true, {}, {}, {}, false);
}

bool TVSingleFileSystem::Rebuild(std::string& log, bool deleteCorrupted, bool salvage, const std::string& newPassword,
                                 const std::string& question, const std::string& answer, bool rekey) {
  // Reset before the early returns, so a refused rebuild reports no damage.
  damagedPages_ = lostEntries_ = 0;
  // A read-only container is refused unless it was opened for salvage. A container in memory is
  // never rebuilt.
  if ((ReadOnly() && !salvageOpen_) || inMemory_) return false;
  // A negative result means the free space is unknown, and the rebuild goes ahead. Otherwise the
  // disk must hold at least the current container size.
  int64_t free = platform::System::FreeDiskSpace(path_);
  if (free >= 0 && free < GetSize()) {
    log += std::string("Not enough space.") + kEol;
    OutOfSpace();
    return false;
  }
  const std::string newPath = path_ + "_new";
  // The new container keeps the part size, extent page count and page size. It takes the new
  // password, question and answer only when rekeying.
  auto fresh = std::make_unique<TVSingleFileSystem>(newPath, pages_->File().MaxPartSize(), ExtentPageCount(), PageSize(),
                                                    rekey ? answer : std::string(), rekey ? question : std::string(),
                                                    rekey ? newPassword : std::string(), false, kModeCreate);
  fresh->SetJournaled(false);  // a failed rebuild throws the new container away whole
  // Without rekeying, the new container gets the old password, encrypted flag and page key. Pages
  // copied as stored bytes then read back under the same key.
  if (!rekey) {
    TVSFSHeader& header = fresh->pages_->Header();
    header.password = pages_->Header().password;
    header.encrypted = pages_->Header().encrypted;
    fresh->pages_->SetPageKey(pages_->PageKey());
    fresh->pages_->SaveHeader();
  }
  // The new container is closed before its disk files are deleted.
  auto dropFresh = [&] {
    fresh.reset();
    TVSFSHugeFile::DeleteContainer(newPath);
  };
  // A folder that cannot be made is logged, not fatal. The existence check logs again when it is
  // still missing, so a throw gives two lines.
  auto forceFolder = [&](int index, const std::string& folder) {
    try {
      fresh->ForceDirectories(folder);
    } catch (const std::exception& e) {
      log += "Directory #" + std::to_string(index) + ": " + Quoted(folder) + " deleted. Error: " + kEol + e.what() + kEol;
    }
    if (!fresh->DirectoryExists(folder)) log += "Directory " + Quoted(folder) + " deleted. " + kEol;
  };
  try {
    // Reads the layout from the pages alone, so it also works in salvage mode, where no managers
    // are loaded.
    const TContainerSalvage source(*pages_);
    lostEntries_ = source.LostEntries();
    if (salvage) {
      // Mended structure counts as damage: the copy of the damaged file stays.
      damagedPages_ = source.DamagedStructurePages() + source.AdoptedPages();
      if (source.LostEntries() > 0)
        log += std::to_string(source.LostEntries()) + " directory entrie(s) could not be read." + kEol;
      if (source.DamagedStructurePages() > 0)
        log += std::to_string(source.DamagedStructurePages()) + " damaged directory or map page(s) read as stored." +
               kEol;
      if (source.AdoptedPages() > 0)
        log += std::to_string(source.AdoptedPages()) + " data page(s) of a lost page map found again." + kEol;
      if (source.LostFiles() > 0)
        log += std::to_string(source.LostFiles()) + " file(s) of lost directory entries put in \"\\lost+found\"." +
               kEol;
    }
    const auto& entries = source.Entries();
    const int count = static_cast<int>(entries.size());
    std::vector<uint8_t> page(static_cast<size_t>(pages_->DataSize()));
    std::vector<uint8_t> run(kCopyRun * page.size());
    for (int i = 0; i < count; ++i) {
      bool cancel = false;
      // count is at least 1 inside the loop. The 64-bit product keeps i * 100 from overflowing.
      if (onProgress_) onProgress_(int(int64_t(i) * 100 / count), cancel);
      if (cancel) {
        dropFresh();
        log += std::string("RepairFile cancelled. Original file restored.") + kEol;
        return false;
      }
      const FileRec& item = entries[static_cast<size_t>(i)].item;
      const std::string& path = entries[static_cast<size_t>(i)].path;
      if (item.isFolder) {
        forceFolder(entries[static_cast<size_t>(i)].index, path);
        continue;
      }
      // Parents are forced first because FileCreate fails in a missing folder. Its negative handle
      // then skips the file.
      if (!ParentPath(path).empty()) forceFolder(entries[static_cast<size_t>(i)].index, ParentPath(path));
      int handle = fresh->FileCreate(path);
      if (handle < 0) continue;  // its folder is gone (logged above)
      // The entry comes from the new container's handle. copy keeps the new page map and takes the
      // old entry's password and times.
      const int entry = fresh->handles_[handle].entry;
      FileRec copy = fresh->dir_->ReadItem(entry);
      copy.password = item.password;
      copy.hasPassword = item.hasPassword;
      copy.attributes = item.attributes;
      copy.created = item.created;
      copy.modified = item.modified;
      copy.accessed = item.accessed;
      try {
        const std::vector<int32_t>& oldPages = source.DataPages(static_cast<size_t>(i));
        // In repair mode, a page list holding page 0, or too short for the size, counts as an
        // unreadable map. For example, size 10000 at 4000 data bytes per page needs 3 pages. This
        // aborts the whole rebuild, or with deleteCorrupted drops only this file.
        if (!salvage && (std::find(oldPages.begin(), oldPages.end(), 0) != oldPages.end() ||
                         int64_t(oldPages.size()) * pages_->DataSize() < item.size)) {
          if (!deleteCorrupted) throw EngineError("TUserFilePageMapManager.GetMaps - Error on reading map page.");
          throw CopyFailure{kErrRepairMap};
        }
        // Salvage copies only the length TContainerSalvage could recover, which may be below the
        // recorded size.
        const int64_t size = salvage ? source.SalvagedSize(static_cast<size_t>(i)) : item.size;
        // Allocates the new pages first, so the list read next matches the size.
        if (size > 0 && !fresh->maps_->SetSize(copy, size, false)) {
          fresh->OutOfSpace();
          throw EngineError("Not enough space");
        }
        std::vector<int32_t> newPages;
        if (copy.firstMapPageNo != -1) newPages = fresh->maps_->GetMaps(copy).dataPages;
        const bool ownKey = item.hasPassword != 0;  // its key is unknown here: pages move as stored
        // How the old page is read: its own-password flag, or the container's encryption.
        const uint8_t encryption = ownKey ? 1 : pages_->Header().encrypted;
        PageTally tally;
        // Only pages present in both lists are copied.
        const size_t pageCount = std::min(oldPages.size(), newPages.size());
        // Intact pages go in runs (neighbours in one read and one write); a
        // page of a file with its own password, or the page where a run
        // stopped, goes by itself and is salvaged or refused below.
        for (size_t k = 0; k < pageCount;) {
          if (!ownKey) {
            const int want = static_cast<int>(std::min(kCopyRun, pageCount - k));
            // got counts how many pages of the run were read. When got < want, k stops at the page
            // that failed, and that page is handled singly below. With got == 0, page k goes there
            // straight away.
            const int got = pages_->ReadDataPages(&oldPages[k], want, run.data(), {});
            if (got > 0 && !fresh->pages_->WriteDataPages(&newPages[k], got, run.data(), {},
                                                          fresh->pages_->Header().encrypted)) {
              fresh->OutOfSpace();
              throw EngineError("Not enough space");
            }
            // The disk takes the copy while the next runs are read: the
            // flush before the swap then waits for little.
            if (got > 0) fresh->pages_->File().StartWriteBack();
            tally.total += got;
            k += static_cast<size_t>(got);
            if (got == want) continue;
          }
          TPageHeader stored;
          // kIntact, kStored (bad checksum, sane header, bytes kept) or kLost (zero-filled).
          const TSalvagedPage status =
              pages_->SalvagePage(oldPages[k], page.data(), -1, kPageUserData, encryption, ownKey, &stored);
          // Repair accepts only intact pages. Salvage takes all three outcomes.
          if (status != TSalvagedPage::kIntact && !salvage) {
            if (!deleteCorrupted) throw EngineError("TVSingleFileSystem.RepairFile - can not read page, pageNo = " +
                                                    std::to_string(oldPages[k]));
            throw CopyFailure{kErrRepairPage};
          }
          ++tally.total;
          if (status == TSalvagedPage::kStored) ++tally.stored;
          if (status == TSalvagedPage::kLost) ++tally.lost;
          // A lost page is written plain: its zeros read back as zeros.
          const uint8_t written = status == TSalvagedPage::kLost ? 0
                                  : ownKey                       ? stored.encryption
                                                                 : fresh->pages_->Header().encrypted;
          TPageHeader header{0, 0, kPageUserData, written, 0};
          // ownKey passes the page through under the file's own key.
          if (!fresh->pages_->WritePage(newPages[k], header, page.data(), int(page.size()), {}, ownKey)) {
            fresh->OutOfSpace();
            throw EngineError("Not enough space");
          }
          ++k;
        }
        damagedPages_ += tally.stored + tally.lost;
        if (tally.stored + tally.lost > 0) log += tally.Describe(path);
        if (size < item.size) {
          // Pages lost past the salvaged size, rounded up. For example, 10000 recorded and 4000
          // salvaged at 4000 per page gives (6000 + 3999) / 4000 = 2.
          damagedPages_ += int((item.size - size + pages_->DataSize() - 1) / pages_->DataSize());
          log += "File " + Quoted(path) + ": cut from " + std::to_string(item.size) + " to " + std::to_string(size) +
                 " bytes, its last pages being lost." + kEol;
        }
        // With deleteCorrupted, a file whose every page was zero-filled is dropped. total > 0
        // keeps empty files.
        if (tally.total > 0 && tally.lost == tally.total && deleteCorrupted) throw CopyFailure{kErrRepairPage};
        copy.size = size;
        // The size and copied metadata are written only after all pages are in place.
        fresh->dir_->WriteItem(entry, copy);
        fresh->FileClose(handle);
      } catch (const CopyFailure& failure) {
        lastError_ = failure.code;
        log += "File " + Quoted(path) + " deleted. " + kEol;
        // The entry is written as it stands, with any pages SetSize gave it, before the close and
        // delete. DeleteFile then works on that entry.
        fresh->dir_->WriteItem(entry, copy);
        fresh->FileClose(handle);
        fresh->DeleteFile(path);
      }
    }
    // The copy takes the old file's place only once it is on the disk.
    fresh->pages_->File().Flush();
  } catch (const std::exception& e) {
    // The exception text follows the line without a line end.
    log += std::string("Critical error occured. Original file restored.") + kEol + e.what();
    dropFresh();
    return false;
  }
  // The new container is closed so its files can be renamed.
  fresh.reset();
  return SwapWithRebuilt(newPath, rekey ? newPassword : password_);
}

// Closes this container, sets it aside under a free name, gives the rebuilt one its name and
// reopens. On any rename failure the old file keeps or regains the name.
bool TVSingleFileSystem::SwapWithRebuilt(const std::string& newPath, const std::string& password) {
  Close();
  std::string aside;
  // The aside name is path_ plus the first number n whose file does not exist, e.g. path_ + "0".
  for (int n = 0;; ++n) {
    aside = path_ + std::to_string(n);
    if (!platform::File::Exists(aside)) break;
  }
  bool swapped = TVSFSHugeFile::RenameContainer(path_, aside);
  if (swapped && !TVSFSHugeFile::RenameContainer(newPath, path_)) {
    // The second rename failed, so the old container takes its name back.
    TVSFSHugeFile::RenameContainer(aside, path_);
    swapped = false;
  }
  // A fresh page manager is needed by both reopen paths below.
  pages_ = std::make_unique<TPageFileManager>(false);
  if (!swapped) {
    TVSFSHugeFile::DeleteContainer(newPath);
    // Reopens in the mode it had, with the old password.
    if (salvageOpen_) {
      OpenForSalvage(password_);
    } else {
      Open(kModeContainer, password_);
    }
    lastError_ = kErrRepairRename;
    return false;
  }
  // The old container is deleted only once the rebuilt one holds the name.
  TVSFSHugeFile::DeleteContainer(aside);
  password_ = password;
  // After a successful swap the container is open normally, even after a salvage open.
  salvageOpen_ = false;
  Open(kModeContainer, password_);
  bool cancel = false;
  // Reports completion; a cancel at this point is ignored.
  if (onProgress_) onProgress_(100, cancel);
  return true;
}

}  // namespace ombrel::engine
