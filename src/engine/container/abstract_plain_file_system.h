#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/container/abstract_file.h"

namespace ombrel::engine {

// Kinds of store, as numbered by the store registry.
enum class StoreKind : int { Disk = 1, Container = 2, Memory = 3, Temporary = 4 };

// A store: makes the file objects of tables by name. Owns the file objects
// it opened; they are freed with it. Names are matched without regard to case.
class TAbstractPlainFileSystem {
 public:
  TAbstractPlainFileSystem(std::string path, StoreKind kind) : path_(std::move(path)), kind_(kind) {}
  virtual ~TAbstractPlainFileSystem() = default;
  TAbstractPlainFileSystem(const TAbstractPlainFileSystem&) = delete;
  TAbstractPlainFileSystem& operator=(const TAbstractPlainFileSystem&) = delete;

  // Virtual operations, in slot order.
  virtual TAbstractFile* OpenFile(const std::string& name, bool create, bool readOnly, bool exclusive) = 0;
  virtual void CloseFile(TAbstractFile* file) = 0;
  virtual bool DeleteFile(const std::string& name) = 0;
  virtual bool RenameFile(const std::string& oldName, const std::string& newName) = 0;
  virtual bool FileExists(const std::string& name) = 0;
  // Names without extension of the files with that extension (".dat").
  virtual void GetFileNames(const std::string& extension, std::vector<std::string>& names) = 0;

  // Groups the writes of a flush so that the store's files show all of them
  // or, when one fails, none (where the store can: a container does; stores
  // of plain files write at once and these calls do nothing). They nest;
  // the outermost commit writes. CommitBatch raises EngineWriteError when
  // the writes did not reach the disk; AbortBatch drops them. After either
  // failure the files read as before the batch.
  virtual bool Batches() const { return false; }  // whether the calls below do anything
  virtual void BeginBatch() {}
  virtual void CommitBatch() {}
  virtual void AbortBatch() {}

  const std::string& Path() const { return path_; }
  StoreKind Kind() const { return kind_; }

 protected:
  std::string path_;
  StoreKind kind_;
  std::vector<std::unique_ptr<TAbstractFile>> files_;  // open file objects
};

}  // namespace ombrel::engine
