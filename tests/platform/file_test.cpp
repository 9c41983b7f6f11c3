/*
 * Tests File, a file handle opened with access and sharing modes. A second File opened on the same
 * path is refused or allowed according to the modes of both, and static helpers rename, delete,
 * list and change the read-only attribute by path. Before each FileShare test, the fixture creates
 * a four-byte file in a fresh folder.
 */
#include <gtest/gtest.h>

#include "platform/file.h"
#include "support/temp_dir.h"

namespace ombrel::platform {
namespace {

using Access = File::Access;
using Share = File::Share;
using Disposition = File::Disposition;

class FileShare : public ::testing::Test {
 protected:
  void SetUp() override {
    File file;
    ASSERT_TRUE(file.Open(path_, Access::ReadWrite, Share::DenyNone, Disposition::CreateAlways));
    ASSERT_EQ(file.WriteAt("data", 4, 0), 4);
  }
  // Opens a separate File with OpenExisting and reports only whether the open succeeded.
  bool CanOpen(Access access, Share share) {
    File other;
    return other.Open(path_, access, share, Disposition::OpenExisting);
  }

  ombrel::test::TempDir dir_;
  // Declared after dir_, so the folder exists when the path is built.
  std::string path_ = dir_.file("f.bin");
};

TEST_F(FileShare, DenyWriteKeepsOtherWritersOut) {
  File holder;
  ASSERT_TRUE(holder.Open(path_, Access::ReadWrite, Share::DenyWrite, Disposition::OpenExisting));
  // While the holder denies writing, any opener that asks to write is refused.
  EXPECT_FALSE(CanOpen(Access::ReadWrite, Share::DenyNone));
  EXPECT_FALSE(CanOpen(Access::ReadWrite, Share::DenyWrite));
  // A reader asking for DenyNone is let in, but one asking for DenyWrite is refused.
  EXPECT_TRUE(CanOpen(Access::Read, Share::DenyNone));
  EXPECT_FALSE(CanOpen(Access::Read, Share::DenyWrite));  // the holder writes
  holder.Close();
  // After Close, the same request succeeds.
  EXPECT_TRUE(CanOpen(Access::ReadWrite, Share::DenyWrite));
}

TEST_F(FileShare, ExclusiveKeepsEveryoneOut) {
  File holder;
  ASSERT_TRUE(holder.Open(path_, Access::Read, Share::Exclusive, Disposition::OpenExisting));
  // Exclusive keeps even a plain reader out, and once any reader holds the file, an Exclusive open
  // is refused in turn.
  EXPECT_FALSE(CanOpen(Access::Read, Share::DenyNone));
  holder.Close();
  File reader;
  ASSERT_TRUE(reader.Open(path_, Access::Read, Share::DenyNone, Disposition::OpenExisting));
  EXPECT_FALSE(CanOpen(Access::Read, Share::Exclusive));
}

TEST_F(FileShare, RefusedCreateDoesNotTruncate) {
  File holder;
  ASSERT_TRUE(holder.Open(path_, Access::ReadWrite, Share::DenyWrite, Disposition::OpenExisting));
  File other;
  // A CreateAlways open refused because of sharing must fail before truncating: the holder still
  // sees the four bytes written in SetUp.
  EXPECT_FALSE(other.Open(path_, Access::ReadWrite, Share::DenyNone, Disposition::CreateAlways));
  EXPECT_EQ(holder.Size(), 4);
}

TEST(FilePaths, RenameDeleteAndAttributes) {
  ombrel::test::TempDir dir;
  std::string a = dir.file("a"), b = dir.file("b");
  {
    File file;
    ASSERT_TRUE(file.Open(a, Access::ReadWrite, Share::DenyNone, Disposition::CreateAlways));
    // Writing three bytes at offset 10 makes the file 13 bytes long; reading three from offset 11
    // gives only the 2 before the end.
    EXPECT_EQ(file.WriteAt("xyz", 3, 10), 3);
    EXPECT_EQ(file.Size(), 13);
    char c[3];
    EXPECT_EQ(file.ReadAt(c, 3, 11), 2);
    EXPECT_TRUE(file.Truncate(5));
    // Truncate shrinks the file to exactly the size given.
    EXPECT_EQ(file.Size(), 5);
  }
  EXPECT_TRUE(File::Rename(a, b));
  EXPECT_FALSE(File::Exists(a));
  { File other; other.Open(a, Access::ReadWrite, Share::DenyNone, Disposition::CreateAlways); }
  EXPECT_FALSE(File::Rename(a, b));  // the target exists
  EXPECT_FALSE(File::IsReadOnly(b));
  EXPECT_TRUE(File::SetReadOnly(b, true));
  // The read-only attribute is set and read back on the renamed file.
  EXPECT_TRUE(File::IsReadOnly(b));
  EXPECT_TRUE(File::CanWriteAttributes(b));
  File::SetReadOnly(b, false);
  EXPECT_TRUE(File::Delete(b));
  // Deleting a missing file fails, and Delete refuses a folder.
  EXPECT_FALSE(File::Delete(b));
  EXPECT_FALSE(File::Delete(dir.path().string()));
  // Only a is left, and the listing holds file names, not full paths.
  EXPECT_EQ(File::ListFiles(dir.path().string()), std::vector<std::string>{"a"});
}

}  // namespace
}  // namespace ombrel::platform
