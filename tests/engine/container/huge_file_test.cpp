// Part files of a container: chains, renames, deletes, shrinking, limits.
#include <gtest/gtest.h>

#include <memory>

#include "engine/container/engine_error.h"
#include "engine/container/password_record.h"
#include "engine/container/single_file_system.h"
#include "engine/container/vsfs_disk_file.h"
#include "engine/container/vsfs_huge_file.h"
#include "platform/file.h"
#include "raw_container.h"
#include "support/faulty_disk.h"
#include "support/temp_dir.h"

namespace ombrel::engine {
namespace {

using test::RawContainer;

class HugeFile : public ::testing::Test {
 protected:
  // Writes 10 * 4064 = 40640 bytes into one file. The default part size is three 4096-byte pages,
  // or 12288 bytes, so the data cannot fit in one part and the container becomes a chain of parts.
  void MakeChain(int64_t partSize = kPart) {
    TVSingleFileSystem fs(path_, partSize, 8, 4096, "", "", "", false, kModeCreate);
    int h = fs.FileCreate("f");
    std::string data(10 * 4064, 'p');
    ASSERT_EQ(fs.FileWrite(h, data.data(), int64_t(data.size())), int64_t(data.size()));
  }
  // The part size passed to the creating constructor; the openings that follow pass -1.
  static constexpr int64_t kPart = 3 * 4096;
  ombrel::test::TempDir dir_;
  std::string path_ = dir_.file("base.edb");
};

TEST_F(HugeFile, RenameMovesEveryPartAndRewritesTheChain) {
  MakeChain();
  // Taken before the rename so that every old path can be checked as gone afterwards.
  std::vector<std::string> parts = TVSFSHugeFile::PartPaths(path_);
  ASSERT_GT(parts.size(), 3u);
  std::string renamed = dir_.file("Other.edb");
  ASSERT_TRUE(TVSFSHugeFile::RenameContainer(path_, renamed));
  for (const std::string& part : parts) EXPECT_FALSE(platform::File::Exists(part)) << part;
  RawContainer first(renamed);
  // Byte 16 of the first file holds the next part's name, rebuilt from the new base name with the
  // part number appended.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(first.At(16))), "Other.edb1");
  TVSingleFileSystem fs(renamed, -1, 8, 4096, "", "", "", false, kModeContainerReadOnly);
  int h = fs.FileOpen("f", kModeRead);
  std::string back(10 * 4064, '\0');
  // Reading back all 40640 bytes shows that the renamed chain is followed part by part.
  EXPECT_EQ(fs.FileRead(h, back.data(), int64_t(back.size())), int64_t(back.size()));
  EXPECT_EQ(back, std::string(10 * 4064, 'p'));
}

TEST_F(HugeFile, DeleteRemovesEveryPart) {
  MakeChain();
  std::vector<std::string> parts = TVSFSHugeFile::PartPaths(path_);
  ASSERT_TRUE(TVSFSHugeFile::DeleteContainer(path_));
  for (const std::string& part : parts) EXPECT_FALSE(platform::File::Exists(part)) << part;
}

TEST_F(HugeFile, ShrinkingDropsTrailingParts) {
  MakeChain(280 + 4096);  // one page per part
  size_t before = TVSFSHugeFile::PartPaths(path_).size();
  {
    TVSingleFileSystem fs(path_, -1, 8, 4096, "", "", "", false, kModeContainer);
    int h = fs.FileOpen("f", kModeReadWrite);
    // Shrinking the file to zero frees its pages, so the chain can lose its trailing parts.
    ASSERT_EQ(fs.FileSetSize(h, 0), 0);
  }
  std::vector<std::string> after = TVSFSHugeFile::PartPaths(path_);
  EXPECT_LT(after.size(), before);
  RawContainer last(after.back());
  EXPECT_EQ(*last.At(16), 0);  // the last part names no next part
}

TEST_F(HugeFile, MissingPartOrBadChainIsACorruptedHeader) {
  MakeChain();
  std::vector<std::string> parts = TVSFSHugeFile::PartPaths(path_);
  // Removing a middle part breaks the chain; opening must throw the corrupted-header error, which
  // names the base file.
  ASSERT_TRUE(platform::File::Delete(parts[2]));
  try {
    TVSingleFileSystem fs(path_, -1, 8, 4096, "", "", "", false, kModeContainerReadOnly);
    FAIL();
  } catch (const EngineError& e) {
    EXPECT_STREQ(e.what(), "File base.edb has corrupted header.");
  }
}

TEST_F(HugeFile, ChainNamingItselfIsRefused) {
  MakeChain();
  std::vector<std::string> parts = TVSFSHugeFile::PartPaths(path_);
  // Part 2 names part 1 again.
  std::string name = "base.edb1";
  // XORs each byte of the next-part name at offset 16 of parts[1] with the matching character of
  // "base.edb1".
  for (size_t i = 0; i < name.size(); ++i) {
    uint8_t current = *RawContainer(parts[1]).At(16 + i);
    RawContainer::Poke(parts[1], int64_t(16 + i), uint8_t(current ^ uint8_t(name[i])));
  }
  // Opening must throw rather than follow the altered chain.
  EXPECT_THROW(TVSingleFileSystem(path_, -1, 8, 4096, "", "", "", false, kModeContainerReadOnly), EngineError);
}

TEST_F(HugeFile, PartSizeHasAFloor) {
  try {
    // 379 is one below the minimum that the message reports; 380 is accepted just below.
    TVSingleFileSystem fs(path_, 379, 8, 4096, "", "", "", false, kModeCreate);
    FAIL();
  } catch (const EngineError& e) {
    EXPECT_STREQ(e.what(), "File part size is too small. Minimal part size is 380");
  }
  TVSFSHugeFile file(false);
  file.Create(path_, 380, kModeContainer);
  // Creating a second time on the same file object throws, as does seeking to a negative position.
  EXPECT_THROW(file.Create(path_, 380, kModeContainer), EngineError);
  EXPECT_THROW(file.Seek(-1, 0), EngineError);
}

TEST_F(HugeFile, APartIsSyncedAtItsCloseWhenWrittenOrGrownSinceItsLastFlush) {
  // Each case applies one change to an open part file and states how many syncs its Close should
  // cause.
  struct Case {
    const char* name;
    void (*change)(TVSFSDiskFile&);
    int64_t syncsAtClose;
  };
  const Case cases[] = {
      {"nothing", [](TVSFSDiskFile&) {}, 0},
      {"a write", [](TVSFSDiskFile& f) { f.WriteBuffer("abc", 3); }, 1},
      {"spans",
       [](TVSFSDiskFile& f) {
         char bytes[] = "abc";
         const platform::File::Span span{bytes, 3};
         f.WriteSpans(&span, 1);
       },
       1},
      {"a growth", [](TVSFSDiskFile& f) { f.SetSize(8192); }, 1},
      {"a shrink", [](TVSFSDiskFile& f) { f.SetSize(10); }, 0},
      {"a write then a flush",
       [](TVSFSDiskFile& f) {
         f.WriteBuffer("abc", 3);
         f.Flush();
       },
       0},
  };
  {
    // Gives the part 4096 bytes first, so SetSize(8192) grows it and SetSize(10) shrinks it.
    TVSFSDiskFile file(path_, kModeContainer);
    file.Open(true);
    file.WriteBuffer(std::string(4096, 'x').data(), 4096);
  }
  for (const Case& c : cases) {
    // A fresh counter for each case; only the syncs between the change and Close are counted, so
    // syncs made by Open or by the change itself do not count.
    ombrel::test::FaultyDisk disk(dir_.path().string());
    TVSFSDiskFile file(path_, kModeContainer);
    file.Open(false);
    c.change(file);
    const int64_t before = disk.Syncs();
    file.Close();
    EXPECT_EQ(disk.Syncs() - before, c.syncsAtClose) << c.name;
  }
}

TEST(PasswordRecord, KeepsKeyQuestionAndRecoverablePassword) {
  std::string key(32, 'k');
  PasswordRecord record = BuildPasswordRecord(key, "pass", "Nom du chat ?", "Minou");
  EXPECT_EQ(UnlockPasswordRecord(record, "pass"), key);
  // Unlocking depends on case: "Pass" does not open a record built with "pass".
  EXPECT_FALSE(UnlockPasswordRecord(record, "Pass"));
  EXPECT_EQ(RecoveryQuestion(record), "Nom du chat ?");
  EXPECT_EQ(RecoverPassword(record, "Minou"), "pass");
  EXPECT_FALSE(RecoverPassword(record, "Rex"));
  PasswordRecord plain = BuildPasswordRecord(key, "pass", "", "");
  EXPECT_EQ(RecoveryQuestion(plain), "");
  // With no question and no answer, bytes 32 to 63 of the record are all zero.
  for (int i = 32; i < 64; ++i) EXPECT_EQ(plain[size_t(i)], 0);
  // A question of 101 characters is refused.
  EXPECT_THROW(BuildPasswordRecord(key, "p", std::string(101, 'q'), "a"), EngineError);
}

}  // namespace
}  // namespace ombrel::engine
