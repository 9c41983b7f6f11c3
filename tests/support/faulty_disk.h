#pragma once

#include <cstdint>
#include <string>

#include "platform/file.h"

namespace ombrel::test {

// A disk that fails on cue, for tests of what a failed write leaves: while
// it lives, every write, growth and sync of a platform::File below `folder`
// is counted, and the ones chosen fail as a full disk or a failing device
// makes them fail. Writes and growths share one count.
class FaultyDisk : public platform::FileFaultInjector {
 public:
  enum class Mode {
    kRefuse,  // the failing write moves nothing
    kShort,   // the failing write lands its first half, then stops
  };
  using Error = platform::File::Error;

  explicit FaultyDisk(std::string folder);
  ~FaultyDisk() override;
  FaultyDisk(const FaultyDisk&) = delete;
  FaultyDisk& operator=(const FaultyDisk&) = delete;

  // The n-th write or growth from now on (1: the next one) fails; with
  // `sticky` every later one fails too, as on a disk that stays full.
  void FailWrite(int64_t n, Mode mode = Mode::kRefuse, Error error = Error::NoSpace, bool sticky = true);
  // The n-th sync from now on fails.
  void FailSync(int64_t n, Error error = Error::Device);
  // Everything passes again, as once space is freed.
  void Heal();

  int64_t Writes() const { return writes_; }  // writes and growths seen
  int64_t Syncs() const { return syncs_; }
  bool Struck() const { return struck_; }      // a chosen fault happened

  Verdict OnWrite(const std::string& path, int64_t offset, int64_t count) override;
  Error OnGrow(const std::string& path, int64_t newSize) override;
  Error OnSync(const std::string& path) override;

 private:
  bool Watched(const std::string& path) const { return path.compare(0, folder_.size(), folder_) == 0; }
  bool NextWriteFails();

  std::string folder_;
  int64_t writes_ = 0;
  int64_t syncs_ = 0;
  int64_t failWriteAt_ = 0;  // 0: none
  int64_t failSyncAt_ = 0;
  Mode mode_ = Mode::kRefuse;
  Error writeError_ = Error::NoSpace;
  Error syncError_ = Error::Device;
  bool sticky_ = true;
  bool struck_ = false;
};

}  // namespace ombrel::test
