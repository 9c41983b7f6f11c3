/*
 * Holds one database's connection settings and ties it to a session, a store manager and the
 * cursors opened on it. Every instance is kept in a process-wide list and in exactly one session,
 * and a name or file clash within a session is refused unless both databases share handles. Open
 * either borrows the manager of another handle-sharing database or connects its own store, after
 * checking the folder or creating the file. Close closes or detaches the cursors before releasing
 * the manager. Open, Close and destruction take SessionLock.
 */
#include "engine/access/vela_database.h"

#include <algorithm>
#include <filesystem>

#include "engine/access/text_compare.h"
#include "engine/access/vela_database_manager.h"
#include "engine/access/vela_dataset.h"
#include "engine/access/vela_session.h"
#include "engine/container/pfs_manager.h"
#include "engine/container/single_file_system.h"
#include "engine/container/vsfs_plain_file_system.h"
#include "engine/table/vtbl_exception.h"

namespace ombrel::engine {
namespace {

bool FolderExists(const std::string& path) {
  std::error_code error;
  // The error_code overload makes an unreadable path give false instead of throwing.
  return !path.empty() && std::filesystem::is_directory(path, error);
}

bool FileExists(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

}  // namespace

TVelaDatabase::TVelaDatabase(const void* owner) : owner_(owner) {
  MoveToSession(TVelaSession::Default());
  All().push_back(this);
  // A database whose owner has an automatically named session moves to that session.
  if (TVelaSession* named = TVelaSession::AutoNamedSessionOf(owner)) SetSessionName(named->SessionName());
}

// Never destroyed: the static sessions still reach it when the program ends.
std::vector<TVelaDatabase*>& TVelaDatabase::All() {
  static auto* all = new std::vector<TVelaDatabase*>();
  return *all;
}

void TVelaDatabase::AdoptSessionName(const void* owner, const std::string& sessionName) {
  if (owner == nullptr) return;
  // SetSessionName throws for a connected database, which stops the loop with the remaining
  // databases unchanged.
  for (TVelaDatabase* database : std::vector<TVelaDatabase*>(All()))
    if (database->owner_ == owner && database->sessionName_ != sessionName) database->SetSessionName(sessionName);
}

TVelaDatabase::~TVelaDatabase() {
  std::lock_guard lock(SessionLock());
  // closing_ stays set for the rest of destruction, because Close restores the value it found.
  closing_ = true;
  try {
    Close();
  } catch (...) {
    // A destructor cannot report; the store registry keeps its own state.
  }
  // Walks a copy of the cursor list, so the list may change during these calls.
  for (TVelaDataset* cursor : std::vector<TVelaDataset*>(cursors_)) cursor->DatabaseGone(this);
  if (session_ != nullptr) session_->RemoveDatabase(this);
  std::erase(All(), this);
}

bool TVelaDatabase::IsFolderPath() const {
  // A name holding a colon, a backslash or a slash is taken as a folder path, as in "data/main"; a
  // name without any of these is not.
  return databaseName_.find(':') != std::string::npos || databaseName_.find('\\') != std::string::npos ||
         databaseName_.find('/') != std::string::npos;
}

void TVelaDatabase::MoveToSession(TVelaSession& session) {
  if (session_ == &session) return;
  if (session_ != nullptr) session_->RemoveDatabase(this);
  session_ = &session;
  session.AddDatabase(this);
  TVelaDatabase* other = session.FindDatabase(databaseName_, fileName_);
  // Clash check: another database of the session with the same name or file, unless both share
  // handles. An unopened temporary one is freed; otherwise the move is undone and error 1080
  // raised, except when this database has no name.
  if (other != nullptr && other != this && !(other->handleShared_ && handleShared_)) {
    if (other->temporary_ && other->openCount_ == 0) {
      session.FreeTemporary(other);
    } else if (!databaseName_.empty()) {
      session.RemoveDatabase(this);
      session_ = nullptr;
      throw VTblException(1080, databaseName_, name_);
    }
  }
}

void TVelaDatabase::Open() {
  std::lock_guard lock(SessionLock());
  if (manager_ != nullptr) return;
  if (databaseName_.empty() && !temporary_) throw VTblException(1081, "", name_);
  TVelaSession& session = TVelaSessionList::GetSession(sessionName_);
  MoveToSession(session);
  session.SetActive(true);
  // With shared handles, the manager of another connected sharing database of the same name (ASCII
  // case ignored) is reused; borrowed_ makes Close drop it without disconnecting.
  if (handleShared_) {
    for (TVelaDatabase* other : session.Databases()) {
      if (other != this && other->manager_ != nullptr && other->handleShared_ &&
          SameTextAscii(other->databaseName_, databaseName_)) {
        manager_ = other->manager_;
        borrowed_ = true;
        return;
      }
    }
  }
  if (IsFolderPath()) folderPath_ = databaseName_;
  if (!folderPath_.empty()) {
    if (!FolderExists(folderPath_))
      throw EngineError("TVelaDatabase.Open - Directory \"" + folderPath_ + "\" doesn't exist.");
    ConnectStore();
  } else if (!fileName_.empty()) {
    // A missing file, or for an in-memory database a missing container, is created before
    // connecting.
    bool missing = inMemory_ ? !Exists() : !FileExists(fileName_);
    if (missing) CreateDatabase(fileName_);
    ConnectStore();
    // An unencrypted database keeps no password.
    if (!Encrypted()) password_.clear();
    // Without store handle 2 the store is disconnected before throwing, so the database is left
    // closed.
    if (manager_->GetStoreHandle(2) == nullptr) {
      DisconnectStore();
      throw EngineError("TVelaDatabase.Open - Invalid password or corrupted database file.");
    }
  } else {
    ConnectStore();
  }
}

void TVelaDatabase::ConnectStore() { manager_ = TVelaDatabaseManager::Connect(*this); }

void TVelaDatabase::DisconnectStore() {
  // manager_ is cleared before the manager is told, so the database already reads as disconnected
  // during that call.
  TVelaDatabaseManager* manager = manager_;
  manager_ = nullptr;
  if (manager != nullptr) TVelaDatabaseManager::Disconnect(manager, *this);
}

void TVelaDatabase::Close() {
  std::lock_guard lock(SessionLock());
  if (manager_ == nullptr) return;
  // If a cursor fails to close, closing_ is restored and the manager stays connected.
  bool wasClosing = closing_;
  closing_ = true;
  try {
    for (TVelaDataset* cursor : std::vector<TVelaDataset*>(cursors_)) {
      if (cursor->Active()) {
        cursor->Close();
      } else {
        RemoveCursor(cursor);
      }
    }
  } catch (...) {
    closing_ = wasClosing;
    throw;
  }
  // A borrowed manager belongs to another database: only the pointer is dropped.
  if (borrowed_) {
    manager_ = nullptr;
    borrowed_ = false;
  } else {
    DisconnectStore();
  }
  openCount_ = 0;
  closing_ = wasClosing;
}

void TVelaDatabase::SetDatabaseFileName(const std::string& fileName) {
  Close();
  fileName_ = fileName;
  // A file name takes precedence: setting one forgets the folder path.
  if (!fileName.empty()) folderPath_.clear();
}

void TVelaDatabase::SetDatabaseName(const std::string& name) {
  if (Connected()) throw VTblException(1080, databaseName_, name_);
  std::string old = databaseName_;
  databaseName_ = name;
  folderPath_.clear();
  TVelaDatabase* other = session_->FindDatabase(name, fileName_);
  // The same clash rule as MoveToSession; on a clash the old name is restored before the error is
  // raised.
  if (other != nullptr && other != this && !(other->handleShared_ && handleShared_)) {
    if (other->temporary_ && other->openCount_ == 0) {
      session_->FreeTemporary(other);
    } else {
      databaseName_ = old;
      throw VTblException(1080, name, name_);
    }
  }
}

void TVelaDatabase::SetInMemory(bool inMemory) {
  if (Connected() && inMemory != inMemory_) throw VTblException(1080, databaseName_, name_);
  inMemory_ = inMemory;
}

void TVelaDatabase::SetSessionName(const std::string& name) {
  if (Connected()) throw VTblException(1080, databaseName_, name_);
  sessionName_ = name;
  if (TVelaSession* session = TVelaSessionList::FindSession(name)) MoveToSession(*session);
}

void TVelaDatabase::SetKeepConnection(bool keep) {
  keepConnection_ = keep;
  // Turning the setting off while nothing holds the database open closes it at once.
  if (!keep && openCount_ == 0) Close();
}

void TVelaDatabase::CreateDatabase() {
  if (fileName_.empty()) throw EngineError("DatabaseFileName property is blank.");
  if (Connected()) throw EngineError("CreateDatabase error. Database is connected.");
  std::lock_guard lock(SessionLock());
  // Connects only for the creation and disconnects on both paths, so the database stays
  // unconnected afterwards.
  ConnectStore();
  try {
    manager_->CreateDatabase();
  } catch (...) {
    DisconnectStore();
    throw;
  }
  DisconnectStore();
}

void TVelaDatabase::CreateDatabase(const std::string& fileName) {
  fileName_ = fileName;
  if (!fileName.empty()) folderPath_.clear();
  CreateDatabase();
}

bool TVelaDatabase::Exists() {
  if (manager_ != nullptr) return manager_->Exists();
  // Without a connection, the check falls back to the folder when there is no file name, to the
  // container registry for an in-memory file, and otherwise to the file on disk.
  if (fileName_.empty()) return FolderExists(IsFolderPath() ? databaseName_ : folderPath_);
  if (inMemory_) {
    bool readOnly = false;
    return TPFSManager::Instance().GetPFSHandle(fileName_, password_, true, readOnly, fileMode_,
                                                StoreKind::Container) != nullptr;
  }
  return FileExists(fileName_);
}

bool TVelaDatabase::Encrypted() {
  if (manager_ != nullptr) {
    // Only a plain VSFS store can report encryption; any other store gives false.
    auto* store = dynamic_cast<TVSFSPlainFileSystem*>(manager_->GetStoreHandle(2));
    return store != nullptr && store->Container().IsEncrypted();
  }
  if (FileExists(fileName_)) return TVSingleFileSystem::IsEncrypted(fileName_);
  return false;
}

void TVelaDatabase::GetTableNames(std::vector<std::string>& list) {
  bool wasConnected = Connected();
  // Opens only for the listing and closes again, on failure too, when the database was not
  // connected before.
  Open();
  try {
    manager_->GetTableNames(list);
  } catch (...) {
    if (!wasConnected) Close();
    throw;
  }
  if (!wasConnected) Close();
}

void TVelaDatabase::AddCursor(TVelaDataset* cursor) {
  // A cursor already in the list is not added again.
  if (std::find(cursors_.begin(), cursors_.end(), cursor) == cursors_.end()) cursors_.push_back(cursor);
}

void TVelaDatabase::RemoveCursor(TVelaDataset* cursor) {
  cursors_.erase(std::remove(cursors_.begin(), cursors_.end(), cursor), cursors_.end());
}

}  // namespace ombrel::engine
