#pragma once

#include "engine/container/abstract_file.h"
#include "platform/file.h"

namespace ombrel::engine {

// A table file on disk. Open takes read access (read-only flag) or read and
// write, shares nothing when exclusive and everything otherwise, and falls
// back to read-only (setting the flag) when writing is refused. A temporary
// file is deleted when closed. Raises "Cannot create file \"path\"" /
// "Cannot open file \"path\"".
class TDiskFile : public TAbstractFile {
 public:
  TDiskFile(TAbstractPlainFileSystem* owner, std::string name, std::string fullPath);
  ~TDiskFile() override;

  void SetExclusive(bool exclusive) override;
  void SetPosition(int64_t offset) override { position_ = offset; }
  int64_t GetPosition() override { return position_; }
  void SetReadOnly(bool readOnly) override;
  void SetSize(int64_t size) override;
  int64_t GetSize() override;
  void SetTemporary(bool temporary) override { temporary_ = temporary; }
  void Close() override;
  void Flush() override;  // raises "TDiskFile.Flush - Cannot flush file \"path\""
  void Open(bool create) override;
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, int origin) override;
  // A count of 0 cuts the file at the position.
  int64_t Write(const void* buffer, int64_t count) override;

  WriteFailure LastFailure() const override { return WriteFailureOf(file_.LastError()); }
  bool IsOpen() const { return file_.IsOpen(); }
  const std::string& FullPath() const { return fullPath_; }

 private:
  void ReopenIfOpen();

  std::string fullPath_;
  platform::File file_;
  int64_t position_ = 0;
};

}  // namespace ombrel::engine
