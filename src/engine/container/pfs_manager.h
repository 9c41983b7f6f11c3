#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/container/abstract_plain_file_system.h"
#include "engine/container/database_file_mode.h"

namespace ombrel::engine {

// The registry of open stores, handed out by path (without regard to case)
// and kind. One instance serves the engine; every call holds its lock.
class TPFSManager {
 public:
  TPFSManager() = default;
  ~TPFSManager();
  TPFSManager(const TPFSManager&) = delete;
  TPFSManager& operator=(const TPFSManager&) = delete;

  static TPFSManager& Instance();

  // The registered store of that path and kind, or a new registered one:
  // kind 1 a disk folder, 2 a container (only when the file exists, with the
  // read-only decision below unless readOnly is already set; readOnly is set
  // from the store), 3 a memory store, 4 a temporary folder. nullptr when
  // creating fails. An unknown kind raises "TPFSManager.GetPFSHandle -
  // Unsuuported file store mode.".
  //
  // Read-only decision: the store is read-only when the file cannot be
  // opened for reading and writing while denying writes to others (another
  // process writes it), when it is marked read-only, or when its attributes
  // cannot be written back.
  TAbstractPlainFileSystem* GetPFSHandle(const std::string& path, const std::string& password, bool inMemory,
                                         bool& readOnly, TDatabaseFileMode fileMode, StoreKind kind);
  // Unregisters and frees the container store of that path.
  void ReleasePFSHandle(const std::string& path, bool inMemory);
  // Creates a new container at path (replacing any). A disk container is
  // closed again; an in-memory one stays registered. False on failure.
  bool CreatePFS(const std::string& path, const std::string& password, TDatabaseFileMode fileMode, bool inMemory);
  // Copies the container at path into one new file, target. Raises on failure.
  void BackupPFS(const std::string& path, bool inMemory, const std::string& target);
  // Frees every store (and with them every file object).
  void Clear();

 private:
  TAbstractPlainFileSystem* Find(const std::string& path, StoreKind kind) const;
  static bool DecideReadOnly(const std::string& path);

  std::recursive_mutex lock_;
  int depth_ = 0;  // nesting of the lock, for diagnostics
  std::vector<std::unique_ptr<TAbstractPlainFileSystem>> stores_;
};

}  // namespace ombrel::engine
