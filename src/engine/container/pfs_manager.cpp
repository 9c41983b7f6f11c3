/*
 * Keeps the engine-wide registry of open stores, handing each caller the registered store for a
 * path and kind or creating and registering a new one. Every public call takes the same recursive
 * lock through Guard, so CreatePFS can call ReleasePFSHandle while already holding it. Stores are
 * owned by unique_ptr in stores_, so erasing an entry or calling Clear destroys the store and
 * whatever files it holds open. Containers get special handling: an existence check, a read-only
 * decision, and release by path.
 */
#include "engine/container/pfs_manager.h"

#include <algorithm>

#include "engine/container/disk_plain_file_system.h"
#include "engine/container/engine_error.h"
#include "engine/container/memory_plain_file_system.h"
#include "engine/container/store_names.h"
#include "engine/container/temporary_plain_file_system.h"
#include "engine/container/vsfs_plain_file_system.h"
#include "platform/file.h"

namespace ombrel::engine {
namespace {

// Holds the registry lock and counts its depth.
class Guard {
 public:
  // Locks on construction and unlocks on destruction; depth_ follows how many Guards are live,
  // including nested ones on the same thread.
  Guard(std::recursive_mutex& mutex, int& depth) : lock_(mutex), depth_(depth) { ++depth_; }
  ~Guard() { --depth_; }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

 private:
  std::lock_guard<std::recursive_mutex> lock_;
  int& depth_;
};

}  // namespace

TPFSManager::~TPFSManager() { Clear(); }

// Function-local static: created on first use, and its destructor runs Clear at program exit.
TPFSManager& TPFSManager::Instance() {
  static TPFSManager manager;
  return manager;
}

// Linear scan with SameName; the first store of the same kind whose path matches wins.
TAbstractPlainFileSystem* TPFSManager::Find(const std::string& path, StoreKind kind) const {
  for (const auto& store : stores_)
    if (store->Kind() == kind && SameName(store->Path(), path)) return store.get();
  return nullptr;
}

// Opening for read-write while denying writes fails when another handle already writes the file.
// The probe is closed at once and is only used for this test.
bool TPFSManager::DecideReadOnly(const std::string& path) {
  platform::File probe;
  if (!probe.Open(path, platform::File::Access::ReadWrite, platform::File::Share::DenyWrite,
                  platform::File::Disposition::OpenExisting))
    return true;
  probe.Close();
  return platform::File::IsReadOnly(path) || !platform::File::CanWriteAttributes(path);
}

TAbstractPlainFileSystem* TPFSManager::GetPFSHandle(const std::string& path, const std::string& password,
                                                    bool inMemory, bool& readOnly, TDatabaseFileMode fileMode,
                                                    StoreKind kind) {
  Guard guard(lock_, depth_);
  if (kind != StoreKind::Disk && kind != StoreKind::Container && kind != StoreKind::Memory &&
      kind != StoreKind::Temporary)
    throw EngineError("TPFSManager.GetPFSHandle - Unsuuported file store mode.");
  // Disk and temporary stores are looked up by folder path with a trailing '/'; an empty path
  // stays empty. Container and memory paths are used as given.
  std::string key = kind == StoreKind::Disk || kind == StoreKind::Temporary
                        ? (path.empty() || path.back() == '/' ? path : path + "/")
                        : path;
  // An already registered container reports its own read-only state; for other kinds readOnly is
  // left as the caller passed it.
  if (TAbstractPlainFileSystem* store = Find(key, kind)) {
    if (kind == StoreKind::Container) readOnly = static_cast<TVSFSPlainFileSystem*>(store)->ReadOnly();
    return store;
  }
  try {
    std::unique_ptr<TAbstractPlainFileSystem> store;
    switch (kind) {
      case StoreKind::Disk:
        store = std::make_unique<TDiskPlainFileSystem>(path);
        break;
      case StoreKind::Container:
        // A missing container file gives nullptr without registering anything; containers are only
        // created through CreatePFS.
        if (!platform::File::Exists(path)) return nullptr;
        // The probe runs only when the caller has not already asked for read-only and the store is
        // on disk.
        if (!readOnly && !inMemory) readOnly = DecideReadOnly(path);
        store = std::make_unique<TVSFSPlainFileSystem>(path, password, inMemory, readOnly, fileMode, false);
        // The store may end up read-only even when read-write was asked for, so readOnly is taken
        // back from it.
        readOnly = static_cast<TVSFSPlainFileSystem*>(store.get())->ReadOnly();
        break;
      case StoreKind::Memory:
        store = std::make_unique<TMemoryPlainFileSystem>(path);
        break;
      case StoreKind::Temporary:
        store = std::make_unique<TTemporaryPlainFileSystem>(path);
        break;
    }
    stores_.push_back(std::move(store));
    return stores_.back().get();
  } catch (const std::exception&) {
    return nullptr;
  }
}

// Only container stores are released; the second argument is ignored. At most one matching entry
// is erased.
void TPFSManager::ReleasePFSHandle(const std::string& path, bool) {
  Guard guard(lock_, depth_);
  auto it = std::find_if(stores_.begin(), stores_.end(), [&](const auto& store) {
    return store->Kind() == StoreKind::Container && SameName(store->Path(), path);
  });
  if (it != stores_.end()) stores_.erase(it);
}

bool TPFSManager::CreatePFS(const std::string& path, const std::string& password, TDatabaseFileMode fileMode,
                            bool inMemory) {
  Guard guard(lock_, depth_);
  // Any registered container for the path is destroyed first, so the new one replaces it rather
  // than sitting beside it.
  ReleasePFSHandle(path, inMemory);
  try {
    stores_.push_back(std::make_unique<TVSFSPlainFileSystem>(path, password, inMemory, false, fileMode, true));
  } catch (const std::exception&) {
    return false;
  }
  // The 'true' last argument above asks the store to create the file. A disk container is then
  // unregistered and destroyed again; an in-memory one stays registered.
  if (!inMemory) ReleasePFSHandle(path, inMemory);
  return true;
}

void TPFSManager::BackupPFS(const std::string& path, bool inMemory, const std::string& target) {
  Guard guard(lock_, depth_);
  if (auto* store = static_cast<TVSFSPlainFileSystem*>(Find(path, StoreKind::Container))) {
    store->Container().CopyTo(target);
    return;
  }
  // With no registered store, the file is opened read-only just for the copy. Because the mode is
  // not create, the size and extent arguments are not used, and the destructor closes the file
  // when the function returns.
  TVSingleFileSystem container(path, -1, 8, 4096, {}, {}, {}, inMemory, kModeContainerReadOnly);
  container.CopyTo(target);
}

void TPFSManager::Clear() {
  Guard guard(lock_, depth_);
  stores_.clear();
}

}  // namespace ombrel::engine
