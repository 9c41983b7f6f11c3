/*
 * Shares one TVelaDatabaseManager per store among all TVelaDatabase components that name it.
 * Connect finds a manager by store key, or by the DatabaseName of a database already attached to
 * it, and creates one only when none matches. Databases and cursors attach to and detach from the
 * manager. Read-only state spreads between them, and the manager deletes itself once both lists
 * are empty. A separate registry keeps one TVelaDataManager per table name and store key. It is
 * guarded by its own recursive lock, and the qv functions look up, create and destroy these
 * entries.
 */
#include "engine/access/vela_database_manager.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "engine/access/text_compare.h"
#include "engine/access/vela_database.h"
#include "engine/access/vela_dataset.h"
#include "engine/container/engine_error.h"
#include "engine/container/pfs_manager.h"
#include "engine/table/vela_data_manager.h"

namespace ombrel::engine {
namespace {

// Never destroyed: sessions are static too and disconnect their databases
// when the program ends, after function-local statics may be gone.
std::vector<TVelaDatabaseManager*>& Managers() {
  static auto* managers = new std::vector<TVelaDatabaseManager*>();
  return *managers;
}

// A table storage entry together with the Key() of the manager it was created for. Lookups must
// match both.
struct DataManagerEntry {
  std::unique_ptr<TVelaDataManager> dataManager;
  std::string storeKey;
};

// Never destroyed, for the same reason: a cursor that a static session
// closes at program end still detaches from its table storage.
std::vector<DataManagerEntry>& DataManagers() {
  static auto* list = new std::vector<DataManagerEntry>();
  return *list;
}

// Folds only ASCII letters; every other byte passes through unchanged.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// Priority order: folder path first, then the MEMORY alias (any case, returned as "MEMORY"), then
// the file name. Connect lowercases the result before comparing.
std::string KeyOf(const TVelaDatabase& database) {
  if (!database.FolderPath().empty()) return database.FolderPath();
  if (Upper(database.DatabaseName()) == "MEMORY") return Upper(database.DatabaseName());
  return database.DatabaseFileName();
}

}  // namespace

// Recursive because Connect holds this lock while calling ConnectDatabase, which takes it again.
std::recursive_mutex& DatabaseManagerLock() {
  static std::recursive_mutex lock;
  return lock;
}

std::recursive_mutex& TableStorageLock() {
  static std::recursive_mutex lock;
  return lock;
}

// Unlike KeyOf, this checks a file name first when there is no folder path, then MEMORY, then the
// folder path. kind_ is later passed to the store manager as the StoreKind.
TVelaDatabaseManager::TVelaDatabaseManager(const TVelaDatabase& database) {
  fileMode_ = database.DatabaseFileMode();
  if (!database.DatabaseFileName().empty() && database.FolderPath().empty()) {
    key_ = database.DatabaseFileName();
    fileBased_ = true;
    kind_ = 2;
  } else if (Upper(database.DatabaseName()) == "MEMORY") {
    key_ = Upper(database.DatabaseName());
    kind_ = 3;
  } else {
    key_ = database.FolderPath();
    kind_ = 1;
  }
}

// Only an on-disk container holds a store handle that must be released.
TVelaDatabaseManager::~TVelaDatabaseManager() {
  if (fileBased_ && !inMemory_) TPFSManager::Instance().ReleasePFSHandle(key_, false);
}

int TVelaDatabaseManager::LiveCount() {
  std::lock_guard lock(DatabaseManagerLock());
  return static_cast<int>(Managers().size());
}

// Searches the newest managers first. A manager matches when its own key, or the DatabaseName
// alias of any attached database, equals the lowercased key of this database. If attaching fails,
// a manager left with no databases or cursors is removed again.
TVelaDatabaseManager* TVelaDatabaseManager::Connect(TVelaDatabase& database) {
  std::lock_guard lock(DatabaseManagerLock());
  const std::string key = Lower(KeyOf(database));
  TVelaDatabaseManager* found = nullptr;
  auto& managers = Managers();
  for (auto it = managers.rbegin(); it != managers.rend() && found == nullptr; ++it) {
    if (Lower((*it)->key_) == key) found = *it;
    for (TVelaDatabase* other : (*it)->databases_)
      if (found == nullptr && Lower(other->DatabaseName()) == key) found = *it;
  }
  if (found == nullptr) {
    found = new TVelaDatabaseManager(database);
    managers.push_back(found);
  }
  try {
    found->ConnectDatabase(database);
  } catch (...) {
    found->FreeIfUnused();
    throw;
  }
  return found;
}

void TVelaDatabaseManager::Disconnect(TVelaDatabaseManager* manager, TVelaDatabase& database) {
  std::lock_guard lock(DatabaseManagerLock());
  manager->DisconnectDatabase(database);
}

// Deletes this, so the caller must not touch the object afterwards. A manager that is already out
// of the registry is left alone.
void TVelaDatabaseManager::FreeIfUnused() {
  if (!databases_.empty() || !cursors_.empty()) return;
  auto& managers = Managers();
  auto it = std::find(managers.begin(), managers.end(), this);
  if (it == managers.end()) return;
  managers.erase(it);
  delete this;
}

void TVelaDatabaseManager::ConnectDatabase(TVelaDatabase& database) {
  std::lock_guard lock(DatabaseManagerLock());
  // The first database fixes the manager's memory, mode and password settings. Later ones must
  // agree on InMemory, and a database already attached is not added twice.
  if (databases_.empty()) {
    readOnly_ = database.ReadOnly();
    inMemory_ = database.InMemory();
    fileMode_ = database.DatabaseFileMode();
    password_ = database.Password();
    databases_.push_back(&database);
    if (fileBased_ && !inMemory_) {
      try {
        // Opens the store early. If that fails, the error is dropped here and the database's Open
        // reports the unusable file.
        GetStoreHandle(2);
      } catch (const std::exception&) {
        // Open then finds no store and reports the file as unusable.
      }
    }
  } else if (std::find(databases_.begin(), databases_.end(), &database) == databases_.end()) {
    if (inMemory_ != database.InMemory())
      throw EngineError(
          "TVelaDatabaseManager.ConnectDatabase - database is already open with other in-memory mode value.");
    databases_.push_back(&database);
  }
  // Read-only state is sticky in both directions. A read-only manager forces the database
  // read-only, and a read-only database makes the manager read-only for everyone.
  if (readOnly_) database.SetReadOnly(true);
  if (database.ReadOnly()) readOnly_ = true;
}

void TVelaDatabaseManager::DisconnectDatabase(TVelaDatabase& database) {
  std::lock_guard lock(DatabaseManagerLock());
  auto it = std::find(databases_.begin(), databases_.end(), &database);
  if (it == databases_.end()) return;
  // Loops over a copy so that cursors detaching as they close do not disturb the loop. Only this
  // database's active cursors are closed.
  for (TVelaDataset* cursor : std::vector<TVelaDataset*>(cursors_))
    if (cursor->Database() == &database && cursor->Active()) cursor->Close();
  databases_.erase(std::find(databases_.begin(), databases_.end(), &database));
  FreeIfUnused();
}

void TVelaDatabaseManager::AttachCursor(TVelaDataset* cursor, bool& readOnly, bool inMemory) {
  std::lock_guard lock(DatabaseManagerLock());
  // Only the first cursor on a manager that is not file-based sets memory mode and kind. The
  // readOnly argument is in/out and comes back true if the manager is read-only.
  if (cursors_.empty()) {
    if (!fileBased_) {
      inMemory_ = inMemory;
      kind_ = inMemory ? 3 : 1;
    }
    if (readOnly) readOnly_ = true;
  }
  if (readOnly_) readOnly = true;
  if (std::find(cursors_.begin(), cursors_.end(), cursor) == cursors_.end()) cursors_.push_back(cursor);
}

void TVelaDatabaseManager::DetachCursor(TVelaDataset* cursor) {
  std::lock_guard lock(DatabaseManagerLock());
  cursors_.erase(std::remove(cursors_.begin(), cursors_.end(), cursor), cursors_.end());
  FreeIfUnused();
}

TAbstractPlainFileSystem* TVelaDatabaseManager::GetStoreHandle(int kind) {
  // Kind 0 means the manager's own kind. A request for the memory kind on an in-memory container
  // is served as a container.
  if (kind == 0) kind = kind_;
  if (kind == 3 && inMemory_ && kind_ == 2) kind = kind_;
  bool readOnly = readOnly_;
  TAbstractPlainFileSystem* store = TPFSManager::Instance().GetPFSHandle(key_, password_, inMemory_, readOnly,
                                                                         fileMode_, static_cast<StoreKind>(kind));
  // The store manager may open the store read-only. Once that happens the manager stays read-only.
  readOnly_ = readOnly_ || readOnly;
  return store;
}

void TVelaDatabaseManager::CreateDatabase() {
  if (!cursors_.empty()) throw EngineError("TVelaDatabaseManager.CreateDatabase - Some datasets are connected.");
  // Only a container file is created here; folder and memory stores return without doing anything.
  if (!fileBased_) return;
  if (!inMemory_) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(key_, error);
    std::filesystem::path folder = path.parent_path();
    // For an on-disk file, the parent folder must already exist, because it is not created.
    if (!std::filesystem::is_directory(folder, error))
      throw EngineError("TVelaDatabaseManager.CreateDatabase - Cannot create database file \"" + key_ +
                        "\" as the directory \"" + folder.string() + "\" does not exist");
  }
  // Any handle held under this key is released before a new store is created under the same name.
  TPFSManager::Instance().ReleasePFSHandle(key_, inMemory_);
  if (!TPFSManager::Instance().CreatePFS(key_, password_, fileMode_, inMemory_))
    throw EngineError("TVelaDatabaseManager.CreateDatabase - Cannot create database file \"" + key_ + "\"");
}

// For in-memory stores, a container exists when a handle can be obtained, and a folder-kind store
// always counts as existing.
bool TVelaDatabaseManager::Exists() {
  std::error_code error;
  if (fileBased_) {
    if (inMemory_) return GetStoreHandle(2) != nullptr;
    return std::filesystem::is_regular_file(key_, error);
  }
  if (inMemory_) return true;
  return std::filesystem::is_directory(key_, error);
}

void TVelaDatabaseManager::GetTableNames(std::vector<std::string>& list) {
  list.clear();
  TAbstractPlainFileSystem* store = GetStoreHandle(0);
  if (store == nullptr) return;
  std::vector<std::string> names;
  store->GetFileNames(".dat", names);
  for (const std::string& name : names) {
    // Names that differ only in ASCII case are listed once, and the first one seen is kept.
    bool seen = std::any_of(list.begin(), list.end(), [&](const std::string& n) { return SameTextAscii(n, name); });
    if (!seen) list.push_back(name);
  }
}

// The store key is compared exactly, while the table name is compared without regard to ASCII
// case.
TVelaDataManager* qvFindDataManager(const std::string& tableName, const TVelaDatabaseManager* databaseManager) {
  std::lock_guard lock(TableStorageLock());
  if (databaseManager == nullptr) return nullptr;
  for (const DataManagerEntry& entry : DataManagers())
    if (entry.storeKey == databaseManager->Key() && SameTextAscii(entry.dataManager->TableName(), tableName))
      return entry.dataManager.get();
  return nullptr;
}

TVelaDataManager* qvGetDataManager(const std::string& tableName, TVelaDatabaseManager* databaseManager) {
  std::lock_guard lock(TableStorageLock());
  if (databaseManager == nullptr) throw EngineError("qvGetDataManager - nil pointer to DatabaseManager.");
  // Recursive locking lets qvFindDataManager take the same lock again. A table already registered
  // under this store returns its existing entry.
  if (TVelaDataManager* found = qvFindDataManager(tableName, databaseManager)) return found;
  DataManagers().push_back({std::make_unique<TVelaDataManager>(tableName, databaseManager), databaseManager->Key()});
  return DataManagers().back().dataManager.get();
}

void qvReleaseDataManager(TVelaDataManager* dataManager) {
  std::lock_guard lock(TableStorageLock());
  auto& list = DataManagers();
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.dataManager.get() == dataManager; });
  if (it == list.end()) return;
  // The entry is removed from the list before the data manager is destroyed when doomed goes out
  // of scope, which still happens under the lock.
  std::unique_ptr<TVelaDataManager> doomed = std::move(it->dataManager);
  list.erase(it);
}

}  // namespace ombrel::engine
