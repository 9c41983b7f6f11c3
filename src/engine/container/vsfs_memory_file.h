#pragma once

#include <vector>

#include "engine/container/vsfs_abstract_file.h"

namespace ombrel::engine {

// A container part held in memory. Opening without creating loads the disk
// file of the same name when there is one, else raises
// "TVSFSMemoryFile.Open - File cannot be open, only creation is available.".
class TVSFSMemoryFile : public TVSFSAbstractFile {
 public:
  using TVSFSAbstractFile::TVSFSAbstractFile;

  void Open(bool create) override;
  void Close() override {}
  bool Flush() override { return true; }
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  bool SetSize(int64_t size) override;
  int64_t GetSize() const override { return static_cast<int64_t>(data_.size()); }

 private:
  std::vector<char> data_;
};

}  // namespace ombrel::engine
