/*
 * Wraps one platform file as a table file with its own position: reads and writes go to explicit
 * offsets, and the position only advances by what was transferred. Open applies the exclusive and
 * read-only flags. Changing either flag on an open file closes and reopens it at the same
 * position. Close flushes a writable file and deletes it if it is temporary.
 */
#include "engine/container/disk_file.h"

#include "engine/container/engine_error.h"

namespace ombrel::engine {

using platform::File;

TDiskFile::TDiskFile(TAbstractPlainFileSystem* owner, std::string name, std::string fullPath)
    : TAbstractFile(owner, std::move(name)), fullPath_(std::move(fullPath)) {}

TDiskFile::~TDiskFile() { Close(); }

void TDiskFile::Open(bool create) {
  File::Share share = exclusive_ ? File::Share::Exclusive : File::Share::DenyNone;
  File::Disposition disposition = create ? File::Disposition::CreateAlways : File::Disposition::OpenExisting;
  bool ok = file_.Open(fullPath_, readOnly_ ? File::Access::Read : File::Access::ReadWrite, share, disposition);
  // The read-only fallback applies only when opening an existing file. A create that is refused
  // raises.
  if (!ok && !readOnly_ && !create && file_.Open(fullPath_, File::Access::Read, share, disposition)) {
    readOnly_ = true;
    ok = true;
  }
  if (!ok) throw EngineError((create ? "Cannot create file \"" : "Cannot open file \"") + fullPath_ + "\"");
  // Position restarts at 0 on every open. ReopenIfOpen restores it afterwards.
  file_.AdviseRandom();
  position_ = 0;
}

void TDiskFile::Close() {
  if (!file_.IsOpen()) return;
  // Flushing before closing means data written through this file reaches disk even without a
  // separate Flush.
  if (file_.Writable()) file_.Sync();
  file_.Close();
  if (temporary_) File::Delete(fullPath_);
}

void TDiskFile::Flush() {
  if (file_.Writable() && !file_.Sync())
    throw EngineWriteError("TDiskFile.Flush - Cannot flush file \"" + fullPath_ + "\"", LastFailure());
}

void TDiskFile::ReopenIfOpen() {
  if (!file_.IsOpen()) return;
  int64_t position = position_;
  file_.Close();  // not Close(): a temporary file must survive its reopening
  Open(false);
  position_ = position;
}

void TDiskFile::SetExclusive(bool exclusive) {
  if (exclusive == exclusive_) return;
  exclusive_ = exclusive;
  ReopenIfOpen();
}

void TDiskFile::SetReadOnly(bool readOnly) {
  if (readOnly == readOnly_) return;
  readOnly_ = readOnly;
  ReopenIfOpen();
}

void TDiskFile::SetSize(int64_t size) {
  // Position moves to the new end, so a following write appends.
  position_ = size;
  file_.Truncate(size);
}

int64_t TDiskFile::GetSize() { return file_.Size(); }

int64_t TDiskFile::Read(void* buffer, int64_t count) {
  int64_t n = file_.ReadAt(buffer, count, position_);
  // An error or end of file both read as 0 bytes, leaving position unchanged.
  if (n <= 0) return 0;
  position_ += n;
  return n;
}

int64_t TDiskFile::Seek(int64_t offset, int origin) {
  // Origin 0 is from the start, 1 from the position, 2 from the end. Seek(0, 2) moves to the size.
  if (origin == 1) offset += position_;
  if (origin == 2) offset += file_.Size();
  position_ = offset;
  return position_;
}

int64_t TDiskFile::Write(const void* buffer, int64_t count) {
  if (count == 0) {
    file_.Truncate(position_);
    return 0;
  }
  int64_t n = file_.WriteAt(buffer, count, position_);
  if (n <= 0) return 0;
  position_ += n;
  return n;
}

}  // namespace ombrel::engine
