/*
 * Presents one container handle as a table file. Every positioned call goes to TVSingleFileSystem
 * with handle_, so the position lives in the container, not in this object. Changing the exclusive
 * or read-only flag reopens a live handle with the new share or access bits and restores its
 * position.
 */
#include "engine/container/vsfs_file.h"

#include "engine/container/engine_error.h"
#include "engine/container/single_file_system.h"

namespace ombrel::engine {

TVSFSFile::TVSFSFile(TAbstractPlainFileSystem* owner, std::string name, TVSingleFileSystem& container)
    : TAbstractFile(owner, std::move(name)), container_(container) {}

TVSFSFile::~TVSFSFile() { Close(); }

void TVSFSFile::Open(bool create) {
  Close();
  const int share = exclusive_ ? kShareExclusive : kShareDenyNone;
  // Creating passes kFileModeCreate unchanged, without the share bits.
  int handle = create ? container_.FileOpen(name_, kFileModeCreate)
                      : container_.FileOpen(name_, (readOnly_ ? kModeRead : kModeReadWrite) | share);
  // A refused read-write open is retried read-only, and readOnly_ switches to true when the retry
  // succeeds.
  if (handle < 0 && !create && !readOnly_) {
    handle = container_.FileOpen(name_, kModeRead | share);
    if (handle > 0) readOnly_ = true;
  }
  if (handle < 0) throw EngineError((create ? "Cannot create file \"" : "Cannot open file \"") + name_ + "\"");
  handle_ = handle;
}

void TVSFSFile::Close() {
  // Handle 0 means closed, and Close resets the handle to it.
  if (handle_ > 0) container_.FileClose(handle_);
  handle_ = 0;
}

void TVSFSFile::Flush() {
  if (handle_ > 0) container_.Flush(handle_);
}

void TVSFSFile::ReopenIfOpen() {
  if (handle_ <= 0) return;
  // The position is read before closing because it belongs to the handle being dropped.
  int64_t position = GetPosition();
  Close();
  Open(false);
  SetPosition(position);
}

void TVSFSFile::SetExclusive(bool exclusive) {
  if (exclusive == exclusive_) return;
  exclusive_ = exclusive;
  ReopenIfOpen();
}

void TVSFSFile::SetReadOnly(bool readOnly) {
  if (readOnly == readOnly_) return;
  readOnly_ = readOnly;
  ReopenIfOpen();
}

// Origin 0 makes offset absolute.
void TVSFSFile::SetPosition(int64_t offset) { container_.FileSeek(handle_, 0, offset); }

int64_t TVSFSFile::GetPosition() { return container_.FileSeek(handle_, 1, 0); }

void TVSFSFile::SetSize(int64_t size) {
  container_.FileSetSize(handle_, size);
  // Setting the size also moves the position to the new end.
  container_.FileSeek(handle_, 0, size);
}

int64_t TVSFSFile::GetSize() { return container_.FileGetSize(handle_); }

int64_t TVSFSFile::Read(void* buffer, int64_t count) { return container_.FileRead(handle_, buffer, count); }

int64_t TVSFSFile::Seek(int64_t offset, int origin) { return container_.FileSeek(handle_, origin, offset); }

WriteFailure TVSFSFile::LastFailure() const { return container_.LastWriteFailure(); }

int64_t TVSFSFile::Write(const void* buffer, int64_t count) { return container_.FileWrite(handle_, buffer, count); }

}  // namespace ombrel::engine
