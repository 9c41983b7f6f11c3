#pragma once

#include "engine/container/abstract_plain_file_system.h"
#include "engine/container/disk_file.h"

namespace ombrel::engine {

// Table files as plain disk files in a folder (store kind 1). The path gets a
// trailing separator; a name resolves to path + name.
class TDiskPlainFileSystem : public TAbstractPlainFileSystem {
 public:
  explicit TDiskPlainFileSystem(const std::string& path, StoreKind kind = StoreKind::Disk);
  ~TDiskPlainFileSystem() override;

  // Raises "TDiskPlainFileSystem.OpenFile - File \"<path+name>\" is already
  // open." and the TDiskFile texts.
  TAbstractFile* OpenFile(const std::string& name, bool create, bool readOnly, bool exclusive) override;
  void CloseFile(TAbstractFile* file) override;
  bool DeleteFile(const std::string& name) override;
  bool RenameFile(const std::string& oldName, const std::string& newName) override;
  bool FileExists(const std::string& name) override;
  void GetFileNames(const std::string& extension, std::vector<std::string>& names) override;

 protected:
  TAbstractFile* FindOpen(const std::string& name) const;
  // Registers a new file object and opens it; a failed open unregisters it
  // and the error goes on.
  TDiskFile* OpenNewFile(const std::string& name, bool create, bool readOnly, bool exclusive, bool temporary);
  void Discard(TAbstractFile* file);
};

}  // namespace ombrel::engine
