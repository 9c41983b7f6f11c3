/*
 * Injects counted write, growth and sync failures into platform::File for paths that start with
 * the watched folder. Construction registers the object as the process-wide fault injector, and
 * destruction removes it. Targets are set relative to the counts seen so far. Heal clears the
 * targets but keeps the counts and Struck.
 */
#include "support/faulty_disk.h"

namespace ombrel::test {

FaultyDisk::FaultyDisk(std::string folder) : folder_(std::move(folder)) { platform::File::SetFaultInjector(this); }

FaultyDisk::~FaultyDisk() { platform::File::SetFaultInjector(nullptr); }

void FaultyDisk::FailWrite(int64_t n, Mode mode, Error error, bool sticky) {
  // The target is relative to the count so far: with 5 writes already seen, n = 1 fails the 6th.
  failWriteAt_ = writes_ + n;
  mode_ = mode;
  writeError_ = error;
  sticky_ = sticky;
}

void FaultyDisk::FailSync(int64_t n, Error error) {
  failSyncAt_ = syncs_ + n;
  syncError_ = error;
}

// The counts and struck_ stay as they are, so a test can still ask whether a fault happened before
// healing.
void FaultyDisk::Heal() { failWriteAt_ = failSyncAt_ = 0; }

bool FaultyDisk::NextWriteFails() {
  ++writes_;
  // A write fails when the count hits the target exactly; when sticky is set, every later write
  // also fails.
  const bool fails = failWriteAt_ > 0 && (writes_ == failWriteAt_ || (sticky_ && writes_ > failWriteAt_));
  struck_ = struck_ || fails;
  return fails;
}

FaultyDisk::Verdict FaultyDisk::OnWrite(const std::string& path, int64_t, int64_t count) {
  if (!Watched(path) || !NextWriteFails()) return {count, Error::None};
  // Only the first failing write in kShort mode lands half: count 4096 gives 2048. Later sticky
  // failures move nothing.
  return {mode_ == Mode::kShort && writes_ == failWriteAt_ ? count / 2 : 0, writeError_};
}

FaultyDisk::Error FaultyDisk::OnGrow(const std::string& path, int64_t) {
  return Watched(path) && NextWriteFails() ? writeError_ : Error::None;
}

FaultyDisk::Error FaultyDisk::OnSync(const std::string& path) {
  if (!Watched(path)) return Error::None;
  ++syncs_;
  // Sync failures are never sticky: only the sync with exactly that number fails.
  const bool fails = failSyncAt_ > 0 && syncs_ == failSyncAt_;
  struck_ = struck_ || fails;
  return fails ? syncError_ : Error::None;
}

}  // namespace ombrel::test
