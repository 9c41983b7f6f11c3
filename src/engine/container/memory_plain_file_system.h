#pragma once

#include "engine/container/abstract_plain_file_system.h"
#include "engine/container/memory_file.h"

namespace ombrel::engine {

// Table files as memory streams that live as long as the store (kind 3).
// Closing a file keeps its bytes; deleting its name discards them.
class TMemoryPlainFileSystem : public TAbstractPlainFileSystem {
 public:
  explicit TMemoryPlainFileSystem(const std::string& path) : TAbstractPlainFileSystem(path, StoreKind::Memory) {}

  // A known name gives its file, emptied with the create flag, rewound, with
  // the read-only flag set; otherwise a new file (creation only: without the
  // create flag the TMemoryFile text is raised).
  TAbstractFile* OpenFile(const std::string& name, bool create, bool readOnly, bool exclusive) override;
  void CloseFile(TAbstractFile*) override {}
  bool DeleteFile(const std::string& name) override;
  bool RenameFile(const std::string& oldName, const std::string& newName) override;
  bool FileExists(const std::string& name) override { return Find(name) != nullptr; }
  void GetFileNames(const std::string& extension, std::vector<std::string>& names) override;

 private:
  TMemoryFile* Find(const std::string& name) const;
};

}  // namespace ombrel::engine
