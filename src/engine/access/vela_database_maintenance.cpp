// Repair, compaction and backup of a whole database.
#include <memory>
#include <mutex>

#include "engine/access/vela_database.h"
#include "engine/access/vela_database_manager.h"
#include "engine/access/vela_session.h"
#include "engine/access/vela_table.h"
#include "engine/container/engine_error.h"
#include "engine/container/pfs_manager.h"
#include "engine/container/single_file_system.h"
#include "engine/container/vsfs_plain_file_system.h"
#include "engine/table/vela_data_manager.h"

namespace ombrel::engine {
namespace {

constexpr int kCompactProgress = 5;
constexpr int kRepairProgress = 6;
constexpr const char* kEol = "\r\n";

[[noreturn]] void Fail(const std::string& message) { throw EngineError(message); }

// Disconnects the database when the operation ends, however it ends.
class DisconnectAtEnd {
 public:
  explicit DisconnectAtEnd(std::function<void()> disconnect) : disconnect_(std::move(disconnect)) {}
  ~DisconnectAtEnd() {
    try {
      disconnect_();
    } catch (...) {
      // The operation's own error (or result) is what the caller needs.
    }
  }
  DisconnectAtEnd(const DisconnectAtEnd&) = delete;
  DisconnectAtEnd& operator=(const DisconnectAtEnd&) = delete;

 private:
  std::function<void()> disconnect_;
};

bool IsPasswordError(const std::exception& error) {
  return std::string(error.what()) == "TVelaDataset.OpenTable - invalid password.";
}

}  // namespace

TVelaDatabase::TPasswordDialog& TVelaDatabase::PasswordDialog() {
  static TPasswordDialog dialog;
  return dialog;
}

void TVelaDatabase::ConnectForMaintenance() {
  TVelaSession& session = TVelaSessionList::GetSession(sessionName_);
  MoveToSession(session);
  session.SetActive(true);
  if (IsFolderPath()) folderPath_ = databaseName_;
  ConnectStore();
}

TVSingleFileSystem* TVelaDatabase::MaintenanceContainer(const std::string& operation) {
  if (!manager_->Cursors().empty()) Fail("TVelaDatabase." + operation + " - Some datasets are connected.");
  bool readOnly = false;
  auto* store = dynamic_cast<TVSFSPlainFileSystem*>(
      TPFSManager::Instance().GetPFSHandle(fileName_, password_, inMemory_, readOnly, fileMode_, StoreKind::Container));
  if (store == nullptr) {
    if (Encrypted()) Fail("TVelaDatabase." + operation + " - Invalid password.");
    Fail("TVelaDatabase." + operation + (operation == "RepairDatabase" ? " -  " : " - ") + "PFSHandle = nil.");
  }
  return &store->Container();
}

bool TVelaDatabase::AskTablePassword(TVelaTable& work) {
  for (;;) {
    try {
      work.Open();
      work.Close();
      return true;
    } catch (const std::exception& error) {
      if (!IsPasswordError(error)) return true;  // the repair reports what else is wrong
    }
    std::string password;
    if (!PasswordDialog() || !PasswordDialog()("\"" + work.TableName() + "\"", password)) return false;
    work.SetPassword(password);
  }
}

bool TVelaDatabase::RepairDatabase(std::string& log, bool deleteCorrupted) {
  std::lock_guard lock(SessionLock());
  log.clear();
  bool result = true;
  bool cancelled = false;
  if (Connected()) Fail("TVelaDatabase.RepairDatabase -  Database is connected.");
  auto progress = [&](double percent) {
    if (OnProgress) OnProgress(*this, percent, kRepairProgress, cancelled);
  };
  progress(0);
  ConnectForMaintenance();
  DisconnectAtEnd disconnect([this] { Close(); });
  auto work = std::make_unique<TVelaTable>();
  work->SetSessionName(sessionName_);
  std::vector<std::string> tables;
  if (!fileName_.empty()) {
    if (!manager_->FileBased()) return result;
    TVSingleFileSystem* container = MaintenanceContainer("RepairDatabase");
    container->SetProgressCallback([&](int percent, bool& cancel) {
      progress(percent / 2.0);
      cancel = cancelled;
    });
    try {
      result = container->RepairFile(log, deleteCorrupted);
    } catch (...) {
      container->SetProgressCallback({});
      throw;
    }
    container->SetProgressCallback({});
    progress(50);
    work->SetDatabaseName(databaseName_);
  } else {
    work->SetDatabaseName(folderPath_.empty() ? databaseName_ : folderPath_);
  }
  work->SetPassword(password_);
  if (!cancelled) work->GetTableNames(tables);
  for (size_t done = 0; done < tables.size() && !cancelled; ++done) {
    work->SetTableName(tables[done]);
    if (!work->Exists()) continue;
    if (!AskTablePassword(*work)) {
      cancelled = true;
      break;
    }
    std::string tableLog;
    if (!work->RepairTable(tableLog)) {
      log += "Table \"" + tables[done] + "\" repaired with errors. Error log:" + kEol + tableLog + kEol;
      if (deleteCorrupted) {
        work->DeleteTable();
        log += std::string("Table deleted.") + kEol;
      }
    }
    progress(50 + static_cast<double>(done + 1) / static_cast<double>(tables.size()) * 50);
  }
  work.reset();
  progress(100);
  if (cancelled) {
    result = false;
    log += std::string(kEol) + "RepairDatabase cancelled. Original database file restored.";
  }
  return result;
}

bool TVelaDatabase::CompactDatabase(std::string& log) {
  std::lock_guard lock(SessionLock());
  log.clear();
  bool result = true;
  bool cancelled = false;
  if (fileName_.empty()) Fail("TVelaDatabase.CompactDatabase - DatabaseFileName property is blank.");
  if (Connected()) Fail("TVelaDatabase.CompactDatabase -  Database is connected.");
  if (OnProgress) OnProgress(*this, 0, kCompactProgress, cancelled);
  ConnectForMaintenance();
  DisconnectAtEnd disconnect([this] { Close(); });
  if (!manager_->FileBased()) return true;
  TVSingleFileSystem* container = MaintenanceContainer("CompactDatabase");
  container->SetProgressCallback([&](int percent, bool& cancel) {
    if (OnProgress) OnProgress(*this, percent, kCompactProgress, cancelled);
    cancel = cancelled;
  });
  try {
    result = container->RepairFile(log, false);
  } catch (...) {
    container->SetProgressCallback({});
    throw;
  }
  container->SetProgressCallback({});
  if (OnProgress) OnProgress(*this, 100, kCompactProgress, cancelled);
  if (cancelled) {
    result = false;
    log += std::string(kEol) + "CompactDatabase cancelled. Original database file restored.";
  }
  return result;
}

bool TVelaDatabase::BackupDatabase(const std::string& fileName) {
  std::lock_guard lock(SessionLock());
  if (fileName_.empty()) Fail("DatabaseFileName property is blank.");
  const bool wasConnected = Connected();
  if (!wasConnected) ConnectForMaintenance();
  DisconnectAtEnd disconnect([this, wasConnected] {
    if (!wasConnected) Close();
  });
  for (TVelaDataset* cursor : manager_->Cursors()) {
    if (cursor->ReadOnly() || cursor->DataManager() == nullptr) continue;
    cursor->DataManager()->FlushBuffers();
    cursor->DataManager()->SaveIndexFileIfStale();
  }
  if (!manager_->FileBased()) return true;
  TPFSManager::Instance().BackupPFS(fileName_, inMemory_, fileName);
  return true;
}

}  // namespace ombrel::engine
