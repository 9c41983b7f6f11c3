// Batches of a container and its rollback journal: a batch reaches the disk
// whole or not at all, a journal left by a batch that stopped half-way is
// written back at the next opening (read through by a read-only one), and a
// journal that does not belong to the container is never applied.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/container/container_check.h"
#include "engine/container/engine_error.h"
#include "engine/container/single_file_system.h"
#include "engine/container/vsfs_huge_file.h"
#include "engine/container/vsfs_journal.h"
#include "platform/file.h"
#include "support/faulty_disk.h"
#include "support/temp_dir.h"

namespace ombrel::engine {
namespace {

using ombrel::test::FaultyDisk;

class Journal : public ::testing::Test {
 protected:
  // A container holding "old" with `size` bytes of 'o'.
  void SetUp() override {
    TVSingleFileSystem fs(path_, -1, 8, 4096, "", "", "", false, kModeCreate);
    WriteFile(fs, "old", std::string(kSize, 'o'));
  }
  static void WriteFile(TVSingleFileSystem& fs, const std::string& name, const std::string& data) {
    int h = fs.FileOpen(name, kFileModeCreate);
    ASSERT_GT(h, 0);
    ASSERT_EQ(fs.FileWrite(h, data.data(), int64_t(data.size())), int64_t(data.size()));
    fs.FileClose(h);
  }
  static std::string ReadFile(TVSingleFileSystem& fs, const std::string& name) {
    int h = fs.FileOpen(name, kModeRead);
    if (h <= 0) return "<missing>";
    std::string data(size_t(fs.FileGetSize(h)), '\0');
    data.resize(size_t(fs.FileRead(h, data.data(), int64_t(data.size()))));
    fs.FileClose(h);
    return data;
  }
  // A batch that changes "old" and adds "new", with the disk failing from
  // the n-th write on; true when the commit raised.
  bool FailingBatch(TVSingleFileSystem& fs, int64_t n, FaultyDisk& disk) {
    fs.BeginBatch();
    int h = fs.FileOpen("old", kModeReadWrite);
    std::string changed(kSize + 9000, 'c');
    fs.FileWrite(h, changed.data(), int64_t(changed.size()));
    fs.FileClose(h);
    WriteFile(fs, "new", std::string(5000, 'n'));
    disk.FailWrite(n, FaultyDisk::Mode::kShort);
    try {
      fs.CommitBatch();
    } catch (const EngineWriteError& error) {
      EXPECT_EQ(error.cause(), WriteFailure::kDiskFull);
      return true;
    }
    return false;
  }
  void ExpectOld(TVSingleFileSystem& fs) {
    EXPECT_EQ(ReadFile(fs, "old"), std::string(kSize, 'o'));
    EXPECT_FALSE(fs.FileExists("new"));
  }

  static constexpr size_t kSize = 3 * 4064 + 100;
  ombrel::test::TempDir dir_;
  std::string path_ = dir_.file("Jours.edb");
  std::string journal_ = TVSFSJournal::PathFor(path_);
};

TEST_F(Journal, ABatchShowsItsWritesAndReachesTheDiskWhole) {
  {
    TVSingleFileSystem fs(path_, -1, 8, 4096, "", "", "", false, kModeContainer);
    fs.BeginBatch();
    WriteFile(fs, "new", std::string(5000, 'n'));
    EXPECT_EQ(ReadFile(fs, "new"), std::string(5000, 'n'));  // seen before the commit
    fs.CommitBatch();
  }
  EXPECT_FALSE(platform::File::Exists(journal_));
  TVSingleFileSystem fs(path_, -1, 8, 4096, "", "", "", false, kModeContainerReadOnly);
  EXPECT_EQ(ReadFile(fs, "new"), std::string(5000, 'n'));
}

TEST_F(Journal, AFailedBatchLeavesTheContainerAsBeforeAtEveryWrite) {
  int64_t n = 1;
  for (;; ++n) {
    FaultyDisk disk(dir_.path().string());
    TVSingleFileSystem fs(path_, -1, 8, 4096, "", "", "", false, kModeContainer);
    if (!FailingBatch(fs, n, disk)) break;  // n is past the batch's last write
    ExpectOld(fs);                          // the undo is in memory too
    disk.Heal();
    fs.BeginBatch();
    WriteFile(fs, "after", "x");
    fs.CommitBatch();
    EXPECT_EQ(ReadFile(fs, "after"), "x");
    ASSERT_FALSE(HasFailure()) << "write " << n;
  }
  EXPECT_GT(n, 4);  // the batch's journal, growth, pages and header each failed once
  EXPECT_TRUE(CheckContainer(path_).problems.empty());
  std::printf("container batch sweep: %lld failure points\n", static_cast<long long>(n - 1));
}

TEST_F(Journal, AJournalLeftBehindIsReadThroughThenWrittenBack) {
  {
    FaultyDisk disk(dir_.path().string());
    TVSingleFileSystem fs(path_, -1, 8, 4096, "", "", "", false, kModeContainer);
    ASSERT_TRUE(FailingBatch(fs, 4, disk));  // writes fail from the changes on: the undo cannot be written either
    ExpectOld(fs);
  }
  ASSERT_TRUE(platform::File::Exists(journal_));
  {
    TVSingleFileSystem fs(path_, -1, 8, 4096, "", "", "", false, kModeContainerReadOnly);
    ExpectOld(fs);
  }
  EXPECT_TRUE(CheckContainer(path_).problems.empty());
  ASSERT_TRUE(platform::File::Exists(journal_));  // a reader leaves it
  const std::string moved = dir_.file("Autre.edb");
  ASSERT_TRUE(TVSFSHugeFile::RenameContainer(path_, moved));
  EXPECT_TRUE(platform::File::Exists(TVSFSJournal::PathFor(moved)));
  {
    TVSingleFileSystem fs(moved, -1, 8, 4096, "", "", "", false, kModeContainer);
    ExpectOld(fs);
  }
  EXPECT_FALSE(platform::File::Exists(TVSFSJournal::PathFor(moved)));
  EXPECT_TRUE(CheckContainer(moved).problems.empty());
}

TEST_F(Journal, AJournalThatIsNotWholeOrNotTheContainersIsNeverApplied) {
  TVSFSJournal foreign;
  foreign.oldSize = 4096;
  foreign.ranges.push_back({0, std::vector<uint8_t>(4096, 0x55)});  // would wreck the container header
  std::vector<uint8_t> bytes = foreign.Encode();
  auto put = [&](const std::vector<uint8_t>& content) {
    std::ofstream(journal_, std::ios::binary).write(reinterpret_cast<const char*>(content.data()),
                                                     std::streamsize(content.size()));
  };
  std::vector<uint8_t> damaged = bytes;
  damaged[40] ^= 1;
  put(damaged);
  { TVSingleFileSystem fs(path_, -1, 8, 4096, "", "", "", false, kModeContainer); }
  EXPECT_FALSE(platform::File::Exists(journal_));  // checksum wrong: nothing to give back
  put(bytes);
  { TVSingleFileSystem fs(path_, -1, 8, 4096, "", "", "", false, kModeCreate); }
  EXPECT_FALSE(platform::File::Exists(journal_));  // the file it belonged to was replaced
  EXPECT_TRUE(CheckContainer(path_).problems.empty());
}

TEST_F(Journal, AJournalLeftBesideAnotherContainerIsNotAppliedToIt) {
  const std::string other = dir_.file("Copie.edb");
  {
    TVSingleFileSystem fs(other, -1, 8, 4096, "", "", "", false, kModeCreate);
    WriteFile(fs, "old", std::string(kSize, 'o'));
    WriteFile(fs, "other", std::string(7000, 'x'));
  }
  {
    FaultyDisk disk(dir_.path().string());
    TVSingleFileSystem fs(path_, -1, 8, 4096, "", "", "", false, kModeContainer);
    ASSERT_TRUE(FailingBatch(fs, 4, disk));
  }
  ASSERT_TRUE(platform::File::Exists(journal_));
  std::filesystem::copy_file(journal_, TVSFSJournal::PathFor(other));  // as if the copy took the file's place
  {
    TVSingleFileSystem fs(other, -1, 8, 4096, "", "", "", false, kModeContainer);
    EXPECT_EQ(ReadFile(fs, "old"), std::string(kSize, 'o'));
    EXPECT_EQ(ReadFile(fs, "other"), std::string(7000, 'x'));
  }
  EXPECT_FALSE(platform::File::Exists(TVSFSJournal::PathFor(other)));
  EXPECT_TRUE(CheckContainer(other).problems.empty());
}

// The entries a journal keeps for a changed run of bytes: each changed byte
// is in one, with its old value; gaps of up to 16 unchanged bytes are kept
// inside an entry, longer ones split it; the witness holds the new values.
TEST(JournalEntries, KeepEveryChangedByteAndJoinOnlyShortGaps) {
  struct Case {
    const char* name;
    size_t length;
    std::vector<size_t> changed;                     // positions whose byte changes
    std::vector<std::pair<size_t, size_t>> entries;  // expected [start, end)
  };
  const Case cases[] = {
      {"nothing changes", 100, {}, {}},
      {"first and last byte", 100, {0, 99}, {{0, 1}, {99, 100}}},
      {"a gap of 16 is kept", 100, {10, 27}, {{10, 28}}},
      {"a gap of 17 splits", 100, {10, 28}, {{10, 11}, {28, 29}}},
      {"changes inside one word and across words", 64, {3, 5, 7, 8, 15}, {{3, 16}}},
      {"a length that is not a whole number of words", 13, {12}, {{12, 13}}},
      {"a chain of short gaps", 4096, {100, 116, 132, 148, 4000}, {{100, 149}, {4000, 4001}}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> before(c.length), after;
    for (size_t i = 0; i < c.length; ++i) before[i] = uint8_t(i * 7);
    after = before;
    for (size_t at : c.changed) after[at] ^= 0x5A;
    TVSFSJournal journal;
    journal.AddChanges(1000, before.data(), after.data(), c.length);
    auto slice = [](const std::vector<uint8_t>& bytes, size_t start, size_t end) {
      return std::vector<uint8_t>(bytes.begin() + long(start), bytes.begin() + long(end));
    };
    std::vector<std::pair<size_t, size_t>> entries;
    std::vector<uint8_t> witness;
    for (const TVSFSJournal::Range& range : journal.ranges) {
      const size_t start = size_t(range.offset - 1000), end = start + range.bytes.size();
      entries.push_back({start, end});
      EXPECT_EQ(range.bytes, slice(before, start, end)) << c.name;
      const std::vector<uint8_t> now = slice(after, start, end);
      witness.insert(witness.end(), now.begin(), now.end());
    }
    EXPECT_EQ(entries, c.entries) << c.name;
    EXPECT_EQ(journal.witness, witness) << c.name;
  }
}

}  // namespace
}  // namespace ombrel::engine
