#pragma once

#include "engine/container/disk_plain_file_system.h"

namespace ombrel::engine {

// Table files as disk files in a folder that are deleted when the store is
// freed (store kind 4). Files stay open until then: closing keeps them, and
// opening an open name again hands back the same file, rewound (and
// emptied with the create flag).
class TTemporaryPlainFileSystem : public TDiskPlainFileSystem {
 public:
  explicit TTemporaryPlainFileSystem(const std::string& path) : TDiskPlainFileSystem(path, StoreKind::Temporary) {}

  TAbstractFile* OpenFile(const std::string& name, bool create, bool readOnly, bool exclusive) override;
  void CloseFile(TAbstractFile*) override {}
  bool DeleteFile(const std::string& name) override;
  bool RenameFile(const std::string& oldName, const std::string& newName) override;
};

}  // namespace ombrel::engine
