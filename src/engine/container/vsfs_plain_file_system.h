#pragma once

#include <memory>

#include "engine/container/abstract_plain_file_system.h"
#include "engine/container/database_file_mode.h"
#include "engine/container/single_file_system.h"

namespace ombrel::engine {

// Table files as named files inside a single-file container (store kind 2).
// Opens the container at path with the geometry of the file mode: created
// when `create`, else read-only (mode 64) or read-write (mode 34).
class TVSFSPlainFileSystem : public TAbstractPlainFileSystem {
 public:
  TVSFSPlainFileSystem(const std::string& path, const std::string& password, bool inMemory, bool readOnly,
                       TDatabaseFileMode fileMode, bool create);
  ~TVSFSPlainFileSystem() override;

  // Raises "TVSFSPlainFileSystem.OpenFile - File \"name\" is already open."
  // and the TVSFSFile texts.
  TAbstractFile* OpenFile(const std::string& name, bool create, bool readOnly, bool exclusive) override;
  void CloseFile(TAbstractFile* file) override;
  bool DeleteFile(const std::string& name) override;
  bool RenameFile(const std::string& oldName, const std::string& newName) override;
  bool FileExists(const std::string& name) override;
  void GetFileNames(const std::string& extension, std::vector<std::string>& names) override;
  bool Batches() const override { return container_->Batches(); }
  void BeginBatch() override { container_->BeginBatch(); }
  void CommitBatch() override { container_->CommitBatch(); }
  void AbortBatch() override { container_->AbortBatch(); }

  TVSingleFileSystem& Container() { return *container_; }
  bool ReadOnly() const { return container_->ReadOnly(); }
  bool InMemory() const { return container_->InMemory(); }

 private:
  std::unique_ptr<TVSingleFileSystem> container_;
};

}  // namespace ombrel::engine
