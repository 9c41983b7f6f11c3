#pragma once

#include "engine/container/vsfs_abstract_file.h"
#include "platform/file.h"

namespace ombrel::engine {

// A container part on disk, opened with the random-access hint and the share
// mode of its open mode (34: others may read but not write). Flushed before
// closing when written to since the last flush: a shrink alone does not
// count, as a longer file than needed keeps every byte it counts. Open raises "Cannot create file \"path\"" / "Cannot open file \"path\"".
class TVSFSDiskFile : public TVSFSAbstractFile {
 public:
  using TVSFSAbstractFile::TVSFSAbstractFile;
  ~TVSFSDiskFile() override;

  void Open(bool create) override;
  void Close() override;
  bool Flush() override;
  void StartWriteBack() override { file_.StartWriteBack(); }
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t ReadSpans(const platform::File::Span* spans, int count) override;
  int64_t WriteSpans(const platform::File::Span* spans, int count) override;
  bool SetSize(int64_t size) override;
  int64_t GetSize() const override;
  WriteFailure LastFailure() const override { return WriteFailureOf(file_.LastError()); }

 private:
  platform::File file_;
  bool unsynced_ = false;  // written to, or grown, since the last flush
};

// Platform access and share of an open mode.
platform::File::Access AccessOfMode(int mode);
platform::File::Share ShareOfMode(int mode);

}  // namespace ombrel::engine
