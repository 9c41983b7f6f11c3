/*
 * Keeps table files as memory files owned by the store's list and found by name through SameName;
 * closing does nothing, so bytes last until the name is deleted.
 */
#include "engine/container/memory_plain_file_system.h"

#include <algorithm>

#include "engine/container/store_names.h"

namespace ombrel::engine {

TMemoryFile* TMemoryPlainFileSystem::Find(const std::string& name) const {
  for (const auto& file : files_)
    if (SameName(file->Name(), name)) return static_cast<TMemoryFile*>(file.get());
  return nullptr;
}

TAbstractFile* TMemoryPlainFileSystem::OpenFile(const std::string& name, bool create, bool readOnly, bool exclusive) {
  // A known file is reused as it is, and its exclusive flag keeps its first value.
  if (TMemoryFile* known = Find(name)) {
    if (create) known->Open(true);
    known->SetPosition(0);
    known->SetReadOnly(readOnly);
    return known;
  }
  auto file = std::make_unique<TMemoryFile>(this, name);
  // Open raises without the create flag before the file is listed, so a failed open registers
  // nothing.
  file->Open(create);
  file->SetReadOnly(readOnly);
  file->SetExclusive(exclusive);
  files_.push_back(std::move(file));
  return files_.back().get();
}

bool TMemoryPlainFileSystem::DeleteFile(const std::string& name) {
  auto it = std::find_if(files_.begin(), files_.end(), [&](const auto& f) { return SameName(f->Name(), name); });
  if (it == files_.end()) return false;
  files_.erase(it);
  return true;
}

bool TMemoryPlainFileSystem::RenameFile(const std::string& oldName, const std::string& newName) {
  TMemoryFile* file = Find(oldName);
  // Renaming fails when another file holds the new name; a name that finds the file itself is
  // allowed.
  if (file == nullptr || (Find(newName) != nullptr && Find(newName) != file)) return false;
  file->Rename(newName);
  return true;
}

void TMemoryPlainFileSystem::GetFileNames(const std::string& extension, std::vector<std::string>& names) {
  for (const auto& file : files_) AddNameWithoutExtension(file->Name(), extension, names);
}

}  // namespace ombrel::engine
