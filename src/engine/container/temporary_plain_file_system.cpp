/*
 * Keeps a store's table files open for the store's whole life. Opening a name that is already open
 * hands back the same file, rewound. Because this class's own CloseFile does nothing, delete and
 * rename first close the open file through the disk base class.
 */
#include "engine/container/temporary_plain_file_system.h"

namespace ombrel::engine {

TAbstractFile* TTemporaryPlainFileSystem::OpenFile(const std::string& name, bool create, bool readOnly,
                                                   bool exclusive) {
  if (TAbstractFile* open = FindOpen(name)) {
    // The create flag empties the kept file, just as creating a new one would.
    if (create) open->SetSize(0);
    open->SetPosition(0);
    return open;
  }
  return OpenNewFile(name, create, readOnly, exclusive, true);
}

bool TTemporaryPlainFileSystem::DeleteFile(const std::string& name) {
  if (TAbstractFile* open = FindOpen(name)) TDiskPlainFileSystem::CloseFile(open);
  return TDiskPlainFileSystem::DeleteFile(name);
}

bool TTemporaryPlainFileSystem::RenameFile(const std::string& oldName, const std::string& newName) {
  if (TAbstractFile* open = FindOpen(oldName)) {
    open->SetTemporary(false);  // keep the bytes: the file lives on under its new name
    TDiskPlainFileSystem::CloseFile(open);
  }
  return TDiskPlainFileSystem::RenameFile(oldName, newName);
}

}  // namespace ombrel::engine
