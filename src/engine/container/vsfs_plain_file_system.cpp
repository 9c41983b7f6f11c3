/*
 * Serves table files as named files inside one single-file container: the constructor opens or
 * creates the container, OpenFile wraps each name in a TVSFSFile bound to it and keeps the handle
 * in files_, and deletes, renames, lookups and batches go straight to the container.
 */
#include "engine/container/vsfs_plain_file_system.h"

#include <algorithm>

#include "engine/container/engine_error.h"
#include "engine/container/engine_settings.h"
#include "engine/container/store_names.h"
#include "engine/container/vsfs_file.h"

namespace ombrel::engine {

TVSFSPlainFileSystem::TVSFSPlainFileSystem(const std::string& path, const std::string& password, bool inMemory,
                                           bool readOnly, TDatabaseFileMode fileMode, bool create)
    : TAbstractPlainFileSystem(path, StoreKind::Container) {
  PageGeometry geometry = GeometryOf(fileMode);
  Settings().lastExtentPageCount = geometry.extentPageCount;
  // Creation takes precedence over readOnly.
  int mode = create ? kModeCreate : (readOnly ? kModeContainerReadOnly : kModeContainer);
  container_ = std::make_unique<TVSingleFileSystem>(path, -1, geometry.extentPageCount, geometry.pageSize,
                                                    std::string(), std::string(), password, inMemory, mode);
}

// files_ belongs to the base class, whose members are destroyed after container_, so without this
// clear the handles would outlive the container they use.
TVSFSPlainFileSystem::~TVSFSPlainFileSystem() { files_.clear(); }  // handles close before the container

TAbstractFile* TVSFSPlainFileSystem::OpenFile(const std::string& name, bool create, bool readOnly, bool exclusive) {
  for (const auto& file : files_)
    if (SameName(file->Name(), name))
      throw EngineError("TVSFSPlainFileSystem.OpenFile - File \"" + name + "\" is already open.");
  auto file = std::make_unique<TVSFSFile>(this, name, *container_);
  file->SetReadOnly(readOnly || container_->ReadOnly());
  file->SetExclusive(exclusive);
  // The handle is recorded only once Open returns; if Open raises, the unique_ptr frees it and
  // files_ stays unchanged.
  file->Open(create);
  files_.push_back(std::move(file));
  return files_.back().get();
}

void TVSFSPlainFileSystem::CloseFile(TAbstractFile* file) {
  auto it = std::find_if(files_.begin(), files_.end(), [&](const auto& f) { return f.get() == file; });
  if (it == files_.end()) return;
  (*it)->Close();
  files_.erase(it);
}

bool TVSFSPlainFileSystem::DeleteFile(const std::string& name) { return container_->DeleteFile(name); }

bool TVSFSPlainFileSystem::RenameFile(const std::string& oldName, const std::string& newName) {
  return container_->RenameFile(oldName, newName);
}

bool TVSFSPlainFileSystem::FileExists(const std::string& name) { return container_->FileExists(name); }

void TVSFSPlainFileSystem::GetFileNames(const std::string& extension, std::vector<std::string>& names) {
  TSearchRec record;
  // FindFirst and FindNext return 0 while a match is found; an extension of ".dat" gives the
  // pattern "*.dat", and folders are skipped.
  for (int found = container_->FindFirst("*" + extension, 0, record); found == 0; found = container_->FindNext(record))
    if ((record.attr & kFolderAttribute) == 0) AddNameWithoutExtension(record.name, extension, names);
  container_->FindClose(record);
}

}  // namespace ombrel::engine
