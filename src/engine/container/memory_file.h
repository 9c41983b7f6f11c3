#pragma once

#include <vector>

#include "engine/container/abstract_file.h"

namespace ombrel::engine {

// A table file in memory; its bytes live as long as the object. Open without
// the create flag raises "TMemoryFile.Open - File cannot be open, only
// creation is available."; Open(true) empties it.
class TMemoryFile : public TAbstractFile {
 public:
  using TAbstractFile::TAbstractFile;

  void SetExclusive(bool exclusive) override { exclusive_ = exclusive; }
  void SetPosition(int64_t offset) override { position_ = offset; }
  int64_t GetPosition() override { return position_; }
  void SetReadOnly(bool readOnly) override { readOnly_ = readOnly; }
  void SetSize(int64_t size) override;
  int64_t GetSize() override { return static_cast<int64_t>(data_.size()); }
  void SetTemporary(bool temporary) override { temporary_ = temporary; }
  void Close() override {}
  void Flush() override {}
  void Open(bool create) override;
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, int origin) override;
  int64_t Write(const void* buffer, int64_t count) override;

  void Rename(std::string name) { name_ = std::move(name); }

 private:
  std::vector<char> data_;
  int64_t position_ = 0;
};

}  // namespace ombrel::engine
