// Container repair: every readable entry is copied into a new container,
// which then takes the damaged container's name.
#include <algorithm>
#include <cstring>

#include "engine/container/engine_error.h"
#include "engine/container/single_file_system.h"
#include "platform/file.h"
#include "platform/system.h"

namespace ombrel::engine {
namespace {

constexpr char kEol[] = "\r\n";
constexpr size_t kCopyRun = 256;  // pages copied per read and per write

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string ParentPath(const std::string& path) {
  size_t cut = path.find_last_of('\\');
  return cut == 0 || cut == std::string::npos ? std::string() : path.substr(0, cut);
}

// A page that could not be read during the copy of one file.
struct CopyFailure {
  int code;
};

}  // namespace

bool TVSingleFileSystem::RepairFile(std::string& log, bool deleteCorrupted, const std::string& newPassword,
                                    const std::string& question, const std::string& answer, bool rekey) {
  if (ReadOnly() || inMemory_) return false;
  int64_t free = platform::System::FreeDiskSpace(path_);
  if (free >= 0 && free < GetSize()) {
    log += std::string("Not enough space.") + kEol;
    OutOfSpace();
    return false;
  }
  const std::string newPath = path_ + "_new";
  auto fresh = std::make_unique<TVSingleFileSystem>(newPath, pages_->File().MaxPartSize(), ExtentPageCount(), PageSize(),
                                                    rekey ? answer : std::string(), rekey ? question : std::string(),
                                                    rekey ? newPassword : std::string(), false, kModeCreate);
  fresh->SetJournaled(false);  // a failed rebuild throws the new container away whole
  if (!rekey) {
    TVSFSHeader& header = fresh->pages_->Header();
    header.password = pages_->Header().password;
    header.encrypted = pages_->Header().encrypted;
    fresh->pages_->SetPageKey(pages_->PageKey());
    fresh->pages_->SaveHeader();
  }
  auto dropFresh = [&] {
    fresh.reset();
    TVSFSHugeFile::DeleteContainer(newPath);
  };
  auto forceFolder = [&](int index, const std::string& folder) {
    try {
      fresh->ForceDirectories(folder);
    } catch (const std::exception& e) {
      log += "Directory #" + std::to_string(index) + ": " + Quoted(folder) + " deleted. Error: " + kEol + e.what() + kEol;
    }
    if (!fresh->DirectoryExists(folder)) log += "Directory " + Quoted(folder) + " deleted. " + kEol;
  };
  try {
    const int count = dir_->Count();
    std::vector<uint8_t> page(static_cast<size_t>(pages_->DataSize()));
    std::vector<uint8_t> run(kCopyRun * page.size());
    for (int i = 0; i < count; ++i) {
      bool cancel = false;
      if (onProgress_) onProgress_(count == 0 ? 0 : int(int64_t(i) * 100 / count), cancel);
      if (cancel) {
        dropFresh();
        log += std::string("RepairFile cancelled. Original file restored.") + kEol;
        return false;
      }
      const FileRec item = dir_->ReadItem(i);
      if (item.deleted) continue;
      const std::string path = dir_->GetPath(i);
      if (item.isFolder) {
        forceFolder(i, path);
        continue;
      }
      if (!ParentPath(path).empty()) forceFolder(i, ParentPath(path));
      int handle = fresh->FileCreate(path);
      if (handle < 0) continue;  // its folder is gone (logged above)
      const int entry = fresh->handles_[handle].entry;
      FileRec copy = fresh->dir_->ReadItem(entry);
      copy.password = item.password;
      copy.hasPassword = item.hasPassword;
      copy.attributes = item.attributes;
      copy.created = item.created;
      copy.modified = item.modified;
      copy.accessed = item.accessed;
      try {
        std::vector<int32_t> oldPages;
        if (item.firstMapPageNo != -1 || item.size > 0) {
          try {
            oldPages = maps_->GetMaps(item).dataPages;
          } catch (const EngineError&) {
            if (!deleteCorrupted) throw;
            throw CopyFailure{kErrRepairMap};
          }
        }
        if (item.size > 0 && !fresh->maps_->SetSize(copy, item.size, false)) {
          fresh->OutOfSpace();
          throw EngineError("Not enough space");
        }
        std::vector<int32_t> newPages;
        if (copy.firstMapPageNo != -1) newPages = fresh->maps_->GetMaps(copy).dataPages;
        const bool ownKey = item.hasPassword != 0;  // its key is unknown here: pages move as stored
        const size_t pageCount = std::min(oldPages.size(), newPages.size());
        // Pages go in runs (neighbours in one read and one write); a page of
        // a file with its own password, or the page a run stopped at, goes
        // by itself.
        for (size_t k = 0; k < pageCount;) {
          if (!ownKey) {
            const int want = static_cast<int>(std::min(kCopyRun, pageCount - k));
            const int got = pages_->ReadDataPages(&oldPages[k], want, run.data(), {});
            if (got > 0 && !fresh->pages_->WriteDataPages(&newPages[k], got, run.data(), {},
                                                          fresh->pages_->Header().encrypted)) {
              fresh->OutOfSpace();
              throw EngineError("Not enough space");
            }
            k += static_cast<size_t>(got);
            if (got == want) continue;
          }
          TPageHeader stored;
          if (!pages_->ReadPage(oldPages[k], page.data(), -1, {}, &stored, ownKey)) {
            if (!deleteCorrupted) throw EngineError("TVSingleFileSystem.RepairFile - can not read page, pageNo = " +
                                                    std::to_string(oldPages[k]));
            throw CopyFailure{kErrRepairPage};
          }
          TPageHeader header{0, 0, kPageUserData, ownKey ? stored.encryption : fresh->pages_->Header().encrypted, 0};
          if (!fresh->pages_->WritePage(newPages[k], header, page.data(), int(page.size()), {}, ownKey)) {
            fresh->OutOfSpace();
            throw EngineError("Not enough space");
          }
          ++k;
        }
        copy.size = item.size;
        fresh->dir_->WriteItem(entry, copy);
        fresh->FileClose(handle);
      } catch (const CopyFailure& failure) {
        lastError_ = failure.code;
        log += "File " + Quoted(path) + " deleted. " + kEol;
        fresh->dir_->WriteItem(entry, copy);
        fresh->FileClose(handle);
        fresh->DeleteFile(path);
      }
    }
  } catch (const std::exception& e) {
    log += std::string("Critical error occured. Original file restored.") + kEol + e.what();
    dropFresh();
    return false;
  }
  fresh.reset();
  Close();
  std::string aside;
  for (int n = 0;; ++n) {
    aside = path_ + std::to_string(n);
    if (!platform::File::Exists(aside)) break;
  }
  const std::string password = rekey ? newPassword : password_;
  bool swapped = TVSFSHugeFile::RenameContainer(path_, aside);
  if (swapped && !TVSFSHugeFile::RenameContainer(newPath, path_)) {
    TVSFSHugeFile::RenameContainer(aside, path_);
    swapped = false;
  }
  pages_ = std::make_unique<TPageFileManager>(false);
  if (!swapped) {
    Open(kModeContainer, password_);
    lastError_ = kErrRepairRename;
    return false;
  }
  TVSFSHugeFile::DeleteContainer(aside);
  password_ = password;
  Open(kModeContainer, password_);
  bool cancel = false;
  if (onProgress_) onProgress_(100, cancel);
  return true;
}

}  // namespace ombrel::engine
