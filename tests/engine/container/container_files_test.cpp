// File operations of the container through its API.
#include <gtest/gtest.h>

#include <memory>

#include "engine/container/engine_error.h"
#include "engine/container/single_file_system.h"
#include "support/temp_dir.h"

namespace ombrel::engine {
namespace {

// Each test runs against its own container file inside a temporary directory, and fs_ holds that
// container open for the whole test.
class ContainerFiles : public ::testing::Test {
 protected:
  // The member initialisers run before SetUp, so path_ already names a file in dir_. kModeCreate
  // builds a new single-part container (part size -1) with 8-page extents, 4096-byte pages and no
  // password.
  void SetUp() override {
    fs_ = std::make_unique<TVSingleFileSystem>(path_, -1, 8, 4096, "", "", "", false, kModeCreate);
  }
  // A gtest ASSERT inside this void helper only returns from the helper, so a failed create or
  // short write does not stop the calling test. FileCreate also replaces an existing file, as
  // NamesIgnoreCase relies on.
  void Put(const std::string& name, const std::string& bytes) {
    int h = fs_->FileCreate(name);
    ASSERT_GT(h, 0) << name;
    ASSERT_EQ(fs_->FileWrite(h, bytes.data(), int64_t(bytes.size())), int64_t(bytes.size()));
    fs_->FileClose(h);
  }
  // Seeks from the start (origin 0) to position and reads up to count bytes, 1 MiB by default. A
  // negative open result becomes the marker string "<missing>" instead of a failure.
  std::string Get(const std::string& name, int64_t position = 0, int64_t count = 1 << 20) {
    int h = fs_->FileOpen(name, kModeRead);
    if (h < 0) return "<missing>";
    std::string out(static_cast<size_t>(count), '\0');
    fs_->FileSeek(h, 0, position);
    // The buffer is cut to the count FileRead reports, so a position at or past the end yields an
    // empty string.
    out.resize(static_cast<size_t>(fs_->FileRead(h, out.data(), count)));
    fs_->FileClose(h);
    return out;
  }

  // Members are destroyed in reverse order, so fs_ closes the container before path_ and dir_ go
  // away.
  ombrel::test::TempDir dir_;
  std::string path_ = dir_.file("c.edb");
  std::unique_ptr<TVSingleFileSystem> fs_;
};

// On a 10-byte file, position 10 is exactly the end and gives nothing, 7 leaves "789", and 50 is
// past the end yet still gives an empty read rather than an error; count 4 caps the read at
// "0123".
TEST_F(ContainerFiles, ReadsStopAtTheEnd) {
  Put("f", "0123456789");
  EXPECT_EQ(Get("f", 10), "");
  EXPECT_EQ(Get("f", 7), "789");
  EXPECT_EQ(Get("f", 50), "");
  EXPECT_EQ(Get("f", 0, 4), "0123");
}

TEST_F(ContainerFiles, NamesIgnoreCase) {
  Put("Table.DAT", "x");
  EXPECT_TRUE(fs_->FileExists("table.dat"));
  EXPECT_EQ(Get("TABLE.dat"), "x");
  // The listing below reports "TABLE.DAT", so a replacing create keeps the spelling of the new
  // name; kFindNoMore on the next call proves only one entry exists.
  Put("TABLE.DAT", "y");  // replaces the same file
  TSearchRec record;
  ASSERT_EQ(fs_->FindFirst("*", 0, record), 0);
  EXPECT_EQ(record.name, "TABLE.DAT");
  EXPECT_EQ(fs_->FindNext(record), kFindNoMore);
  fs_->FindClose(record);
}

// Every open takes the next number even after a close: if first is n, second is n+1 and third is
// n+2, not the freed n. A number never handed out, such as 999, gives kErrHandle.
TEST_F(ContainerFiles, HandlesCountUpAndAreNotReused) {
  Put("a", "1");
  int first = fs_->FileOpen("a", kModeRead);
  int second = fs_->FileOpen("A", kModeRead);
  fs_->FileClose(first);
  int third = fs_->FileOpen("a", kModeRead);
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(third, second + 1);
  EXPECT_EQ(fs_->FileSetSize(999, 0), kErrHandle);
}

// FileCreate replaces an existing file only while no handle has it open.
TEST_F(ContainerFiles, CreateOverAnOpenFileIsRefused) {
  Put("a", "1");
  int h = fs_->FileOpen("a", kModeRead);
  EXPECT_EQ(fs_->FileCreate("a"), kErrExists);
  fs_->FileClose(h);
  EXPECT_GT(fs_->FileCreate("a"), 0);
}

TEST_F(ContainerFiles, FoldersAndPaths) {
  // A missing folder makes the create fail; folders are not made implicitly here.
  EXPECT_EQ(fs_->FileCreate("missing\\f"), kErrNotFound);
  // Both separators, a leading separator and any case are accepted, and all three levels are
  // created in one call.
  ASSERT_TRUE(fs_->ForceDirectories("\\a\\b/c"));
  EXPECT_TRUE(fs_->DirectoryExists("A\\B\\C"));
  EXPECT_FALSE(fs_->CreateDir("a\\b"));  // exists
  Put("a/b/c/file.txt", "deep");
  // The ".." step is resolved inside the path, so this reaches a\b\c\file.txt.
  EXPECT_EQ(Get("\\A\\b\\c\\..\\c\\FILE.TXT"), "deep");
  EXPECT_EQ(fs_->FileOpen("a\\b", kModeRead), kErrNotFound);  // a folder
  // Find reports path errors as negative codes: an empty part between doubled separators, a
  // missing folder, or ".." above the root.
  EXPECT_EQ(fs_->Directory().Find("a\\\\b"), kPathEmptyPart);
  EXPECT_EQ(fs_->Directory().Find("nope\\x"), kPathBadFolder);
  EXPECT_EQ(fs_->Directory().Find(".."), kPathBadFolder);
  int index = fs_->Directory().Find("a\\b\\c\\file.txt");
  // GetPath rebuilds the path from the root with a leading backslash and the stored case; index -1
  // stands for the root itself.
  EXPECT_EQ(fs_->Directory().GetPath(index), "\\a\\b\\c\\file.txt");
  EXPECT_EQ(fs_->Directory().GetPath(-1), "\\");
}

TEST_F(ContainerFiles, FindFiltersByPatternAndAttributes) {
  Put("one.dat", "1");
  Put("two.dat", "22");
  Put("two.idx", "333");
  ASSERT_TRUE(fs_->CreateDir("dir.dat"));
  Put("dir.dat\\inner.dat", "4");
  // Collects "name(size) " for each match until FindFirst or FindNext returns nonzero, then closes
  // the search.
  auto names = [&](const std::string& pattern, uint32_t attributes) {
    std::string out;
    TSearchRec record;
    for (int r = fs_->FindFirst(pattern, attributes, record); r == 0; r = fs_->FindNext(record))
      out += record.name + "(" + std::to_string(record.size) + ") ";
    fs_->FindClose(record);
    return out;
  };
  // Only the named folder is searched, so inner.dat is not listed; attribute 0 leaves out folders,
  // while 16 adds dir.dat with size 0. Results come in name order.
  EXPECT_EQ(names("*.dat", 0), "one.dat(1) two.dat(2) ");
  EXPECT_EQ(names("*.dat", 16), "dir.dat(0) one.dat(1) two.dat(2) ");
  // "?" matches exactly one character and matching ignores case.
  EXPECT_EQ(names("T?O.*", 0), "two.dat(2) two.idx(3) ");
  EXPECT_EQ(names("*.*", 0), "one.dat(1) two.dat(2) two.idx(3) ");
  EXPECT_EQ(names("dir.dat\\*", 0), "inner.dat(1) ");
  TSearchRec record;
  EXPECT_EQ(fs_->FindFirst("zzz*", 0, record), kFindNoMore);
  // A pattern under a folder that does not exist gives kPathEmptyPart rather than kFindNoMore.
  EXPECT_EQ(fs_->FindFirst("nowhere\\*", 0, record), kPathEmptyPart);
  // A handle FindFirst never returned makes FindNext answer kFindInvalid.
  record.findHandle = 42;
  EXPECT_EQ(fs_->FindNext(record), kFindInvalid);
}

TEST_F(ContainerFiles, RenameMovesAndRefusesClashes) {
  Put("a", "A");
  Put("b", "B");
  EXPECT_FALSE(fs_->RenameFile("a", "B"));    // another file has that name
  EXPECT_TRUE(fs_->RenameFile("a", "A"));     // the same file, other case
  // The target's folders sub and deeper do not exist beforehand; the rename creates them, and sub
  // is a folder afterwards.
  EXPECT_TRUE(fs_->RenameFile("A", "sub\\deeper\\c"));
  EXPECT_EQ(Get("sub\\deeper\\c"), "A");
  EXPECT_FALSE(fs_->FileExists("a"));
  int h = fs_->FileOpen("b", kModeRead);
  EXPECT_FALSE(fs_->RenameFile("b", "d"));    // open
  fs_->FileClose(h);
  EXPECT_FALSE(fs_->RenameFile("nothing", "e"));
  // Moving a folder into its own subtree is refused.
  EXPECT_FALSE(fs_->RenameFile("sub", "sub\\deeper\\loop"));
}

TEST_F(ContainerFiles, SetSizeGrowsWithZerosAndShrinks) {
  Put("f", std::string(5000, 'x'));
  int h = fs_->FileOpen("f", kModeReadWrite);
  // Shrinking to 100 discards the rest, so growing again to 9000 yields 8900 zero bytes, not the
  // old 'x' bytes.
  ASSERT_EQ(fs_->FileSetSize(h, 100), 100);
  ASSERT_EQ(fs_->FileSetSize(h, 9000), 9000);
  fs_->FileClose(h);
  std::string data = Get("f");
  ASSERT_EQ(data.size(), 9000u);
  EXPECT_EQ(data.substr(0, 100), std::string(100, 'x'));
  EXPECT_EQ(data.substr(100), std::string(8900, '\0'));
}

TEST_F(ContainerFiles, WriteBeyondTheEndLeavesZerosBetween) {
  Put("f", "abc");
  int h = fs_->FileOpen("f", kModeReadWrite);
  // Seeks far past the 3-byte end; the write then fills offsets 3..9999 (9997 bytes) with zeros.
  fs_->FileSeek(h, 0, 10000);
  ASSERT_EQ(fs_->FileWrite(h, "z", 1), 1);
  // Origin 2 seeks from the end, so offset 0 returns the new size, 10001.
  EXPECT_EQ(fs_->FileSeek(h, 2, 0), 10001);
  fs_->FileClose(h);
  std::string data = Get("f");
  EXPECT_EQ(data, "abc" + std::string(9997, '\0') + "z");
}

TEST_F(ContainerFiles, ReadOnlyContainerRefusesWrites) {
  Put("f", "abc");
  // The writer must be closed first; SecondOpenerCannotWriteAHeldContainer shows a held container
  // refuses a second writable opener.
  fs_.reset();
  fs_ = std::make_unique<TVSingleFileSystem>(path_, -1, 8, 4096, "", "", "", false, kModeContainerReadOnly);
  EXPECT_TRUE(fs_->ReadOnly());
  // A read-write open, a create and a delete are all refused, and a write on a read handle reports
  // 0 bytes.
  EXPECT_EQ(fs_->FileOpen("f", kModeReadWrite), kErrNotFound);
  int h = fs_->FileOpen("f", kModeRead);
  EXPECT_EQ(fs_->FileWrite(h, "x", 1), 0);
  EXPECT_EQ(fs_->FileCreate("g"), kErrNotFound);
  EXPECT_FALSE(fs_->DeleteFile("f"));
  EXPECT_EQ(Get("f"), "abc");
}

TEST_F(ContainerFiles, FilePasswordIsAskedThroughTheCallback) {
  int h = fs_->FileCreate("secret", "pw");
  ASSERT_GT(h, 0);
  ASSERT_EQ(fs_->FileWrite(h, "hidden", 6), 6);
  fs_->FileClose(h);
  // The file password is separate from the container password; with no callback set, opening fails
  // with kErrNotFound and no prompt.
  EXPECT_EQ(fs_->FileOpen("secret", kModeRead), kErrNotFound);  // no callback: silent failure
  int asked = 0;
  fs_->SetPasswordCallback([&](const std::string& caption, const std::string& prompt, std::string& password) {
    EXPECT_EQ(caption, "Password for \"secret\"");
    EXPECT_EQ(prompt, "Enter password: ");
    // The first answer is wrong, so the container asks again, and the count reaches 2 before the
    // open succeeds with "pw"; the explicit "wrong" password is rejected before either prompt.
    password = ++asked == 1 ? "bad" : "pw";
    return true;
  });
  h = fs_->FileOpen("secret", kModeRead, "wrong");
  ASSERT_GT(h, 0);
  EXPECT_EQ(asked, 2);
  char buffer[6];
  ASSERT_EQ(fs_->FileRead(h, buffer, 6), 6);
  EXPECT_EQ(std::string(buffer, 6), "hidden");
  // A callback that returns false ends the prompting and the open fails.
  fs_->SetPasswordCallback([](const std::string&, const std::string&, std::string&) { return false; });
  EXPECT_EQ(fs_->FileOpen("secret", kModeRead), kErrNotFound);
}

TEST_F(ContainerFiles, SecondOpenerCannotWriteAHeldContainer) {
  try {
    // fs_ from SetUp still holds the container, so a second writable open must throw.
    TVSingleFileSystem second(path_, -1, 8, 4096, "", "", "", false, kModeContainer);
    FAIL();
  } catch (const EngineError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + path_ + "\"");
  }
  TVSingleFileSystem reader(path_, -1, 8, 4096, "", "", "", false, kModeContainerReadOnly);
  EXPECT_TRUE(reader.ReadOnly());
}

TEST_F(ContainerFiles, OutOfSpaceCallbackRunsWhenTheStreamCannotGrow) {
  // A part limit and a read-only second part make growth fail: simulate with
  // a stream that refuses to grow by truncating rights.
  int calls = 0;
  fs_->SetOutOfSpaceCallback([&] { ++calls; });
  int h = fs_->FileCreate("f");
  ASSERT_GT(h, 0);
  // 2^45 bytes in 4096-byte pages is 2^33 pages, past what an int32 page number can hold; the call
  // fails with kErrNoSpace, runs the callback exactly once, and records the error in LastError.
  const int64_t huge = int64_t(1) << 45;  // more pages than a container can number
  EXPECT_EQ(fs_->FileSetSize(h, huge), kErrNoSpace);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(fs_->LastError(), kErrNoSpace);
}

}  // namespace
}  // namespace ombrel::engine
