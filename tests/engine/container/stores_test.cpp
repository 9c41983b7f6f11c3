/*
 * Tests the plain file stores. One parameterized suite runs the same write, read, seek, truncate,
 * list and copy checks on disk, container, memory and temporary stores. The Stores fixture checks
 * where they differ: memory files kept after close, a second open of one name refused, temporary
 * files removed with their store, and how TPFSManager hands out container stores. It gives the
 * same store for a path spelled in another case, and a read-only one when another process holds
 * the container or the file is marked read-only. Backup and in-memory containers come last.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "engine/container/disk_plain_file_system.h"
#include "engine/container/engine_error.h"
#include "engine/container/memory_plain_file_system.h"
#include "engine/container/pfs_manager.h"
#include "engine/container/temporary_plain_file_system.h"
#include "engine/container/vsfs_plain_file_system.h"
#include "platform/file.h"
#include "support/temp_dir.h"

namespace ombrel::engine {
namespace {
// Declared ahead so that PrintTo can use it; the definition comes further down.
const char* NameOf(StoreKind kind);
}  // namespace

// gtest finds this through argument-dependent lookup, since it sits in StoreKind's namespace, and
// uses it to print the parameter in failure messages.
void PrintTo(StoreKind kind, std::ostream* out) {
  *out << NameOf(kind);
}

namespace {

void WriteText(TAbstractFile& file, const std::string& text) { file.WriteBuffer(text.data(), int64_t(text.size())); }

// Sizes the buffer from GetSize and rewinds first, so the whole file is read whatever the position
// was; the position is left at the end.
std::string ReadAll(TAbstractFile& file) {
  std::string out(static_cast<size_t>(file.GetSize()), '\0');
  file.SetPosition(0);
  file.ReadBuffer(out.data(), int64_t(out.size()));
  return out;
}

// Also supplies the suffix of each parameterized test name; a value outside the four kinds prints
// as "Unknown".
const char* NameOf(StoreKind kind) {
  switch (kind) {
    case StoreKind::Disk:
      return "Disk";
    case StoreKind::Container:
      return "Container";
    case StoreKind::Memory:
      return "Memory";
    case StoreKind::Temporary:
      return "Temporary";
  }
  return "Unknown";
}

// The same contract on every kind of store.
class EveryStore : public ::testing::TestWithParam<StoreKind> {
 protected:
  // The container kind needs the file created through the manager before a store can open it; the
  // other kinds only take a directory or a name.
  void SetUp() override {
    switch (GetParam()) {
      case StoreKind::Disk:
        store_ = std::make_unique<TDiskPlainFileSystem>(dir_.path().string());
        break;
      case StoreKind::Container:
        ASSERT_TRUE(manager_.CreatePFS(dir_.file("s.edb"), "", dfmNormal, false));
        store_ = std::make_unique<TVSFSPlainFileSystem>(dir_.file("s.edb"), "", false, false, dfmNormal, false);
        break;
      case StoreKind::Memory:
        store_ = std::make_unique<TMemoryPlainFileSystem>("mem");
        break;
      case StoreKind::Temporary:
        store_ = std::make_unique<TTemporaryPlainFileSystem>(dir_.path().string());
        break;
    }
  }

  ombrel::test::TempDir dir_;
  TPFSManager manager_;
  std::unique_ptr<TAbstractPlainFileSystem> store_;
};

TEST_P(EveryStore, WritesReadsAndListsFiles) {
  TAbstractFile* file = store_->OpenFile("JOUR.dat", true, false, false);
  WriteText(*file, "hello world");
  EXPECT_EQ(file->GetSize(), 11);
  // Origin 2 counts from the end: 11 - 5 = 6.
  EXPECT_EQ(file->Seek(-5, 2), 6);
  char tail[5];
  file->ReadBuffer(tail, 5);
  EXPECT_EQ(std::string(tail, 5), "world");
  // The position is now at the end, so reading one more byte throws.
  EXPECT_THROW(file->ReadBuffer(tail, 1), EngineError);
  file->SetSize(5);
  EXPECT_EQ(ReadAll(*file), "hello");
  store_->OpenFile("TACHE.dat", true, false, false);
  store_->OpenFile("TACHE.idx", true, false, false);
  std::vector<std::string> names;
  // The upper-case filter still matches the .dat files, and the names come back without their
  // extension; sorting removes any dependence on listing order.
  store_->GetFileNames(".DAT", names);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"JOUR", "TACHE"}));
  EXPECT_TRUE(store_->FileExists("JOUR.dat"));
  EXPECT_FALSE(store_->FileExists("JOUR.idx"));
}

TEST_P(EveryStore, CopiesBetweenFiles) {
  TAbstractFile* source = store_->OpenFile("a.dat", true, false, false);
  std::string big(150000, '\0');
  // The bytes change from one position to the next, so a copy that is shifted or cut short would
  // not compare equal.
  for (size_t i = 0; i < big.size(); ++i) big[i] = char(i * 31);
  WriteText(*source, big);
  TAbstractFile* target = store_->OpenFile("b.dat", true, false, false);
  // CopyFrom returns the number of bytes copied, here the whole source.
  EXPECT_EQ(target->CopyFrom(*source, 0), int64_t(big.size()));
  EXPECT_EQ(ReadAll(*target), big);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryStore,
                         ::testing::Values(StoreKind::Disk, StoreKind::Container, StoreKind::Memory,
                                           StoreKind::Temporary),
                         [](const auto& info) { return std::string(NameOf(info.param)); });

class Stores : public ::testing::Test {
 protected:
  ombrel::test::TempDir dir_;
  TPFSManager manager_;
  std::string path_ = dir_.file("Jours.edb");
};

TEST_F(Stores, MemoryStoreKeepsDataUntilDeleted) {
  TMemoryPlainFileSystem store("m");
  TAbstractFile* file = store.OpenFile("x.dat", true, false, false);
  WriteText(*file, "kept");
  // Closing does not drop a memory file. Reopening it under another case returns the same object,
  // and the third argument opens it read-only.
  store.CloseFile(file);
  TAbstractFile* again = store.OpenFile("X.DAT", false, true, false);
  EXPECT_EQ(again, file);
  EXPECT_TRUE(again->ReadOnly());
  EXPECT_EQ(ReadAll(*again), "kept");
  EXPECT_TRUE(store.RenameFile("x.dat", "y.dat"));
  // Deleting frees the name, so opening it without create then throws the message below.
  EXPECT_TRUE(store.DeleteFile("y.dat"));
  EXPECT_FALSE(store.FileExists("y.dat"));
  try {
    store.OpenFile("y.dat", false, false, false);
    FAIL();
  } catch (const EngineError& e) {
    EXPECT_STREQ(e.what(), "TMemoryFile.Open - File cannot be open, only creation is available.");
  }
}

TEST_F(Stores, OpeningTwiceInOneStoreIsRefused) {
  TDiskPlainFileSystem disk(dir_.path().string());
  disk.OpenFile("a.dat", true, false, false);
  try {
    // The names differ only in case, and the store still refuses the second open. The disk store's
    // message gives the full path; the container's gives only the name.
    disk.OpenFile("A.dat", false, false, false);
    FAIL();
  } catch (const EngineError& e) {
    EXPECT_EQ(std::string(e.what()),
              "TDiskPlainFileSystem.OpenFile - File \"" + dir_.path().string() + "/A.dat\" is already open.");
  }
  ASSERT_TRUE(manager_.CreatePFS(path_, "", dfmNormal, false));
  TVSFSPlainFileSystem container(path_, "", false, false, dfmNormal, false);
  container.OpenFile("t.dat", true, false, false);
  try {
    container.OpenFile("T.DAT", false, false, false);
    FAIL();
  } catch (const EngineError& e) {
    EXPECT_STREQ(e.what(), "TVSFSPlainFileSystem.OpenFile - File \"T.DAT\" is already open.");
  }
  try {
    // Opening a missing file without create fails with a different message.
    disk.OpenFile("none.dat", false, false, false);
    FAIL();
  } catch (const EngineError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + dir_.path().string() + "/none.dat\"");
  }
}

TEST_F(Stores, TemporaryFilesVanishWithTheStore) {
  std::string name;
  {
    TTemporaryPlainFileSystem store(dir_.path().string());
    TAbstractFile* file = store.OpenFile("tmp.dat", true, false, false);
    WriteText(*file, "abc");
    store.CloseFile(file);  // kept open
    TAbstractFile* again = store.OpenFile("tmp.dat", false, false, false);
    EXPECT_EQ(ReadAll(*again), "abc");
    EXPECT_TRUE(platform::File::Exists(dir_.file("tmp.dat")));
  }
  // Leaving the scope destroys the store, which removes its files from the directory.
  EXPECT_FALSE(platform::File::Exists(dir_.file("tmp.dat")));
}

TEST_F(Stores, SamePathInOtherCaseGivesTheSameStore) {
  ASSERT_TRUE(manager_.CreatePFS(path_, "", dfmNormal, false));
  bool readOnly = false;
  auto* first = manager_.GetPFSHandle(path_, "", false, readOnly, dfmNormal, StoreKind::Container);
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(readOnly);
  std::string upper = path_;
  // Replaces the nine characters of "Jours.edb" with their uppercase form.
  upper.replace(upper.size() - 9, 9, "JOURS.EDB");
  auto* second = manager_.GetPFSHandle(upper, "", false, readOnly, dfmNormal, StoreKind::Container);
  // The manager returns the same store for both spellings.
  EXPECT_EQ(first, second);
  EXPECT_EQ(manager_.GetPFSHandle(dir_.file("none.edb"), "", false, readOnly, dfmNormal, StoreKind::Container),
            nullptr);
  // An unknown kind throws instead of returning null.
  EXPECT_THROW(manager_.GetPFSHandle(path_, "", false, readOnly, dfmNormal, static_cast<StoreKind>(9)), EngineError);
}

TEST_F(Stores, ContainerHeldByAnotherProcessOpensReadOnly) {
  ASSERT_TRUE(manager_.CreatePFS(path_, "", dfmNormal, false));
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  // The child opens the container for writing, signals through ready, then blocks until release is
  // closed.
  pid_t child = fork();
  if (child == 0) {
    close(release[1]);
    TVSingleFileSystem holder(path_, -1, 8, 4096, "", "", "", false, kModeContainer);
    char c = 1;
    (void)!write(ready[1], &c, 1);
    (void)!read(release[0], &c, 1);  // holds the container until the parent is done
    // _exit ends the child without running destructors or exit handlers, so the test state copied
    // into it is never torn down there.
    _exit(0);
  }
  // Lets the child end and waits for it, however the test ends.
  struct ChildRelease {
    int fd;
    pid_t pid;
    ~ChildRelease() {
      close(fd);
      waitpid(pid, nullptr, 0);
    }
  } releaseChild{release[1], child};
  // The parent drops the pipe ends it does not use, so the write end that ChildRelease closes is
  // the last one open on the release pipe.
  close(release[0]);
  close(ready[1]);
  char c = 0;
  // Blocks until the child holds the container open.
  const ssize_t got = read(ready[0], &c, 1);
  close(ready[0]);
  ASSERT_EQ(got, 1);
  bool readOnly = false;
  auto* store = manager_.GetPFSHandle(path_, "", false, readOnly, dfmNormal, StoreKind::Container);
  ASSERT_NE(store, nullptr);
  // With the container held by another process, the manager still opens it and reports read-only
  // through the flag.
  EXPECT_TRUE(readOnly);
  manager_.ReleasePFSHandle(path_, false);
}

TEST_F(Stores, ReadOnlyMarkedContainerOpensReadOnly) {
  ASSERT_TRUE(manager_.CreatePFS(path_, "", dfmNormal, false));
  // A container file marked read-only opens without failing, but read-only.
  ASSERT_TRUE(platform::File::SetReadOnly(path_, true));
  bool readOnly = false;
  auto* store = manager_.GetPFSHandle(path_, "", false, readOnly, dfmNormal, StoreKind::Container);
  ASSERT_NE(store, nullptr);
  EXPECT_TRUE(readOnly);
  // A table opened for writing falls back to read-only.
  manager_.ReleasePFSHandle(path_, false);
  platform::File::SetReadOnly(path_, false);
  {
    TVSFSPlainFileSystem writable(path_, "", false, false, dfmNormal, false);
    writable.OpenFile("t.dat", true, false, false);
  }
  // The fourth argument true opens the whole store read-only, so a file requested without
  // read-only still comes back read-only.
  TVSFSPlainFileSystem readOnlyStore(path_, "", false, true, dfmNormal, false);
  TAbstractFile* file = readOnlyStore.OpenFile("t.dat", false, false, false);
  EXPECT_TRUE(file->ReadOnly());
}

TEST_F(Stores, BackupWritesOneSinglePartCopy) {
  ASSERT_TRUE(manager_.CreatePFS(path_, "", dfmNormal, false));
  {
    TVSFSPlainFileSystem store(path_, "", false, false, dfmNormal, false);
    WriteText(*store.OpenFile("t.dat", true, false, false), std::string(10000, 't'));
  }
  std::string target = dir_.file("copy.edb");
  // Writes the copy to target; the copy is opened read-only below and must return the same 10000
  // bytes.
  manager_.BackupPFS(path_, false, target);
  TVSFSPlainFileSystem copy(target, "", false, true, dfmNormal, false);
  EXPECT_EQ(ReadAll(*copy.OpenFile("t.dat", false, true, false)), std::string(10000, 't'));
}

TEST_F(Stores, InMemoryContainerLoadsTheDiskFileAndNeverWritesIt) {
  ASSERT_TRUE(manager_.CreatePFS(path_, "", dfmNormal, false));
  {
    TVSFSPlainFileSystem store(path_, "", false, false, dfmNormal, false);
    WriteText(*store.OpenFile("t.dat", true, false, false), "disk");
  }
  // The third argument true loads the container into memory. The write below must not reach the
  // file on disk, which the read through a separate store opened on the disk file confirms.
  TVSFSPlainFileSystem memory(path_, "", true, false, dfmNormal, false);
  TAbstractFile* file = memory.OpenFile("t.dat", false, false, false);
  EXPECT_EQ(ReadAll(*file), "disk");
  file->SetPosition(0);
  WriteText(*file, "DISK");
  TVSFSPlainFileSystem disk(path_, "", false, true, dfmNormal, false);
  EXPECT_EQ(ReadAll(*disk.OpenFile("t.dat", false, true, false)), "disk");
}

}  // namespace
}  // namespace ombrel::engine
