#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/container/abstract_plain_file_system.h"
#include "engine/container/database_file_mode.h"
#include "engine/table/table_definitions.h"

namespace ombrel::engine {

class TVelaDatabase;
class TVelaDataset;
class TVelaDataManager;

// The engine's shared locks, always taken in this order: the session lock
// (TVelaSession::Lock), the database-manager lock, the table-storage lock,
// then the store registry's own lock.
std::recursive_mutex& DatabaseManagerLock();
std::recursive_mutex& TableStorageLock();

// One open store, shared by every database naming it and every cursor on it.
// Its key is the container file name, the folder path or "MEMORY"; its kind
// is that of the store registry (1 folder, 2 container, 3 memory,
// 4 temporary). Lives in the global manager list from the first database
// that connects to its key until the last database and cursor have left.
class TVelaDatabaseManager : public TTableStoreSource {
 public:
  ~TVelaDatabaseManager() override;
  TVelaDatabaseManager(const TVelaDatabaseManager&) = delete;
  TVelaDatabaseManager& operator=(const TVelaDatabaseManager&) = delete;

  // The manager for the database's key (a live manager whose key, or one of
  // whose databases' names, equals it without regard to case), or a new
  // registered one. Then ConnectDatabase. Under the database-manager lock.
  static TVelaDatabaseManager* Connect(TVelaDatabase& database);
  // Unregisters the database (closing its cursors on this store) and frees
  // the manager when nothing uses it any more.
  static void Disconnect(TVelaDatabaseManager* manager, TVelaDatabase& database);
  // The number of live managers (for checks).
  static int LiveCount();

  // Registers the database. The first one fixes read-only, in-memory, file
  // mode and password and opens a container store (failures there are
  // swallowed: Open then finds no store). Raises "TVelaDatabaseManager.
  // ConnectDatabase - database is already open with other in-memory mode
  // value." when in-memory modes differ.
  void ConnectDatabase(TVelaDatabase& database);
  void DisconnectDatabase(TVelaDatabase& database);
  // A cursor on this store: the first decides in-memory and kind of a
  // non-file manager and a read-only first cursor makes the store read-only;
  // a read-only store makes the cursor read-only (readOnly is updated).
  void AttachCursor(TVelaDataset* cursor, bool& readOnly, bool inMemory);
  void DetachCursor(TVelaDataset* cursor);

  // The store of that kind (0: the manager's own) from the store registry,
  // or nullptr. May set the manager read-only.
  TAbstractPlainFileSystem* GetStoreHandle(int kind) override;
  // Creates the container of a file-based manager (see TVelaDatabase).
  void CreateDatabase();
  bool Exists();
  // Names of the tables of the store (".dat" files of its root), each once.
  void GetTableNames(std::vector<std::string>& list);

  const std::string& Key() const { return key_; }
  int Kind() const { return kind_; }
  bool FileBased() const { return fileBased_; }
  bool InMemory() const { return inMemory_; }
  bool ReadOnly() const { return readOnly_; }
  const std::vector<TVelaDatabase*>& Databases() const { return databases_; }
  const std::vector<TVelaDataset*>& Cursors() const { return cursors_; }

 private:
  explicit TVelaDatabaseManager(const TVelaDatabase& database);
  void FreeIfUnused();

  std::vector<TVelaDatabase*> databases_;
  std::vector<TVelaDataset*> cursors_;
  bool readOnly_ = false;
  bool inMemory_ = false;
  TDatabaseFileMode fileMode_ = dfmNormal;
  bool fileBased_ = false;
  std::string key_;
  int kind_ = 1;
  std::string password_;
};

// The table storage object of a table in a store, created on first demand;
// shared by every cursor on that table of that store. Raises
// "qvGetDataManager - nil pointer to DatabaseManager." without a manager.
TVelaDataManager* qvGetDataManager(const std::string& tableName, TVelaDatabaseManager* databaseManager);
// Unregisters and frees a table storage object (its last cursor left, or a
// table operation is done with it).
void qvReleaseDataManager(TVelaDataManager* dataManager);
// Whether a table storage object of that table and store is registered.
TVelaDataManager* qvFindDataManager(const std::string& tableName, const TVelaDatabaseManager* databaseManager);

}  // namespace ombrel::engine
