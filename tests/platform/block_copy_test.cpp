/*
 * Tests the failure statuses of CopyInBlocks, which copies one file to another in blocks of the
 * given size and reports the outcome through BlockCopyResult::status.
 */
#include "platform/block_copy.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"

namespace ombrel::platform {
namespace {

TEST(BlockCopyTest, SourceLockedForWritingByAnotherOwnerIsNotOpened) {
  test::TempDir dir;
  std::ofstream(dir.file("src")) << "data";
  int fd = ::open(dir.file("src").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  // A write lock on this open file description plays another owner; the copy must refuse to open
  // the source and must not create the destination.
  ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
  EXPECT_EQ(CopyInBlocks(dir.file("src"), dir.file("dst"), 8192).status,
            BlockCopyResult::Status::kSourceNotOpened);
  EXPECT_FALSE(std::filesystem::exists(dir.file("dst")));
  ::close(fd);
  // Once close drops the lock, the same copy succeeds.
  EXPECT_EQ(CopyInBlocks(dir.file("src"), dir.file("dst"), 8192).status, BlockCopyResult::Status::kOk);
}

TEST(BlockCopyTest, DestinationThatCannotBeCreatedIsReported) {
  test::TempDir dir;
  std::ofstream(dir.file("src")) << "data";
  EXPECT_EQ(CopyInBlocks(dir.file("src"), dir.file("missing/dst"), 8192).status,
            BlockCopyResult::Status::kDestinationNotCreated);
}

TEST(BlockCopyTest, UnreadableSourceIsAReadFailure) {
  test::TempDir dir;
  // A folder passed as the source gives kReadFailed, not kSourceNotOpened.
  EXPECT_EQ(CopyInBlocks(dir.path().string(), dir.file("dst"), 8192).status,
            BlockCopyResult::Status::kReadFailed);
}

}  // namespace
}  // namespace ombrel::platform
