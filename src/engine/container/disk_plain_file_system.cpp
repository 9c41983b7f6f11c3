/*
 * Presents a disk folder as a plain file system of table files. It owns every TDiskFile it opens
 * in files_. OpenFile refuses a name that is already open, then constructs, configures, registers
 * and opens a file in that order. CloseFile and Discard end ownership. The other calls act
 * directly on paths formed from the folder and the name.
 */
#include "engine/container/disk_plain_file_system.h"

#include <algorithm>

#include "engine/container/engine_error.h"
#include "engine/container/store_names.h"
#include "platform/file.h"

namespace ombrel::engine {
namespace {

std::string WithSeparator(const std::string& path) {
  // An empty path stays empty, so names are then used as given.
  return path.empty() || path.back() == '/' ? path : path + "/";
}

}  // namespace

TDiskPlainFileSystem::TDiskPlainFileSystem(const std::string& path, StoreKind kind)
    : TAbstractPlainFileSystem(WithSeparator(path), kind) {}

// Clearing destroys every file still open, and each destructor closes it, flushing and deleting
// temporaries.
TDiskPlainFileSystem::~TDiskPlainFileSystem() { files_.clear(); }

TAbstractFile* TDiskPlainFileSystem::FindOpen(const std::string& name) const {
  for (const auto& file : files_)
    if (SameName(file->Name(), name)) return file.get();
  return nullptr;
}

TDiskFile* TDiskPlainFileSystem::OpenNewFile(const std::string& name, bool create, bool readOnly, bool exclusive,
                                              bool temporary) {
  // The flags are set before Open, while the file is closed, so setting them causes no reopen.
  auto owned = std::make_unique<TDiskFile>(this, name, path_ + name);
  owned->SetReadOnly(readOnly);
  owned->SetExclusive(exclusive);
  owned->SetTemporary(temporary);
  files_.push_back(std::move(owned));
  auto* file = static_cast<TDiskFile*>(files_.back().get());
  // The file is registered before opening, so a failed Open can be dropped through Discard before
  // the error is rethrown.
  try {
    file->Open(create);
  } catch (...) {
    Discard(file);
    throw;
  }
  return file;
}

void TDiskPlainFileSystem::Discard(TAbstractFile* file) {
  auto it = std::find_if(files_.begin(), files_.end(), [&](const auto& f) { return f.get() == file; });
  if (it != files_.end()) files_.erase(it);
}

TAbstractFile* TDiskPlainFileSystem::OpenFile(const std::string& name, bool create, bool readOnly, bool exclusive) {
  // A second handle to one name is refused, even with compatible flags.
  if (FindOpen(name) != nullptr)
    throw EngineError("TDiskPlainFileSystem.OpenFile - File \"" + path_ + name + "\" is already open.");
  return OpenNewFile(name, create, readOnly, exclusive, false);
}

void TDiskPlainFileSystem::CloseFile(TAbstractFile* file) {
  if (file == nullptr) return;
  // Closing runs before Discard destroys the object, so a temporary file is removed at this point.
  file->Close();
  Discard(file);
}

bool TDiskPlainFileSystem::DeleteFile(const std::string& name) { return platform::File::Delete(path_ + name); }

bool TDiskPlainFileSystem::RenameFile(const std::string& oldName, const std::string& newName) {
  return platform::File::Rename(path_ + oldName, path_ + newName);
}

bool TDiskPlainFileSystem::FileExists(const std::string& name) {
  // A directory with the name does not count as a file.
  return platform::File::Exists(path_ + name) && !platform::File::IsDirectory(path_ + name);
}

void TDiskPlainFileSystem::GetFileNames(const std::string& extension, std::vector<std::string>& names) {
  for (const std::string& name : platform::File::ListFiles(path_)) AddNameWithoutExtension(name, extension, names);
}

}  // namespace ombrel::engine
