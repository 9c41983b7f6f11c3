/*
 * Keeps the process-wide registry of sessions and the one recursive lock they all share, and
 * implements session naming, activation and database bookkeeping. Each session adds itself to the
 * static list when constructed and removes itself when destroyed; the default session is a
 * function-local static created on first use, after the store registry. Automatic names take the
 * lowest free slot in a shared flag list and pass the resulting name to the owner's databases and
 * cursors. A session owns the temporary databases OpenDatabase creates and counts opens, so
 * CloseDatabase closes or frees a database once no open is left.
 */
#include "engine/access/vela_session.h"

#include <algorithm>

#include "engine/access/text_compare.h"
#include "engine/access/vela_database.h"
#include "engine/access/vela_dataset.h"
#include "engine/container/pfs_manager.h"
#include "engine/table/vtbl_exception.h"

namespace ombrel::engine {

// The mutex must be recursive: Lock calls SetActive, and the destructor calls SetActive, while the
// same thread already holds it.
std::recursive_mutex& SessionLock() {
  static std::recursive_mutex lock;
  return lock;
}

std::vector<TVelaSession*>& TVelaSessionList::List() {
  static std::vector<TVelaSession*> list;
  return list;
}

const std::vector<TVelaSession*>& TVelaSessionList::Sessions() { return List(); }

// Slot n set to true means the suffix n+1 is in use by some session.
std::vector<bool>& TVelaSessionList::AutoNumbers() {
  static std::vector<bool> numbers;
  return numbers;
}

TVelaSession* TVelaSessionList::FindSession(const std::string& name) {
  std::lock_guard lock(SessionLock());
  // An empty name returns the default session without searching the list.
  if (name.empty()) return &TVelaSession::Default();
  for (TVelaSession* session : List())
    if (SameTextAscii(session->SessionName(), name)) return session;
  return nullptr;
}

TVelaSession& TVelaSessionList::GetSession(const std::string& name) {
  TVelaSession* session = FindSession(name);
  if (session == nullptr) throw VTblException(1072, name);
  return *session;
}

TVelaSession& TVelaSession::Default() {
  // The store registry must outlive the default session, which releases
  // stores when it ends: construct it first.
  TPFSManager::Instance();
  static TVelaSession session{DefaultTag{}};
  return session;
}

TVelaSession::TVelaSession(DefaultTag) : sessionName_("Default"), isDefault_(true) { Register(); }

TVelaSession::TVelaSession(const void* owner) : owner_(owner) {
  // Default() runs first so that the default session is registered before any other session. A
  // second session for an owner whose session names itself raises 1079.
  Default();
  if (TVelaSession* named = AutoNamedSessionOf(owner)) throw VTblException(1079, named->sessionName_);
  Register();
}

TVelaSession* TVelaSession::AutoNamedSessionOf(const void* owner) {
  if (owner == nullptr) return nullptr;
  std::lock_guard lock(SessionLock());
  for (TVelaSession* session : TVelaSessionList::List())
    if (session->owner_ == owner && session->autoSessionName_) return session;
  return nullptr;
}

void TVelaSession::SetName(const std::string& name) {
  name_ = name;
  // name_ is stored first, because ApplyAutoName builds the session name from it.
  if (autoSessionName_) ApplyAutoName();
}

void TVelaSession::SetAutoSessionName(bool on) {
  std::lock_guard lock(SessionLock());
  // An unchanged setting returns early, so turning the option off twice does not touch the number
  // list.
  if (on == autoSessionName_) return;
  if (active_) throw VTblException(1073);
  auto& numbers = TVelaSessionList::AutoNumbers();
  if (!on) {
    if (autoNumber_ >= 0) numbers[static_cast<size_t>(autoNumber_)] = false;
    autoNumber_ = -1;
    autoSessionName_ = false;
    return;
  }
  // Automatic naming is refused (1078) when any other session has the same owner, whether or not
  // that session names itself.
  if (owner_ != nullptr) {
    for (TVelaSession* other : TVelaSessionList::List())
      if (other != this && other->owner_ == owner_) throw VTblException(1078);
  }
  size_t number = 0;
  while (number < numbers.size() && numbers[number]) ++number;
  if (number == numbers.size()) numbers.push_back(false);
  numbers[number] = true;
  autoNumber_ = static_cast<int>(number);
  autoSessionName_ = true;
  ApplyAutoName();
}

void TVelaSession::ApplyAutoName() {
  // The flag lets SetSessionName pass its 1074 check. It is reset on both the normal path and the
  // exception path.
  settingAutoName_ = true;
  try {
    SetSessionName(name_ + "_" + std::to_string(autoNumber_ + 1));
  } catch (...) {
    settingAutoName_ = false;
    throw;
  }
  settingAutoName_ = false;
  // The new name goes to the owner's databases and cursors only after the rename has succeeded.
  TVelaDatabase::AdoptSessionName(owner_, sessionName_);
  TVelaDataset::AdoptSessionName(owner_, sessionName_);
}

void TVelaSession::Register() {
  std::lock_guard lock(SessionLock());
  TVelaSessionList::List().push_back(this);
}

TVelaSession::~TVelaSession() {
  std::lock_guard lock(SessionLock());
  SetActive(false);
  if (autoNumber_ >= 0) TVelaSessionList::AutoNumbers()[static_cast<size_t>(autoNumber_)] = false;
  if (!isDefault_) {
    // The loop runs over a copy, so it does not depend on databases_ staying unchanged while each
    // database closes and moves to the default session.
    std::vector<TVelaDatabase*> remaining = databases_;
    for (TVelaDatabase* database : remaining) {
      database->Close();
      database->MoveToSession(Default());
    }
  }
  auto& list = TVelaSessionList::List();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TVelaSession::SetActive(bool active) {
  std::lock_guard lock(SessionLock());
  if (active == active_) return;
  if (active) {
    // OnStartup runs before the name check, so a handler can still supply a session name before
    // 1076 is raised.
    if (OnStartup) OnStartup(*this);
    if (sessionName_.empty()) throw VTblException(1076);
    // Activating any other session also activates the default session.
    if (!isDefault_) Default().SetActive(true);
    active_ = true;
    return;
  }
  active_ = false;
  std::vector<TVelaDatabase*> all = databases_;
  // Databases are handled in reverse registration order: temporary ones are destroyed and the
  // others only closed.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    if ((*it)->Temporary()) {
      FreeTemporary(*it);
    } else {
      (*it)->Close();
    }
  }
}

void TVelaSession::SetSessionName(const std::string& name) {
  std::lock_guard lock(SessionLock());
  // The checks run in a fixed order: 1074, then 1073, then 1075. The duplicate check ignores case,
  // so "sales" clashes with "Sales".
  if (autoSessionName_ && !settingAutoName_) throw VTblException(1074);
  if (active_) throw VTblException(1073);
  for (TVelaSession* other : TVelaSessionList::List())
    if (other != this && SameTextAscii(other->sessionName_, name)) throw VTblException(1075, name);
  sessionName_ = name;
}

void TVelaSession::Lock() {
  SessionLock().lock();
  // lockDepth_ is counted per session, while the mutex is shared. Only the session's first Lock
  // activates it.
  if (lockDepth_++ == 0 && !active_) {
    try {
      SetActive(true);
    } catch (...) {
      // On a failed activation, the depth and the mutex are both undone, so the caller leaves
      // without holding the lock.
      --lockDepth_;
      SessionLock().unlock();
      throw;
    }
  }
}

void TVelaSession::Unlock() {
  if (lockDepth_ > 0) --lockDepth_;
  // The mutex is unlocked even at depth zero, so each Unlock must pair with an earlier Lock.
  SessionLock().unlock();
}

void TVelaSession::AddDatabase(TVelaDatabase* database) {
  // Adding the same database twice leaves a single entry.
  if (std::find(databases_.begin(), databases_.end(), database) == databases_.end()) databases_.push_back(database);
}

void TVelaSession::RemoveDatabase(TVelaDatabase* database) {
  databases_.erase(std::remove(databases_.begin(), databases_.end(), database), databases_.end());
}

void TVelaSession::FreeTemporary(TVelaDatabase* database) {
  auto it = std::find_if(temporaries_.begin(), temporaries_.end(),
                         [&](const auto& owned) { return owned.get() == database; });
  // A pointer this session does not own is ignored.
  if (it == temporaries_.end()) return;
  std::unique_ptr<TVelaDatabase> doomed = std::move(*it);
  // The entry is removed before the database is destroyed, so temporaries_ no longer holds it
  // while its destructor runs.
  temporaries_.erase(it);
  doomed.reset();
}

TVelaDatabase* TVelaSession::FindDatabase(const std::string& databaseName,
                                          const std::string& databaseFileName) const {
  for (TVelaDatabase* database : databases_) {
    // Unnamed databases are skipped unless temporary, so an unnamed temporary database can match
    // by file name alone.
    if (database->DatabaseName().empty() && !database->Temporary()) continue;
    if (!SameTextAscii(database->DatabaseName(), databaseName)) continue;
    // The file name is compared exactly, case included, and only when the searched name is empty.
    if (databaseName.empty() && database->DatabaseFileName() != databaseFileName) continue;
    return database;
  }
  return nullptr;
}

TVelaDatabase* TVelaSession::OpenDatabase(const std::string& databaseName, const std::string& databaseFileName,
                                          const void* owner) {
  std::lock_guard lock(SessionLock());
  TVelaDatabase* database = nullptr;
  if (owner != nullptr) {
    // There is no break, so the last matching database of the owner wins.
    for (TVelaDatabase* candidate : databases_)
      if (candidate->Owner() == owner && candidate->HandleShared() &&
          SameTextAscii(candidate->DatabaseName(), databaseName))
        database = candidate;
  }
  if (database == nullptr) database = FindDatabase(databaseName, databaseFileName);
  bool created = false;
  if (database == nullptr) {
    auto fresh = std::make_unique<TVelaDatabase>(this);
    fresh->temporary_ = true;
    // A temporary database of the default session gets an empty session name. inMemory_ is set
    // when the name is "MEMORY" in any case.
    fresh->sessionName_ = isDefault_ ? std::string() : sessionName_;
    fresh->MoveToSession(*this);
    fresh->databaseName_ = databaseName;
    fresh->fileName_ = databaseFileName;
    fresh->keepConnection_ = KeepConnections;
    fresh->inMemory_ = SameTextAscii(databaseName, "MEMORY");
    database = fresh.get();
    temporaries_.push_back(std::move(fresh));
    created = true;
  }
  try {
    database->Open();
  } catch (...) {
    if (created) FreeTemporary(database);
    throw;
  }
  // The open count rises only after Open has succeeded.
  ++database->openCount_;
  return database;
}

void TVelaSession::CloseDatabase(TVelaDatabase* database) {
  std::lock_guard lock(SessionLock());
  if (database == nullptr) return;
  // The count never drops below zero. KeepConnection, or a database already closing, keeps the
  // database as it is.
  if (database->openCount_ > 0) --database->openCount_;
  if (database->openCount_ > 0 || database->keepConnection_ || database->closing_) return;
  if (database->Temporary()) {
    FreeTemporary(database);
  } else {
    database->Close();
  }
}

}  // namespace ombrel::engine
