// Repair, compaction and backup of a whole database.
#include <algorithm>
#include <memory>
#include <mutex>

#include "engine/access/vela_database.h"
#include "engine/access/vela_database_manager.h"
#include "engine/access/vela_session.h"
#include "engine/access/vela_table.h"
#include "engine/container/damaged_copy.h"
#include "engine/container/engine_error.h"
#include "engine/container/pfs_manager.h"
#include "engine/container/single_file_system.h"
#include "engine/container/vsfs_plain_file_system.h"
#include "engine/container/search_rec.h"
#include "engine/table/table_format.h"
#include "engine/table/vela_data_manager.h"
#include "platform/file.h"

namespace ombrel::engine {
namespace {

constexpr int kCompactProgress = 5;
constexpr int kRepairProgress = 6;
constexpr const char* kEol = "\r\n";

[[noreturn]] void Fail(const std::string& message) { throw EngineError(message); }

// Disconnects the database when the operation ends, however it ends.
class DisconnectAtEnd {
 public:
  // Takes any cleanup action; RepairDatabase uses two of these, one to Close and one to clear
  // repairing_, and they run in reverse order of declaration.
  explicit DisconnectAtEnd(std::function<void()> disconnect) : disconnect_(std::move(disconnect)) {}
  // Swallows any exception from the cleanup so that the operation's own exception or return value
  // reaches the caller unchanged.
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

// Matches the exact message text, so an error worded any other way counts as not being a password
// error.
bool IsPasswordError(const std::exception& error) {
  return std::string(error.what()) == "TVelaDataset.OpenTable - invalid password.";
}

}  // namespace

// A single function-local dialog is shared by every database. It stays empty until
// SetPasswordDialog is called, and AskTablePassword reads an empty one as Cancel.
TVelaDatabase::TPasswordDialog& TVelaDatabase::PasswordDialog() {
  static TPasswordDialog dialog;
  return dialog;
}

// Joins the named session and activates it. When DatabaseName is a folder path it becomes
// folderPath_, so ConnectStore and the manager key use that path.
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
    // When the handle is missing, Encrypted() separates a wrong password from a container that
    // cannot be opened at all.
    if (Encrypted()) Fail("TVelaDatabase." + operation + " - Invalid password.");
    Fail("TVelaDatabase." + operation + (operation == "RepairDatabase" ? " -  " : " - ") + "PFSHandle = nil.");
  }
  return &store->Container();
}

// Opens and closes the table to test it. Only the invalid-password error leads to the dialog. Any
// other error returns true and is left for RepairTable to report. The loop repeats until a
// password opens the table or the user cancels.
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
    // No dialog installed, or Cancel pressed, returns false, and RepairTables then marks the whole
    // repair as cancelled.
    if (!PasswordDialog() || !PasswordDialog()("\"" + work.TableName() + "\"", password)) return false;
    work.SetPassword(password);
  }
}

// Every exit after this point first clears repairing_ and then calls Close, because leaveRepair is
// declared after disconnect and so is destroyed first. A connected database is rejected before any
// progress event is sent.
bool TVelaDatabase::RepairDatabase(std::string& log, bool deleteCorrupted) {
  std::lock_guard lock(SessionLock());
  log.clear();
  lastRepair_ = TRepairReport{};
  bool result = true;
  bool cancelled = false;
  if (Connected()) Fail("TVelaDatabase.RepairDatabase -  Database is connected.");
  auto progress = [&](double percent) {
    if (OnProgress) OnProgress(*this, percent, kRepairProgress, cancelled);
  };
  progress(0);
  ConnectForMaintenance();
  DisconnectAtEnd disconnect([this] { Close(); });
  repairing_ = true;
  DisconnectAtEnd leaveRepair([this] { repairing_ = false; });
  auto work = std::make_unique<TVelaTable>();
  work->SetSessionName(sessionName_);
  if (!fileName_.empty()) {
    // A manager that is not file-based, for example when DatabaseName is a folder path, ends the
    // call here with true. No copy is made and started stays false.
    if (!manager_->FileBased()) return result;
    if (!manager_->Cursors().empty()) Fail("TVelaDatabase.RepairDatabase - Some datasets are connected.");
    if (!inMemory_) {
      const TDamagedCopy::TResult copy = TDamagedCopy::Keep(fileName_, log);
      lastRepair_.spaceNeeded = copy.spaceNeeded;
      lastRepair_.spaceFree = copy.spaceFree;
      // If the volume cannot hold the copy, the call returns false before anything is changed.
      // lastRepair_ then holds only the space figures.
      if (!copy.kept) return false;
      lastRepair_.damagedCopy = copy.copy;
    }
    lastRepair_.started = true;
    result = SalvageContainer(log, deleteCorrupted, progress, cancelled);
    // The container rebuild covers 0 to 50 percent of the progress and the table repairs cover 50
    // to 100.
    progress(50);
    work->SetDatabaseName(databaseName_);
  } else {
    lastRepair_.started = true;
    work->SetDatabaseName(folderPath_.empty() ? databaseName_ : folderPath_);
  }
  work->SetPassword(password_);
  if (!cancelled) RepairTables(*work, log, deleteCorrupted, cancelled, progress);
  // Destroyed here, before the final progress event and the handling of the copy, rather than at
  // scope end.
  work.reset();
  progress(100);
  if (cancelled) result = false;
  if (!lastRepair_.damagedCopy.empty()) {
    // The byte copy is deleted only when the repair finished, was not cancelled, and lost nothing.
    // Otherwise the log names where the copy is kept.
    if (result && lastRepair_.LostNothing()) {
      platform::File::Delete(lastRepair_.damagedCopy);
      lastRepair_.damagedCopy.clear();
    } else {
      log += std::string(kEol) + "A copy of the damaged file is kept as \"" + lastRepair_.damagedCopy + "\".";
    }
  }
  if (cancelled) log += std::string(kEol) + "RepairDatabase cancelled. Original database file restored.";
  return result;
}

bool TVelaDatabase::SalvageContainer(std::string& log, bool deleteCorrupted,
                                     const std::function<void(double)>& progress, const bool& cancelled) {
  // Halves the container's percentage, so 60 percent of the rebuild is reported as 30. It passes
  // back any cancel flag that OnProgress set through progress.
  auto onProgress = [&](int percent, bool& cancel) {
    progress(percent / 2.0);
    cancel = cancelled;
  };
  auto salvage = [&](TVSingleFileSystem& container) {
    container.SetProgressCallback(onProgress);
    bool done = false;
    try {
      done = container.SalvageFile(log, deleteCorrupted);
    } catch (...) {
      // The callback refers to locals of this call, so it is removed before the exception leaves,
      // as it is on the normal path.
      container.SetProgressCallback({});
      throw;
    }
    container.SetProgressCallback({});
    lastRepair_.damagedPages = container.DamagedPages();
    lastRepair_.lostEntries = container.LostEntries();
    return done;
  };
  bool readOnly = false;
  auto* store = dynamic_cast<TVSFSPlainFileSystem*>(
      TPFSManager::Instance().GetPFSHandle(fileName_, password_, inMemory_, readOnly, fileMode_, StoreKind::Container));
  // A container that opens normally is rebuilt through its open handle. Otherwise a separate
  // instance is built in salvage mode.
  if (store != nullptr) return salvage(store->Container());
  // The container does not open: its free-space maps or directory may be
  // damaged. It is salvaged from its pages when at least its header reads.
  std::unique_ptr<TVSingleFileSystem> damaged;
  try {
    damaged = std::make_unique<TVSingleFileSystem>(fileName_, -1, 8, 4096, std::string(), std::string(), password_,
                                                   inMemory_, kModeSalvage);
  } catch (const std::exception&) {
    // Marked unreadable before the error is chosen. An encrypted header means a wrong password. A
    // header that cannot be read at all, or an unencrypted one, gives the handle error.
    lastRepair_.containerUnreadable = true;
    bool encrypted = false;
    try {
      encrypted = TVSingleFileSystem::IsEncrypted(fileName_, inMemory_);
    } catch (const std::exception&) {
      // No header at all.
    }
    if (encrypted) Fail("TVelaDatabase.RepairDatabase - Invalid password.");
    Fail("TVelaDatabase.RepairDatabase -  PFSHandle = nil.");
  }
  return salvage(*damaged);
}

void TVelaDatabase::RepairTables(TVelaTable& work, std::string& log, bool deleteCorrupted, bool& cancelled,
                                 const std::function<void(double)>& progress) {
  std::vector<std::string> tables;
  try {
    // If listing fails, the list starts empty, and the tables from RepairLayouts are still tried
    // below.
    work.GetTableNames(tables);
  } catch (const std::exception&) {
    tables.clear();  // the container is as damaged as before: its rebuild said why
  }
  // Tables that are known from RepairLayouts but missing from the listing are appended, compared
  // by SameName, so they can be found again or recreated.
  for (const TTableLayout& layout : RepairLayouts)
    if (std::none_of(tables.begin(), tables.end(), [&](const std::string& t) { return SameName(t, layout.tableName); }))
      tables.push_back(layout.tableName);
  for (size_t done = 0; done < tables.size() && !cancelled; ++done) {
    const std::string& name = tables[done];
    const auto layout = std::find_if(RepairLayouts.begin(), RepairLayouts.end(),
                                     [&](const TTableLayout& l) { return SameName(l.tableName, name); });
    const TTableLayout* own = layout == RepairLayouts.end() ? nullptr : &*layout;
    work.SetTableName(name);
    work.SetRepairLayout(own);
    TTableRepairCount count;
    count.tableName = name;
    // Recovery from lost+found is tried only for a table that is missing and whose layout has a
    // define function.
    if (!work.Exists() && own != nullptr && own->define && AdoptLostTableFile(*own)) {
      log += "Table \"" + name + "\": its data file was found again among the files of lost directory entries." +
             kEol;
    }
    if (!work.Exists()) {
      // A missing table without a layout is skipped and recorded nowhere. One with a layout is
      // created empty from define and counted as created.
      if (own == nullptr || !own->define) continue;
      own->define(work);
      work.CreateTable();
      count.created = true;
      log += "Table \"" + name + "\" was missing: created empty." + kEol;
      lastRepair_.tables.push_back(count);
      continue;
    }
    // Cancelling the password dialog stops the remaining tables and makes RepairDatabase return
    // false.
    if (!AskTablePassword(work)) {
      cancelled = true;
      break;
    }
    std::string tableLog;
    const bool clean = work.RepairTable(tableLog);
    count = work.LastRepairCount();
    if (!clean) {
      log += "Table \"" + name + "\" repaired with errors. Error log:" + kEol + tableLog + kEol;
      // A table is deleted only if it could be read, had records, and kept none. For example,
      // found 12 and kept 0 deletes it, while found 0 keeps the empty table.
      if (deleteCorrupted && !count.unreadable && count.kept == 0 && count.found > 0) {
        work.DeleteTable();
        log += std::string("Table deleted.") + kEol;
      }
    }
    if (count.unreadable) {
      log += "Table \"" + name + "\": could not be read, left as it was." + kEol;
    } else {
      log += "Table \"" + name + "\": " + std::to_string(count.kept) + " record(s) kept, " +
             std::to_string(count.Lost()) + " lost." + kEol;
    }
    lastRepair_.tables.push_back(count);
    // Spreads the table repairs over 50 to 100 percent. After the 2nd of 4 tables this gives 50 +
    // 2/4 × 50 = 75.
    progress(50 + static_cast<double>(done + 1) / static_cast<double>(tables.size()) * 50);
  }
}

// A table whose directory entry was lost may be among the files the
// container rebuild put in "\lost+found": a file whose table header holds
// the layout's fields (names, types, sizes) in order is taken back under the
// table's name, cut to the records its header counts. Of several, the one
// changed most often (then the longest) wins: the others are older copies.
bool TVelaDatabase::AdoptLostTableFile(const TTableLayout& layout) {
  // Only a container database has a lost+found to search. A folder store returns false at once.
  if (fileName_.empty()) return false;
  bool readOnly = false;
  auto* store = dynamic_cast<TVSFSPlainFileSystem*>(
      TPFSManager::Instance().GetPFSHandle(fileName_, password_, inMemory_, readOnly, fileMode_, StoreKind::Container));
  // A store opened read-only cannot take the trim and rename, so nothing is recovered.
  if (store == nullptr || readOnly) return false;
  TVelaTable defined;
  layout.define(defined);
  std::vector<TFieldHeader> wanted;
  for (int i = 0; i < defined.FieldDefs().Count(); ++i) {
    const TFieldDefEntry& def = defined.FieldDefs()[i];
    // Auto-increment fields are left out. A candidate's stored field list must therefore match the
    // remaining fields exactly, in count and order.
    if (def.dataType != ftAutoInc) wanted.push_back({def.name, def.dataType, StoredFieldSize(def.dataType, def.size)});
  }
  auto fits = [&](const std::vector<TFieldHeader>& fields) {
    return fields.size() == wanted.size() &&
           std::equal(fields.begin(), fields.end(), wanted.begin(), [](const TFieldHeader& a, const TFieldHeader& b) {
             return SameName(a.name, b.name) && a.type == b.type && a.size == b.size;
           });
  };
  std::string best;
  TTableHeader bestHeader;
  int64_t bestSize = 0;
  TSearchRec found;
  for (int r = store->Container().FindFirst("\\lost+found\\*", 0, found); r == 0;
       r = store->Container().FindNext(found)) {
    const std::string name = "lost+found\\" + found.name;
    TAbstractFile* file = store->OpenFile(name, false, true, false);
    if (file == nullptr) continue;
    try {
      TTableHeader header;
      std::vector<TFieldHeader> fields;
      TTableFileFormat::DecodeHeaders(*file, name, header, fields);
      // The length that the header accounts for. For example, a dataStart of 512 plus 10 records
      // of 64 bytes gives 1152. Taking the min with the real size at 464 means the file is never
      // lengthened.
      const int64_t exact = TRecordLayout::Compute(header, fields).dataStart +
                            int64_t(header.recordCount) * TRecordLayout::Compute(header, fields).recordSize;
      // A higher change counter wins, and on a tie the larger record count wins. This is only
      // applied when the fields also fit.
      const bool better = best.empty() || header.changeCounter > bestHeader.changeCounter ||
                          (header.changeCounter == bestHeader.changeCounter && header.recordCount > bestHeader.recordCount);
      if (fits(fields) && better) {
        best = name;
        bestHeader = header;
        bestSize = std::min(exact, file->GetSize());
      }
    } catch (const std::exception&) {
      // Not a table file, or its header is lost too.
    }
    store->CloseFile(file);
  }
  store->Container().FindClose(found);
  if (best.empty()) return false;
  // Reopened with different flags so it can be cut to bestSize before the rename.
  if (TAbstractFile* file = store->OpenFile(best, false, false, false)) {
    file->SetSize(bestSize);
    store->CloseFile(file);
  }
  // Renaming to the table name plus ".dat" lets the .dat listing in GetTableNames and the
  // following Exists check see the table again.
  return store->RenameFile(best, layout.tableName + ".dat");
}

bool TVelaDatabase::CompactDatabase(std::string& log) {
  std::lock_guard lock(SessionLock());
  log.clear();
  bool result = true;
  bool cancelled = false;
  // The blank-name check comes before the connected check, so a blank name reports that error even
  // while the database is connected.
  if (fileName_.empty()) Fail("TVelaDatabase.CompactDatabase - DatabaseFileName property is blank.");
  if (Connected()) Fail("TVelaDatabase.CompactDatabase -  Database is connected.");
  if (OnProgress) OnProgress(*this, 0, kCompactProgress, cancelled);
  ConnectForMaintenance();
  DisconnectAtEnd disconnect([this] { Close(); });
  // A store that is not file-based has no container to rebuild, and true comes back.
  if (!manager_->FileBased()) return true;
  TVSingleFileSystem* container = MaintenanceContainer("CompactDatabase");
  // Unlike the repair, the container's 0 to 100 percent is passed straight through. A cancel set
  // in OnProgress stops the rebuild.
  container->SetProgressCallback([&](int percent, bool& cancel) {
    if (OnProgress) OnProgress(*this, percent, kCompactProgress, cancelled);
    cancel = cancelled;
  });
  try {
    // A plain rebuild: false is passed, so no file is left out as corrupted.
    result = container->RepairFile(log, false);
  } catch (...) {
    // The callback captures this call's locals, so it is removed before the exception propagates.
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
  // Unlike the other operations, this message has no class prefix.
  if (fileName_.empty()) Fail("DatabaseFileName property is blank.");
  // Connects only if needed, and the scope-end action closes only a connection it opened. A
  // connected database stays connected afterwards.
  const bool wasConnected = Connected();
  if (!wasConnected) ConnectForMaintenance();
  DisconnectAtEnd disconnect([this, wasConnected] {
    if (!wasConnected) Close();
  });
  // Before copying, each writable cursor with table storage writes its buffers and any stale index
  // file, so the container holds the latest data.
  for (TVelaDataset* cursor : manager_->Cursors()) {
    if (cursor->ReadOnly() || cursor->DataManager() == nullptr) continue;
    cursor->DataManager()->FlushBuffers();
    cursor->DataManager()->SaveIndexFileIfStale();
  }
  // A store that is not file-based is flushed but not copied. Either way, true is returned
  // whenever no exception is thrown.
  if (!manager_->FileBased()) return true;
  TPFSManager::Instance().BackupPFS(fileName_, inMemory_, fileName);
  return true;
}

}  // namespace ombrel::engine
