/*
 * Maps the container's open modes onto platform::File and implements one part on disk. Reads and
 * writes happen at the object's own position. unsynced_ records whether a Sync is owed: Open with
 * create, writes and growth set it, a successful Flush clears it, and Close syncs only while it is
 * set.
 */
#include "engine/container/vsfs_disk_file.h"

#include "engine/container/engine_error.h"

namespace ombrel::engine {

platform::File::Access AccessOfMode(int mode) {
  // Any access value other than 0, including 1 (write only), opens for reading and writing.
  return (mode & 3) == 0 ? platform::File::Access::Read : platform::File::Access::ReadWrite;
}

platform::File::Share ShareOfMode(int mode) {
  switch (mode & 0x70) {
    case kShareExclusive:
      return platform::File::Share::Exclusive;
    case kShareDenyNone:
      return platform::File::Share::DenyNone;
    default:
      return platform::File::Share::DenyWrite;  // deny write, deny read, compatibility
  }
}

TVSFSDiskFile::~TVSFSDiskFile() { Close(); }

void TVSFSDiskFile::Open(bool create) {
  using platform::File;
  // Creating always asks for read and write access, whatever the mode's access bits say.
  bool ok = create ? file_.Open(path_, File::Access::ReadWrite, ShareOfMode(mode_), File::Disposition::CreateAlways)
                   : file_.Open(path_, AccessOfMode(mode_), ShareOfMode(mode_), File::Disposition::OpenExisting);
  if (!ok) throw EngineError((create ? "Cannot create file \"" : "Cannot open file \"") + path_ + "\"");
  file_.AdviseRandom();
  position_ = 0;
  // A freshly created file counts as unsynced, so Close syncs it even when nothing was written.
  unsynced_ = create;
}

void TVSFSDiskFile::Close() {
  if (!file_.IsOpen()) return;
  // Close ignores the result of Sync.
  if (file_.Writable() && unsynced_) file_.Sync();
  file_.Close();
}

bool TVSFSDiskFile::Flush() {
  // A file not open for writing has nothing to send, so it counts as flushed.
  if (!file_.Writable()) return true;
  if (!file_.Sync()) return false;
  unsynced_ = false;
  return true;
}

int64_t TVSFSDiskFile::Read(void* buffer, int64_t count) {
  int64_t n = file_.ReadAt(buffer, count, position_);
  // Only a positive count moves the position; -1 leaves it unchanged.
  if (n > 0) position_ += n;
  return n;
}

int64_t TVSFSDiskFile::Write(const void* buffer, int64_t count) {
  unsynced_ = true;
  int64_t n = file_.WriteAt(buffer, count, position_);
  if (n > 0) position_ += n;
  return n;
}

int64_t TVSFSDiskFile::ReadSpans(const platform::File::Span* spans, int count) {
  int64_t n = file_.ReadSpansAt(spans, count, position_);
  if (n > 0) position_ += n;
  return n;
}

int64_t TVSFSDiskFile::WriteSpans(const platform::File::Span* spans, int count) {
  unsynced_ = true;
  int64_t n = file_.WriteSpansAt(spans, count, position_);
  if (n > 0) position_ += n;
  return n;
}

bool TVSFSDiskFile::SetSize(int64_t size) {
  // Growth reserves its blocks: a full disk then shows here, before any page
  // refers to the new range, and pages written there later cannot fail for
  // want of space.
  if (size <= file_.Size()) return file_.Truncate(size);
  // Growth owes a sync, but a shrink through Truncate above does not.
  unsynced_ = true;
  return file_.Reserve(size);
}

int64_t TVSFSDiskFile::GetSize() const { return file_.Size(); }

}  // namespace ombrel::engine
