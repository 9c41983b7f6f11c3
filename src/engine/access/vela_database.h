#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/access/repair_report.h"
#include "engine/access/table_layout.h"
#include "engine/container/database_file_mode.h"

namespace ombrel::engine {

class TVelaDatabaseManager;
class TVelaDataset;
class TVelaSession;
class TVelaTable;
class TVSingleFileSystem;

// A database component: names a store and connects to it through a shared
// TVelaDatabaseManager. DatabaseName is the alias cursors use; a value with a
// colon or a backslash is a folder path, "MEMORY" (any case) an in-memory
// store; DatabaseFileName names a single-file container.
//
// Errors: VTblException 1080 (a name or mode changed while connected, or a
// duplicate name in the session), 1081 (Open without DatabaseName), 1072
// (unknown session); plain EngineError with the texts
//   TVelaDatabase.Open - Directory "<path>" doesn't exist.
//   TVelaDatabase.Open - Invalid password or corrupted database file.
//   DatabaseFileName property is blank.
//   CreateDatabase error. Database is connected.
// and those of TVelaDatabaseManager.
class TVelaDatabase {
 public:
  using TProgressEvent = std::function<void(TVelaDatabase& sender, double percentDone, int process, bool& cancel)>;

  // owner: an opaque tag of the component that owns this database (nullptr:
  // none). Registers with its session (the default one until SessionName is
  // set).
  explicit TVelaDatabase(const void* owner = nullptr);
  ~TVelaDatabase();  // closes and leaves its session
  TVelaDatabase(const TVelaDatabase&) = delete;
  TVelaDatabase& operator=(const TVelaDatabase&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  const void* Owner() const { return owner_; }

  // --- Connection
  void Open();
  void Close();
  bool Connected() const { return manager_ != nullptr; }
  void SetConnected(bool connected) { connected ? Open() : Close(); }

  // --- Properties (setters as their comments say)
  TDatabaseFileMode DatabaseFileMode() const { return fileMode_; }
  void SetDatabaseFileMode(TDatabaseFileMode mode) { fileMode_ = mode; }
  const std::string& DatabaseFileName() const { return fileName_; }
  void SetDatabaseFileName(const std::string& fileName);  // closes first
  const std::string& DatabaseName() const { return databaseName_; }
  void SetDatabaseName(const std::string& name);          // 1080 while connected
  bool InMemory() const { return inMemory_; }
  void SetInMemory(bool inMemory);                        // 1080 while connected
  const std::string& Password() const { return password_; }
  void SetPassword(const std::string& password) { password_ = password; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  bool HandleShared() const { return handleShared_; }
  void SetHandleShared(bool shared) { handleShared_ = shared; }
  bool KeepConnection() const { return keepConnection_; }
  void SetKeepConnection(bool keep);  // False with open count 0 closes at once
  const std::string& SessionName() const { return sessionName_; }
  void SetSessionName(const std::string& name);           // 1080 while connected
  TProgressEvent OnProgress;

  // --- Store operations
  // Creates a new empty store under DatabaseFileName (see the errors above).
  void CreateDatabase();
  void CreateDatabase(const std::string& fileName);
  bool Exists();
  bool Encrypted();
  void GetTableNames(std::vector<std::string>& list);

  // --- Maintenance (database disconnected, no cursor attached to its store)
  // Salvages the database: for a container file, first keeps a byte copy
  // of it beside it (TDamagedCopy; when the volume cannot hold it, log says
  // why and false comes back with nothing changed), then rebuilds the
  // container keeping every page that can still be read
  // (TVSingleFileSystem::SalvageFile; a container that does not open is
  // salvaged from its pages as long as its header reads, else "TVelaDatabase.
  // RepairDatabase -  PFSHandle = nil."), then repairs every table with its
  // layout from RepairLayouts (TVelaTable::RepairTable) and creates a table
  // of RepairLayouts that is missing. Log gets one line per table with the
  // records kept and lost. deleteCorrupted leaves out a file none of whose
  // pages could be read and deletes a table none of whose records could be
  // kept. The copy is removed again when nothing was lost (LastRepair().
  // LostNothing()). Returns false when nothing was done (no copy) or the
  // container rebuild failed or was cancelled; records lost are reported in
  // LastRepair() and the log only. Progress code 6.
  bool RepairDatabase(std::string& log, bool deleteCorrupted);
  // What the application knows of its tables, for RepairDatabase.
  std::vector<TTableLayout> RepairLayouts;
  // What the last RepairDatabase did.
  const TRepairReport& LastRepair() const { return lastRepair_; }
  // Inside RepairDatabase (its table repairs keep no copy of their own).
  bool Repairing() const { return repairing_; }
  // Rebuilds the container file. False when it failed or was cancelled.
  // Progress code 5.
  bool CompactDatabase(std::string& log);
  // Writes a one-part copy of the container (connected or not) to fileName,
  // pending changes and stale index files written first.
  bool BackupDatabase(const std::string& fileName);
  // The application's password dialog for an enciphered table, shown by
  // RepairDatabase: prompt is the table name in double quotes; returns false
  // on Cancel. Without one, an enciphered table cancels the repair.
  using TPasswordDialog = std::function<bool(const std::string& prompt, std::string& password)>;
  static void SetPasswordDialog(TPasswordDialog dialog) { PasswordDialog() = std::move(dialog); }

  // --- Engine side
  TVelaDatabaseManager* Manager() const { return manager_; }
  TVelaSession& Session() const { return *session_; }
  bool Temporary() const { return temporary_; }
  int OpenCount() const { return openCount_; }
  const std::string& FolderPath() const { return folderPath_; }
  void AddCursor(TVelaDataset* cursor);
  void RemoveCursor(TVelaDataset* cursor);
  const std::vector<TVelaDataset*>& Cursors() const { return cursors_; }
  // Gives a session name to every database of owner whose name differs.
  static void AdoptSessionName(const void* owner, const std::string& sessionName);

 private:
  friend class TVelaSession;

  static std::vector<TVelaDatabase*>& All();
  static TPasswordDialog& PasswordDialog();
  void ConnectForMaintenance();
  TVSingleFileSystem* MaintenanceContainer(const std::string& operation);
  bool SalvageContainer(std::string& log, bool deleteCorrupted, const std::function<void(double)>& progress,
                        const bool& cancelled);
  void RepairTables(TVelaTable& work, std::string& log, bool deleteCorrupted, bool& cancelled,
                    const std::function<void(double)>& progress);
  bool AdoptLostTableFile(const TTableLayout& layout);
  bool AskTablePassword(TVelaTable& work);
  void MoveToSession(TVelaSession& session);
  void ConnectStore();
  void DisconnectStore();
  bool IsFolderPath() const;

  std::string name_;                     // component name, used in coded errors
  const void* owner_;
  std::vector<TVelaDataset*> cursors_;   // attached cursors
  bool temporary_ = false;               // created by a session on demand
  bool borrowed_ = false;                // manager of a HandleShared namesake
  bool closing_ = false;                 // inside Close or the destructor
  int openCount_ = 0;                    // cursors that obtained it through the session
  TVelaDatabaseManager* manager_ = nullptr;
  TVelaSession* session_ = nullptr;
  std::string folderPath_;
  TDatabaseFileMode fileMode_ = dfmNormal;
  std::string fileName_;
  std::string databaseName_;
  bool inMemory_ = false;
  std::string password_;
  bool readOnly_ = false;
  bool handleShared_ = false;
  bool keepConnection_ = true;
  std::string sessionName_;
  TRepairReport lastRepair_;
  bool repairing_ = false;
};

}  // namespace ombrel::engine
