/*
 * Carries out storage-level operations of TVelaTable: reporting encryption and automatic indexes,
 * checking whether a table exists, creating, deleting, renaming and saving tables, listing table
 * names and adding indexes. Operations on closed tables take the session lock, hold the database
 * with a reason through HoldDatabase, and release it through an OperationHold whose destructor
 * runs on every exit path. Storage handles from TableStorage are released by a second hold
 * declared later; since locals are destroyed in reverse order, the storage goes back before the
 * database hold ends.
 */
#include "engine/access/vela_table.h"

#include <random>

#include "engine/access/vela_database.h"
#include "engine/access/vela_database_manager.h"
#include "engine/access/vela_session.h"
#include "engine/container/engine_error.h"
#include "engine/table/vela_data_manager.h"

namespace ombrel::engine {
namespace {

[[noreturn]] void Fail(const std::string& message) { throw EngineError(message); }

// Holds the database for a table operation and lets it go at the end.
class OperationHold {
 public:
  // The release callback runs in the destructor. Any exception from it is swallowed, because a
  // destructor throwing during unwinding would end the program with std::terminate.
  OperationHold(std::function<void()> release) : release_(std::move(release)) {}
  ~OperationHold() {
    try {
      release_();
    } catch (...) {
    }
  }
  OperationHold(const OperationHold&) = delete;
  OperationHold& operator=(const OperationHold&) = delete;

 private:
  std::function<void()> release_;
};

}  // namespace

bool TVelaTable::Encrypted() {
  // An open table reports the storage's setting; a closed one reports the configured value.
  if (Active() && DataManager() != nullptr) return DataManager()->GetEncrypted();
  return encrypted_;
}

bool TVelaTable::AutoIndexes() {
  if (!Active() || DataManager() == nullptr) return autoIndexes_;
  int automatic = 0;
  for (int i = 0; i < DataManager()->IndexCount(); ++i)
    if (DataManager()->IndexHeader(i).Automatic()) ++automatic;
  // True only when more than one automatic index exists. For example, a table with exactly one
  // automatic index reports false.
  return automatic > 1;
}

bool TVelaTable::Exists() {
  // An active table counts as existing without any check. An unknown session name makes GetSession
  // raise 1072.
  if (Active()) return true;
  std::lock_guard lock(SessionLock());
  TVelaSession& session = TVelaSessionList::GetSession(SessionName());
  const std::string file = TableName() + ".dat";
  // The store handle index depends on InMemory(). A database that is not connected is opened just
  // for the check and closed again on both paths.
  auto ask = [&](TVelaDatabase& database) {
    if (database.Connected()) {
      TAbstractPlainFileSystem* store = database.Manager()->GetStoreHandle(InMemory() ? 3 : 0);
      return store != nullptr && store->FileExists(file);
    }
    if (!database.Exists()) return false;
    database.Open();
    bool found = false;
    try {
      TAbstractPlainFileSystem* store = database.Manager()->GetStoreHandle(InMemory() ? 3 : 0);
      found = store != nullptr && store->FileExists(file);
    } catch (...) {
      database.Close();
      throw;
    }
    database.Close();
    return found;
  };
  // A database registered in the session is asked first. Otherwise a throwaway database named
  // "temp<n>", with n from 0 to 2147483646, is built around the file name.
  if (TVelaDatabase* database = session.FindDatabase(DatabaseName(), DatabaseFileName())) return ask(*database);
  TVelaDatabase temporary;
  std::mt19937 random(std::random_device{}());
  temporary.SetDatabaseName("temp" + std::to_string(random() % 2147483647u));
  temporary.SetDatabaseFileName(DatabaseFileName());
  temporary.SetKeepConnection(true);
  return ask(temporary);
}

void TVelaTable::CreateTable() {
  std::lock_guard lock(SessionLock());
  if (Active()) Fail("TVelaDataSet.InternalCreateTable - Cannot perform this operation on an open DataSet.");
  // An in-memory table with neither a database name nor a file name gets "MEMORY", the name
  // OpenDatabase treats as in-memory.
  if (InMemory() && DatabaseName().empty() && DatabaseFileName().empty()) SetDatabaseName("MEMORY");
  HoldDatabase(hrTableOperation);
  OperationHold hold([this] { ReleaseDatabase(hrTableOperation); });
  // The table counts as busy when others use it or when a data manager is already registered under
  // its name.
  if (TableUsedByOthers() || (qvFindDataManager(TableName(), Database()->Manager()) != nullptr))
    Fail("TVelaDataSet.InternalCreateTable - Table is busy, table " + TableName());
  if (BLOBBlockSize < 1) Fail("TVelaDataSet.InternalCreateTable - BlobBlockSize must be > 0");
  TTableCreateParams params;
  // Field definitions come first. Then come data fields that have no definition; calculated and
  // lookup fields are not included.
  for (int i = 0; i < FieldDefs().Count(); ++i) {
    const TFieldDefEntry& def = FieldDefs()[i];
    params.fields.push_back({def.name, def.dataType, def.size, def.required});
  }
  for (int i = 0; i < Fields().Count(); ++i) {
    const TField& field = Fields()[i];
    if (field.FieldKind() != fkData || FieldDefs().Find(field.FieldName())) continue;
    params.fields.push_back({field.FieldName(), field.DataType(), field.Size(), field.Required()});
  }
  params.indexes = CreateIndexDefs;
  params.autoIndexes = autoIndexes_;
  params.encrypted = encrypted_;
  params.compression = BLOBCompression;
  params.blobBlockSize = BLOBBlockSize;
  TVelaDataManager* storage = TableStorage();
  OperationHold release([storage] { qvReleaseDataManager(storage); });
  Link() = TDatasetLink{};
  Link().inMemory = InMemory();
  Link().password = Password();
  if (Database()->Manager()->GetStoreHandle(InMemory() ? 3 : 0) != nullptr) {
    auto* store = Database()->Manager()->GetStoreHandle(InMemory() ? 3 : 0);
    // An existing .dat file is deleted first, so creating replaces a table of the same name.
    if (store->FileExists(TableName() + ".dat")) storage->DeleteTable();
  }
  storage->CreateTable(params, &Link());
}

void TVelaTable::DeleteTable() {
  std::lock_guard lock(SessionLock());
  if (Active()) Fail("Error in TVelaDataset.InternalDeleteTable - table is opened.");
  HoldDatabase(hrDelete);
  OperationHold hold([this] { ReleaseDatabase(hrDelete); });
  if (TableUsedByOthers()) Fail("TVelaDataSet.InternalDeleteTable - Table is busy, table " + TableName());
  TVelaDataManager* storage = TableStorage();
  OperationHold release([storage] { qvReleaseDataManager(storage); });
  storage->DeleteTable();
}

void TVelaTable::RenameTable(const std::string& newName, bool skipBusyCheck) {
  std::lock_guard lock(SessionLock());
  if (Active()) Fail("Error in TVelaDataset.InternalRenameTable - table is opened.");
  HoldDatabase(hrTableOperation);
  OperationHold hold([this] { ReleaseDatabase(hrTableOperation); });
  if (!skipBusyCheck && TableUsedByOthers())
    Fail("TVelaDataSet.InternalRenameTable - Table is busy, table " + TableName());
  // A data manager already registered for the name is reused and not released. Only one taken from
  // TableStorage is released, at the end of the inner block.
  TVelaDataManager* storage = qvFindDataManager(TableName(), Database()->Manager());
  const bool shared = storage != nullptr;
  if (!shared) storage = TableStorage();
  {
    OperationHold release([storage, shared] {
      if (!shared) qvReleaseDataManager(storage);
    });
    storage->RenameTable(newName);
  }
  // The component's name changes only after the storage rename has succeeded, so a failed rename
  // leaves it as it was.
  SetTableName(newName);
}

void TVelaTable::SaveTable() {
  // Requires an open in-memory table. No session lock is taken here.
  if (!Active()) Fail("TVelaDataset.InternalSaveTable - table is not opened.");
  if (!InMemory()) Fail("TVelaDataset.InternalSaveTable - table is not in in-memory mode.");
  DataManager()->SaveTable();
}

void TVelaTable::GetTableNames(std::vector<std::string>& list) {
  std::lock_guard lock(SessionLock());
  // A database that is already assigned is asked directly; otherwise it is held only for this
  // call.
  if (Database() != nullptr) {
    Database()->Manager()->GetTableNames(list);
    return;
  }
  HoldDatabase(hrTableOperation);
  OperationHold hold([this] { ReleaseDatabase(hrTableOperation); });
  Database()->Manager()->GetTableNames(list);
}

void TVelaTable::AddIndex(const std::string& name, const std::string& fields, uint8_t options,
                          const std::string& descFields, const std::string& caseInsFields) {
  std::lock_guard lock(SessionLock());
  if (!Active()) Fail("Error in TVelaDataset.AddIndex - table is not opened.");
  DataManager()->AddIndex(name, fields, false, caseInsFields, descFields, options);
  // The index definitions are refreshed after the index has been added.
  UpdateIndexDefs();
}

void TVelaTable::UpdateIndexDefs() {
  if (Active()) {
    RefreshIndexDefs();
    return;
  }
  // A closed table is opened and closed again so that its definitions are read, which leaves it
  // closed.
  Open();
  Close();
}

}  // namespace ombrel::engine
