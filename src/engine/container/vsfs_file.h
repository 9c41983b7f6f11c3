#pragma once

#include "engine/container/abstract_file.h"

namespace ombrel::engine {

class TVSingleFileSystem;

// A table file inside a single-file container, as one container handle.
// Open uses mode 0xFFFF when creating, else the access and share bits of the
// flags, and falls back to read-only like a disk file. Raises
// "Cannot create file \"name\"" / "Cannot open file \"name\"".
class TVSFSFile : public TAbstractFile {
 public:
  TVSFSFile(TAbstractPlainFileSystem* owner, std::string name, TVSingleFileSystem& container);
  ~TVSFSFile() override;

  void SetExclusive(bool exclusive) override;
  void SetPosition(int64_t offset) override;
  int64_t GetPosition() override;
  void SetReadOnly(bool readOnly) override;
  void SetSize(int64_t size) override;
  int64_t GetSize() override;
  void SetTemporary(bool temporary) override { temporary_ = temporary; }
  void Close() override;
  void Flush() override;
  void Open(bool create) override;
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, int origin) override;
  int64_t Write(const void* buffer, int64_t count) override;

  WriteFailure LastFailure() const override;
  bool IsOpen() const { return handle_ > 0; }

 private:
  void ReopenIfOpen();

  TVSingleFileSystem& container_;
  int handle_ = 0;  // container handle, 0 when closed
};

}  // namespace ombrel::engine
