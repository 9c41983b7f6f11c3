/*
 * Checks RepairFile on a container that SetUp builds with a multi-page file, a file in nested
 * folders, a second multi-page file whose middle page the tests can damage, and one deleted entry.
 * Each test reopens the container through Make in some mode. Some first flip a byte of that page
 * on disk. Each then runs RepairFile and checks the log text, which files survive, that the
 * original bytes come back when repair fails or is cancelled, and that no "_new" file is left
 * behind. The last test checks that repair keeps per-file passwords while moving the container to
 * a new password.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "engine/container/container_check.h"
#include "engine/container/single_file_system.h"
#include "platform/file.h"
#include "raw_container.h"
#include "support/temp_dir.h"

namespace ombrel::engine {
namespace {

using test::RawContainer;

class ContainerRepair : public ::testing::Test {
 protected:
  void SetUp() override {
    // Creation mode builds a fresh container; fs is destroyed at the end of SetUp, so every test
    // reopens the container from disk.
    auto fs = Make(kModeCreate);
    ASSERT_TRUE(fs->ForceDirectories("folder\\inner"));
    Put(*fs, "good.dat", std::string(9000, 'g'));
    Put(*fs, "folder\\inner\\deep.dat", "deep");
    Put(*fs, "bad.dat", std::string(9000, 'b'));
    // gone.dat is created and then deleted so the directory holds one deleted entry, which the
    // first test expects repair to drop.
    Put(*fs, "gone.dat", "x");
    ASSERT_TRUE(fs->DeleteFile("gone.dat"));
    // 9000 bytes need more than two 4096-byte pages, so dataPages[1] exists; its page number is
    // kept so the tests can find that page on disk after the container is closed.
    badPage_ = fs->PageMaps().GetMaps(fs->Directory().ReadItem(fs->Directory().Find("bad.dat"))).dataPages[1];
  }
  // Every test opens the same path with the same settings and varies only the mode; 4096 is also
  // the page stride the tests use to locate badPage_ in the file.
  std::unique_ptr<TVSingleFileSystem> Make(int mode) {
    return std::make_unique<TVSingleFileSystem>(path_, -1, 8, 4096, "", "", "", false, mode);
  }
  // An ASSERT failure here returns only from Put, but it still fails the test whose SetUp called
  // it.
  static void Put(TVSingleFileSystem& fs, const std::string& name, const std::string& bytes) {
    int h = fs.FileCreate(name);
    ASSERT_GT(h, 0);
    ASSERT_EQ(fs.FileWrite(h, bytes.data(), int64_t(bytes.size())), int64_t(bytes.size()));
    fs.FileClose(h);
  }

  ombrel::test::TempDir dir_;
  std::string path_ = dir_.file("r.edb");
  int32_t badPage_ = 0;
};

TEST_F(ContainerRepair, DropsUnreadableFilesAndKeepsTheRest) {
  // Flips every bit of byte 100 of the bad page. The file offset is the 280-byte shift that
  // RawContainer::Logical uses, plus the page number times 4096. For page 5 that is 280 + 20480 +
  // 100 = 20860.
  RawContainer::Poke(path_, 280 + int64_t(badPage_) * 4096 + 100, 0xFF);
  { std::ofstream(path_ + "0") << "someone else's"; }
  auto fs = Make(kModeContainer);
  std::vector<int> progress;
  // Records every percent reported and never sets the cancel flag, so the repair runs to the end.
  fs->SetProgressCallback([&](int percent, bool&) { progress.push_back(percent); });
  std::string log;
  ASSERT_TRUE(fs->RepairFile(log, true));
  // With the delete flag set, the unreadable file is dropped and the log names it with a leading
  // backslash.
  EXPECT_EQ(log, "File \"\\bad.dat\" deleted. \r\n");
  EXPECT_EQ(progress.back(), 100);
  EXPECT_EQ(test::ReadWholeFile(*fs, "good.dat"), std::string(9000, 'g'));
  // The uppercase "FOLDER" still finds the entry, so this lookup does not depend on case.
  EXPECT_EQ(test::ReadWholeFile(*fs, "FOLDER\\inner\\deep.dat"), "deep");
  EXPECT_FALSE(fs->FileExists("bad.dat"));
  EXPECT_FALSE(fs->FileExists("gone.dat"));
  // Five entries remain: folder, inner, good.dat, deep.dat and bad.dat, in creation order, so
  // bad.dat sits at index 4.
  EXPECT_EQ(fs->Directory().Count(), 5);  // the deleted entry is gone; bad.dat's slot is deleted
  EXPECT_TRUE(fs->Directory().ReadItem(4).deleted);
  // Closes the container before the side files are inspected on disk.
  fs.reset();
  // The "0" name was taken: the old file went to "1" and was deleted.
  std::ifstream taken(path_ + "0");
  std::string text;
  std::getline(taken, text);
  EXPECT_EQ(text, "someone else's");
  EXPECT_FALSE(platform::File::Exists(path_ + "1"));
  EXPECT_FALSE(platform::File::Exists(path_ + "_new"));
  EXPECT_TRUE(CheckContainer(path_).problems.empty());
}

TEST_F(ContainerRepair, UnreadablePageIsCriticalWithoutDeleteFlag) {
  RawContainer::Poke(path_, 280 + int64_t(badPage_) * 4096 + 100, 0xFF);
  // A byte copy of the damaged file, compared after the failed repair to show it was restored
  // unchanged.
  const auto before = RawContainer::Load(path_);
  auto fs = Make(kModeContainer);
  std::string log;
  // Without the delete flag, an unreadable page makes the whole repair fail.
  EXPECT_FALSE(fs->RepairFile(log, false));
  // rfind starting at position 0 can only match at the start, so this checks that the log begins
  // with the message.
  EXPECT_EQ(log.rfind("Critical error occured. Original file restored.\r\n", 0), 0u) << log;
  fs.reset();
  EXPECT_EQ(RawContainer::Load(path_), before);
  EXPECT_FALSE(platform::File::Exists(path_ + "_new"));
}

TEST_F(ContainerRepair, CancelRestoresTheOriginal) {
  auto fs = Make(kModeContainer);
  // A report at 0 percent passes; the first report above 0 cancels the repair.
  fs->SetProgressCallback([](int percent, bool& cancel) { cancel = percent > 0; });
  std::string log;
  EXPECT_FALSE(fs->RepairFile(log, true));
  EXPECT_EQ(log, "RepairFile cancelled. Original file restored.\r\n");
  EXPECT_FALSE(platform::File::Exists(path_ + "_new"));
  // The same handle still reads the file after the cancelled repair.
  EXPECT_EQ(test::ReadWholeFile(*fs, "good.dat"), std::string(9000, 'g'));
}

// A disk that cannot make the rebuilt copy durable: the copy must not take
// the original's place.
class FailingCopySync : public platform::FileFaultInjector {
 public:
  // Installs itself as the process-wide injector for its lifetime, so only code run inside its
  // scope sees the faults.
  FailingCopySync() { platform::File::SetFaultInjector(this); }
  ~FailingCopySync() override { platform::File::SetFaultInjector(nullptr); }
  // Writes and growth always succeed in full; only syncs are made to fail.
  Verdict OnWrite(const std::string&, int64_t, int64_t count) override { return {count, platform::File::Error::None}; }
  platform::File::Error OnGrow(const std::string&, int64_t) override { return platform::File::Error::None; }
  platform::File::Error OnSync(const std::string& path) override {
    // Fails the sync only for paths ending in "_new", the rebuilt copy; syncs of the original
    // pass.
    const bool copy = path.size() > 4 && path.compare(path.size() - 4, 4, "_new") == 0;
    return copy ? platform::File::Error::Device : platform::File::Error::None;
  }
};

TEST_F(ContainerRepair, CopyThatDoesNotReachTheDiskLeavesTheOriginal) {
  const auto before = RawContainer::Load(path_);
  auto fs = Make(kModeContainer);
  std::string log;
  {
    // Scoped so that the later reads and the reset run against the real disk.
    FailingCopySync disk;
    EXPECT_FALSE(fs->RepairFile(log, true));
  }
  EXPECT_EQ(log.rfind("Critical error occured. Original file restored.\r\n", 0), 0u) << log;
  EXPECT_FALSE(platform::File::Exists(path_ + "_new"));
  EXPECT_EQ(test::ReadWholeFile(*fs, "good.dat"), std::string(9000, 'g'));
  fs.reset();
  // Nothing reached the original: it matches the earlier copy byte for byte.
  EXPECT_EQ(RawContainer::Load(path_), before);
}

TEST_F(ContainerRepair, ReadOnlyContainerIsNotRepaired) {
  RawContainer::Poke(path_, 280 + int64_t(badPage_) * 4096 + 100, 0xFF);
  const auto before = RawContainer::Load(path_);
  // In read-only mode RepairFile returns false and keeps even the damaged file.
  auto fs = Make(kModeContainerReadOnly);
  std::string log;
  EXPECT_FALSE(fs->RepairFile(log, true));
  EXPECT_TRUE(fs->FileExists("bad.dat")) << "nothing dropped";
  fs.reset();
  EXPECT_EQ(RawContainer::Load(path_), before);
  EXPECT_FALSE(platform::File::Exists(path_ + "_new"));
}

}  // namespace
}  // namespace ombrel::engine

namespace ombrel::engine {
namespace {

// Writes one file under the container password "old" and one under its own password "mine", then
// repairs twice: first keeping the password, then passing "new".
TEST(ContainerRepairKeys, KeepsOrChangesThePassword) {
  ombrel::test::TempDir dir;
  const std::string path = dir.file("k.edb");
  auto open = [&](const std::string& password) {
    return std::make_unique<TVSingleFileSystem>(path, -1, 8, 4096, "", "", password, false, kModeContainer);
  };
  {
    TVSingleFileSystem fs(path, -1, 8, 4096, "", "", "old", false, kModeCreate);
    int h = fs.FileCreate("shared.dat");
    ASSERT_EQ(fs.FileWrite(h, "container key", 13), 13);
    fs.FileClose(h);
    // The second argument gives own.dat its own password, which the reads below must supply.
    h = fs.FileCreate("own.dat", "mine");
    ASSERT_EQ(fs.FileWrite(h, "file key", 8), 8);
    fs.FileClose(h);
  }
  {
    auto fs = open("old");
    std::string log;
    ASSERT_TRUE(fs->RepairFile(log, false)) << log;
    EXPECT_EQ(test::ReadWholeFile(*fs, "shared.dat", ""), "container key");
    EXPECT_EQ(test::ReadWholeFile(*fs, "own.dat", "mine"), "file key");
    // After this repair only "new" passes CheckPassword, while own.dat still opens with "mine".
    ASSERT_TRUE(fs->RepairFile(log, false, "new", "", "", true)) << log;
    EXPECT_EQ(test::ReadWholeFile(*fs, "shared.dat", ""), "container key");
    EXPECT_EQ(test::ReadWholeFile(*fs, "own.dat", "mine"), "file key");
    // A wrong file password fails to open, so ReadWholeFile returns "<not opened>".
    EXPECT_EQ(test::ReadWholeFile(*fs, "own.dat", "wrong"), "<not opened>");
  }
  EXPECT_FALSE(TVSingleFileSystem::CheckPassword(path, "old"));
  EXPECT_TRUE(TVSingleFileSystem::CheckPassword(path, "new"));
  EXPECT_TRUE(CheckContainer(path, "new").problems.empty());
}

}  // namespace
}  // namespace ombrel::engine
