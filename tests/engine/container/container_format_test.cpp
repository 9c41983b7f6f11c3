// The bytes a container leaves on disk.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/container/engine_error.h"
#include "engine/container/single_file_system.h"
#include "raw_container.h"
#include "support/temp_dir.h"

namespace ombrel::engine {
namespace {

using test::RawContainer;

// The exclusive-or of the little-endian uint32 words of a byte range.
uint32_t WordXor(const uint8_t* bytes, size_t length) {
  // Any trailing 1 to 3 bytes are ignored; for example, 244 bytes are folded as 61 words.
  uint32_t sum = 0;
  for (size_t at = 0; at + 4 <= length; at += 4) {
    sum ^= uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
  }
  return sum;
}

class ContainerFormat : public ::testing::Test {
 protected:
  // Make always creates a new container with a single part; Reopen always passes a 4096-byte page
  // size and 8-page extents with the given mode and password.
  std::unique_ptr<TVSingleFileSystem> Make(int pageSize = 4096, int extent = 8, const std::string& password = {}) {
    return std::make_unique<TVSingleFileSystem>(path_, -1, extent, pageSize, "", "", password, false, kModeCreate);
  }
  std::unique_ptr<TVSingleFileSystem> Reopen(int mode = kModeContainer, const std::string& password = {}) {
    return std::make_unique<TVSingleFileSystem>(path_, -1, 8, 4096, "", "", password, false, mode);
  }
  static void Write(TVSingleFileSystem& fs, const std::string& name, const std::string& bytes) {
    int h = fs.FileCreate(name);
    ASSERT_GT(h, 0);
    ASSERT_EQ(fs.FileWrite(h, bytes.data(), int64_t(bytes.size())), int64_t(bytes.size()));
    fs.FileClose(h);
  }

  ombrel::test::TempDir dir_;
  // The file name reappears in the part-header error message and as the next part's name
  // "Jours.edb1".
  std::string path_ = dir_.file("Jours.edb");
};

TEST_F(ContainerFormat, NewContainerIsPartHeaderAndContainerHeader) {
  Make().reset();
  RawContainer raw(path_);
  // A new container is only the 280-byte part header plus a 256-byte container header (536 bytes);
  // no pages exist yet.
  ASSERT_EQ(raw.Size(), 536u);
  EXPECT_EQ(std::memcmp(raw.At(0), "QVMVHFSS", 8), 0);
  EXPECT_EQ(GetI64(raw.At(8)), 9223372036854775806LL);  // no part limit on this file system
  for (int i = 16; i < 280; ++i) ASSERT_EQ(*raw.At(i), 0) << i;
  EXPECT_EQ(std::memcmp(raw.Logical(0), "QVSFSSGN", 8), 0);
  const uint8_t version[4] = {0x66, 0x66, 0x26, 0x40};
  EXPECT_EQ(std::memcmp(raw.Logical(12), version, 4), 0);
  EXPECT_EQ(raw.HeaderI32(16), 4096);
  EXPECT_EQ(raw.HeaderI32(20), 8);
  EXPECT_EQ(raw.HeaderI32(24), 1);
  EXPECT_EQ(raw.HeaderI32(48), 1);
  // The stored checksum at offset 8 covers bytes 12..255 of the header, so it excludes the
  // signature and itself.
  EXPECT_EQ(GetU32(raw.Logical(8)), WordXor(raw.Logical(12), 256 - 12));
  // This byte is 0 for a plain container and 1 in EncryptedContainerHidesDataAndChecksPassword.
  EXPECT_EQ(*raw.Logical(224), 0);
}

TEST_F(ContainerFormat, FirstFileTakesSystemPagesAndGrowsToNinePages) {
  auto fs = Make();
  Write(*fs, "a.dat", "hello");
  fs.reset();
  RawContainer raw(path_);
  // Page n starts at 280 + n*4096, with page 0 holding the container header; pages 1..8 form
  // extent 0, so the first file extends the stream by the whole extent to 9 pages.
  ASSERT_EQ(raw.Size(), 280u + 9 * 4096);
  EXPECT_EQ(raw.HeaderI32(48), 9);                       // page count
  EXPECT_EQ(raw.HeaderI32(28), 1);                       // GAM pages
  EXPECT_EQ(raw.HeaderI32(32), 1);                       // PFS pages
  EXPECT_EQ(raw.HeaderI32(36), 1);                       // directory pages
  EXPECT_EQ(raw.HeaderI32(40), 4);                       // first directory page
  EXPECT_EQ(raw.HeaderI32(44), 1);                       // entries
  EXPECT_EQ(raw.PageType(1), kPagePFS);
  EXPECT_EQ(raw.PageType(2), kPageGAM);
  EXPECT_EQ(raw.PageType(3), kPageSGAM);
  EXPECT_EQ(raw.PageType(4), kPageDirectory);
  EXPECT_EQ(raw.PageType(5), kPageMap);
  EXPECT_EQ(raw.PageType(6), kPageUserData);
  EXPECT_EQ(*raw.PageData(1), 0xC0);                     // relative pages 0..5 used, 6 and 7 free
  EXPECT_FALSE(raw.BitSet(2, 0));                        // extent 0 not free
  EXPECT_TRUE(raw.BitSet(3, 0));                         // ... but mixed
  // The entry points at map page 5, whose first int32 names data page 6, and a next link of -1
  // ends the map chain.
  EXPECT_EQ(raw.EntryFirstMap(0), 5);
  EXPECT_EQ(raw.EntrySize(0), 5);
  EXPECT_EQ(GetI32(raw.PageData(5)), 6);                 // map lists the data page
  EXPECT_EQ(raw.PageNext(5), -1);
  EXPECT_EQ(std::memcmp(raw.PageData(6), "hello", 5), 0);
  // Page checksums: xor of the data words as written.
  for (int32_t page : {1, 2, 3, 4, 5, 6}) {
    // Each page has a 32-byte header, leaving 4064 data bytes; for the directory page, the
    // checksum covers only the first 7*512 = 3584 of them. Byte 10 of the page header is the
    // checksum kind, 0 for the word XOR.
    int length = page == 4 ? 7 * 512 : 4064;
    EXPECT_EQ(GetU32(raw.Page(page) + 4), WordXor(raw.PageData(page), size_t(length))) << page;
    EXPECT_EQ(raw.Page(page)[10], 0) << page;
  }
  const uint8_t* entry = raw.Entry(0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry + 224)), "a.dat");
  EXPECT_EQ(GetI32(entry + 40), -1);
  EXPECT_EQ(GetU32(entry + 36), 0u);
}

TEST_F(ContainerFormat, CompactFirstExtentIsAllSystemPages) {
  auto fs = Make(544, 2);
  Write(*fs, "a", "x");
  fs.reset();
  RawContainer raw(path_);
  // Extent 0: PFS (1) and GAM (2); the SGAM page (3) opens extent 1, which
  // gave its other page (4) to the directory; the map and data pages come
  // from a new extent 2.
  EXPECT_EQ(raw.PageType(1), kPagePFS);
  EXPECT_EQ(raw.PageType(2), kPageGAM);
  EXPECT_EQ(raw.PageType(3), kPageSGAM);
  EXPECT_EQ(raw.HeaderI32(40), 4);
  EXPECT_EQ(raw.EntryFirstMap(0), 5);
  // 7 = page 0 plus three 2-page extents.
  EXPECT_EQ(raw.HeaderI32(48), 7);
  EXPECT_FALSE(raw.BitSet(2, 0));
  EXPECT_FALSE(raw.BitSet(2, 1));
  EXPECT_FALSE(raw.BitSet(3, 0));
  EXPECT_FALSE(raw.BitSet(3, 1));  // extent 1 is now full
  EXPECT_FALSE(raw.BitSet(2, 2));
  EXPECT_FALSE(raw.BitSet(3, 2));  // extent 2 is full: map page 5 and data page 6
}

TEST_F(ContainerFormat, WriteAcrossPageBoundaryTouchesTwoPages) {
  auto fs = Make();
  // Three full pages of 'a'.
  Write(*fs, "f", std::string(3 * 4064, 'a'));
  int h = fs->FileOpen("f", kModeReadWrite);
  fs->FileSeek(h, 0, 4060);
  // Offset 4060 leaves 4 bytes in the first page (4060..4063), and the other 6 bytes start the
  // second page; both pages get new checksums, while the size stays 3*4064.
  ASSERT_EQ(fs->FileWrite(h, "0123456789", 10), 10);
  fs->FileClose(h);
  fs.reset();
  RawContainer raw(path_);
  int32_t map = raw.EntryFirstMap(0);
  int32_t first = GetI32(raw.PageData(map));
  int32_t second = GetI32(raw.PageData(map) + 4);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw.PageData(first)) + 4056, 8), "aaaa0123");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw.PageData(second)), 8), "456789aa");
  EXPECT_EQ(GetU32(raw.Page(first) + 4), WordXor(raw.PageData(first), 4064));
  EXPECT_EQ(GetU32(raw.Page(second) + 4), WordXor(raw.PageData(second), 4064));
  EXPECT_EQ(raw.EntrySize(0), 3 * 4064);
}

TEST_F(ContainerFormat, SizeZeroFreesPagesAndMap) {
  auto fs = Make();
  // 20000 bytes need 5 data pages of 4064 bytes plus a map page.
  Write(*fs, "f", std::string(20000, 'z'));
  int h = fs->FileOpen("f", kModeReadWrite);
  ASSERT_EQ(fs->FileSetSize(h, 0), 0);
  fs->FileClose(h);
  fs.reset();
  RawContainer raw(path_);
  EXPECT_EQ(raw.EntryFirstMap(0), -1);
  EXPECT_EQ(raw.EntrySize(0), 0);
  // Only the system pages and the directory page stay in use; the stream
  // ends after the last page in use.
  EXPECT_EQ(*raw.PageData(1), 0xF0);
  EXPECT_EQ(raw.Size(), 280u + 10 * 4096);  // cut before the last page that was in use (10)
  // 17 = page 0 plus two 8-page extents, which the file's pages needed before they were freed.
  EXPECT_EQ(raw.HeaderI32(48), 17);         // the page count stays
}

TEST_F(ContainerFormat, DeletedSlotIsReusedByNextEntry) {
  auto fs = Make();
  Write(*fs, "one", "1");
  Write(*fs, "two", "2");
  int h = fs->FileOpen("one", kModeReadWrite);
  // A file with an open handle cannot be deleted.
  EXPECT_FALSE(fs->DeleteFile("ONE"));  // open
  fs->FileClose(h);
  ASSERT_TRUE(fs->DeleteFile("ONE"));
  {
    // The raw read happens while fs is still open, so the deletion has already reached the file:
    // the entry keeps its slot with byte 221 set, and its map is cleared.
    RawContainer raw(path_);
    EXPECT_EQ(raw.Entry(0)[221], 1);
    EXPECT_EQ(raw.EntryFirstMap(0), -1);
  }
  Write(*fs, "three", "3");
  fs.reset();
  RawContainer raw(path_);
  // The entry count stays 2 because "three" takes the deleted slot 0 instead of a new one.
  EXPECT_EQ(raw.HeaderI32(44), 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw.Entry(0) + 224)), "three");
  EXPECT_EQ(raw.Entry(0)[221], 0);
}

TEST_F(ContainerFormat, LargeFileGrowsByWholeExtents) {
  auto fs = Make();
  Write(*fs, "small1", "s");   // mixed extent 0
  Write(*fs, "small2", "s");
  Write(*fs, "big", std::string(20 * 4064, 'b'));
  const FileRec& big = fs->Directory().ReadItem(2);
  auto pages = fs->PageMaps().GetMaps(big).dataPages;
  ASSERT_EQ(pages.size(), 20u);
  // The first eight pages fit a mixed start; then whole free extents only.
  for (size_t i = 8; i < pages.size(); ++i) {
    // Page 0 is the header, so extent k covers pages 8k+1..8k+8; for example, page 25 gives
    // (25-1)/8 = extent 3.
    int32_t extent = (pages[i] - 1) / 8;
    EXPECT_GE(extent, 1) << i;
  }
  // A small file after it goes to a mixed extent, not into big's extents.
  Write(*fs, "small3", "s");
  auto small = fs->PageMaps().GetMaps(fs->Directory().ReadItem(3)).dataPages;
  // The small file's only data page is never one of big's pages.
  for (int32_t p : pages) EXPECT_NE(p, small[0]);
}

TEST_F(ContainerFormat, GrowthPastOneExtentSkipsMixedExtents) {
  auto fs = Make();
  Write(*fs, "a", "a");  // directory 4, map 5, data 6: extent 0 mixed
  int big = fs->FileCreate("big");
  const std::string page(4064, 'p');
  for (int i = 0; i < 8; ++i) ASSERT_EQ(fs->FileWrite(big, page.data(), 4064), 4064);
  Write(*fs, "c", "c");  // takes the last page of extent 1, then opens extent 2 as mixed
  for (int i = 0; i < 2; ++i) ASSERT_EQ(fs->FileWrite(big, page.data(), 4064), 4064);
  fs->FileClose(big);
  auto bigPages = fs->PageMaps().GetMaps(fs->Directory().ReadItem(1)).dataPages;
  auto cPages = fs->PageMaps().GetMaps(fs->Directory().ReadItem(2)).dataPages;
  // Trace: big's map takes page 7 and its data fills page 8 and all of extent 1 (9..15). "c" takes
  // 16, then page 17 opens extent 2 as mixed. big's next two pages skip that extent and come from
  // extent 3 (25, 26).
  EXPECT_EQ(bigPages, (std::vector<int32_t>{8, 9, 10, 11, 12, 13, 14, 15, 25, 26}));
  EXPECT_EQ(cPages, std::vector<int32_t>{17});
  EXPECT_TRUE(fs->Space().ExtentMixed(2));   // left alone by the big file
  EXPECT_FALSE(fs->Space().ExtentMixed(3));  // a whole extent, not mixed
}

TEST_F(ContainerFormat, FreeingWholeExtentMakesItFreeAgain) {
  auto fs = Make();
  Write(*fs, "big", std::string(24 * 4064, 'b'));
  // 24 data pages plus the system, directory and map pages use up every extent, so none is free.
  EXPECT_EQ(fs->Space().FreeExtentCount(), 0);
  ASSERT_TRUE(fs->DeleteFile("big"));
  // Deleting big frees its whole extents, three of them.
  EXPECT_EQ(fs->Space().FreeExtentCount(), 3);
  // Extent 0 keeps the directory page; freeing part of it does not make it mixed.
  EXPECT_EQ(fs->Space().MixedExtentCount(), 0);
  EXPECT_FALSE(fs->Space().ExtentFree(0));
}

TEST_F(ContainerFormat, EncryptedContainerHidesDataAndChecksPassword) {
  auto fs = Make(4096, 8, "s3cret");
  Write(*fs, "f", "plain text here");
  fs.reset();
  RawContainer raw(path_);
  EXPECT_EQ(*raw.Logical(224), 1);
  const int32_t data = 6;  // after PFS, GAM, SGAM, directory and map pages
  // Byte 9 of a page header marks the page as enciphered.
  EXPECT_EQ(raw.Page(data)[9], 1);
  EXPECT_NE(std::memcmp(raw.PageData(data), "plain", 5), 0);
  EXPECT_TRUE(TVSingleFileSystem::IsEncrypted(path_));
  // A wrong password is refused both by the static check and by the constructor, which throws.
  EXPECT_FALSE(TVSingleFileSystem::CheckPassword(path_, "wrong"));
  try {
    Reopen(kModeContainer, "wrong");
    FAIL();
  } catch (const EngineError& e) {
    EXPECT_EQ(std::string(e.what()),
              "TVSingleFileSystem.Create - invalid password specified, file name = \"" + path_ + "\"");
  }
  auto again = Reopen(kModeContainer, "s3cret");
  EXPECT_EQ(test::ReadWholeFile(*again, "f"), "plain text here");
}

TEST_F(ContainerFormat, PlainContainerOpensWithAnyPassword) {
  {
    auto fs = Make();
    Write(*fs, "f", "plain text here");
  }
  // A container made without a password accepts any password, both in the check and on reopen.
  EXPECT_TRUE(TVSingleFileSystem::CheckPassword(path_, "anything"));
  auto again = Reopen(kModeContainer, "anything");
  EXPECT_EQ(test::ReadWholeFile(*again, "f"), "plain text here");
}

TEST_F(ContainerFormat, PasswordLengthsAreBounded) {
  try {
    // A 33-character container password is rejected when the container is created.
    Make(4096, 8, std::string(33, 'p'));
    FAIL();
  } catch (const EngineError& e) {
    EXPECT_STREQ(e.what(), "Password length should be shorter then 32");
  }
}

TEST_F(ContainerFormat, GeometryIsChecked) {
  try {
    // 543 is one below the smallest page size CompactFirstExtentIsAllSystemPages uses (544).
    Make(543, 8);
    FAIL();
  } catch (const EngineError& e) {
    EXPECT_STREQ(e.what(), "TPageFileManager.Create - page size should be >= 544bytes .");
  }
  try {
    Make(4096, 0);
    FAIL();
  } catch (const EngineError& e) {
    EXPECT_STREQ(e.what(), "TPageFileManager.Create - extent page count should be >= 1 Page.");
  }
}

TEST_F(ContainerFormat, MissingFileIsReported) {
  try {
    // Nothing was created in this test, so the reopen must throw.
    Reopen();
    FAIL();
  } catch (const EngineError& e) {
    EXPECT_EQ(std::string(e.what()), "File '" + path_ + "' not found");
  }
}

// One flipped byte in each structure gives that structure's error.
TEST_F(ContainerFormat, CorruptByteInEachStructureIsReported) {
  {
    auto fs = Make();
    Write(*fs, "f", std::string(5000, 'q'));
  }
  // Every case starts from this pristine copy, so each one sees exactly one changed byte.
  const std::vector<uint8_t> pristine = RawContainer::Load(path_);
  auto restore = [&] {
    std::FILE* f = std::fopen(path_.c_str(), "wb");
    std::fwrite(pristine.data(), 1, pristine.size(), f);
    std::fclose(f);
  };
  // Returns the constructor's error text, or "" when opening succeeds.
  auto openError = [&]() -> std::string {
    try {
      Reopen();
    } catch (const EngineError& e) {
      return e.what();
    }
    return "";
  };
  const int64_t page = 4096;
  const struct {
    int64_t offset;
    const char* error;
  } cases[] = {
      {0, "File Jours.edb has corrupted header."},                                           // part signature
      {280 + 0, "TVSingleFileSystem.LoadHeader - Invalid VSFS file, header is corrupted."},  // signature
      {280 + 8, "TVSingleFileSystem.LoadHeader - Invalid VSFS file, header is corrupted."},  // checksum
      {280 + 200, "TVSingleFileSystem.LoadHeader - Invalid VSFS file, header is corrupted."},
      {280 + page + 40, "TFreeSpaceManager.LoadPFS - can not load page, pageNo = 1"},
      {280 + 2 * page + 40, "TFreeSpaceManager.LoadGAM - can not load page, pageNo = 2"},
      {280 + 3 * page + 40, "TFreeSpaceManager.LoadGAM - can not load SGAM page, pageNo = 3"},
      {280 + 4 * page + 40, "TDIRManager.Load - can not load page, pageNo = 4"},
      {280 + 4 * page + 4, "TDIRManager.Load - can not load page, pageNo = 4"},  // stored checksum
  };
  for (const auto& c : cases) {
    restore();
    RawContainer::Poke(path_, c.offset, 0x5A);
    EXPECT_EQ(openError(), c.error) << c.offset;
  }
  // Map page: opening works, reading the file does not.
  restore();
  // The map page is checked only when the file is read, not on open.
  RawContainer::Poke(path_, 280 + 5 * page + 40, 0x01);
  {
    auto fs = Reopen();
    int h = fs->FileOpen("f", kModeRead);
    char buffer[10];
    try {
      fs->FileRead(h, buffer, 10);
      FAIL();
    } catch (const EngineError& e) {
      EXPECT_STREQ(e.what(), "TUserFilePageMapManager.GetMaps - Error on reading map page.");
    }
  }
  // Data page: the read stops before the bad page with -11.
  restore();
  // The 5000-byte file has data pages 6 and 7; corrupting page 7 lets the read return page 6's
  // 4064 bytes and set kErrChecksum.
  RawContainer::Poke(path_, 280 + 7 * page + 100, 0x01);
  {
    auto fs = Reopen();
    int h = fs->FileOpen("f", kModeRead);
    std::string buffer(5000, '\0');
    EXPECT_EQ(fs->FileRead(h, buffer.data(), 5000), 4064);
    EXPECT_EQ(fs->LastError(), kErrChecksum);
  }
}

TEST_F(ContainerFormat, ChecksumKindOneIsAccepted) {
  {
    auto fs = Make();
    Write(*fs, "f", "abc");
  }
  // Rewrite data page 6 with a CRC-16 checksum.
  RawContainer raw(path_);
  std::vector<uint8_t> bytes = RawContainer::Load(path_);
  uint8_t* pageBytes = &bytes[280 + 6 * 4096];
  uint16_t crc = 0;
  // A bitwise CRC-16 taken low bit first with 0xA001 and a zero start value, over the 4064 data
  // bytes after the 32-byte header.
  for (int i = 0; i < 4064; ++i) {
    crc ^= pageBytes[32 + i];
    for (int b = 0; b < 8; ++b) crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
  }
  // The checksum goes in the same header field, and kind byte 10 switches from 0 (word XOR) to 1.
  PutU32(pageBytes + 4, crc);
  pageBytes[10] = 1;
  std::FILE* f = std::fopen(path_.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  auto fs = Reopen();
  int h = fs->FileOpen("f", kModeRead);
  char buffer[3];
  ASSERT_EQ(fs->FileRead(h, buffer, 3), 3);
  EXPECT_EQ(std::string(buffer, 3), "abc");
}

TEST_F(ContainerFormat, EmbeddedContainerIsFoundAfterOtherBytes) {
  {
    auto fs = Make();
    Write(*fs, "f", "inside");
  }
  std::vector<uint8_t> bytes = RawContainer::Load(path_);
  // 70000 filler bytes come before the whole container; the read-only open still locates it and
  // reads the file.
  std::vector<uint8_t> wrapped(70000, 0x11);
  wrapped.insert(wrapped.end(), bytes.begin(), bytes.end());
  std::FILE* f = std::fopen(path_.c_str(), "wb");
  std::fwrite(wrapped.data(), 1, wrapped.size(), f);
  std::fclose(f);
  auto fs = Reopen(kModeContainerReadOnly);
  int h = fs->FileOpen("f", kModeRead);
  char buffer[6];
  ASSERT_EQ(fs->FileRead(h, buffer, 6), 6);
  EXPECT_EQ(std::string(buffer, 6), "inside");
}

TEST_F(ContainerFormat, SmallPartsChainIntoSeveralFiles) {
  {
    // A part size of 3 pages ends the first file at exactly 12288 bytes; the file's 10 data pages
    // spill into further parts.
    TVSingleFileSystem fs(path_, 4096 * 3, 8, 4096, "", "", "", false, kModeCreate);
    Write(fs, "f", std::string(10 * 4064, 'p'));
  }
  RawContainer first(path_);
  EXPECT_EQ(first.Size(), 4096u * 3);
  // The part header stores the next part's name at offset 16: the base name with "1" appended.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(first.At(16))), "Jours.edb1");
  // Reopened with part size -1, the chain of parts is still followed, and all 10 pages read back
  // intact.
  TVSingleFileSystem fs(path_, -1, 8, 4096, "", "", "", false, kModeContainerReadOnly);
  std::string data(10 * 4064, '\0');
  int h = fs.FileOpen("f", kModeRead);
  ASSERT_EQ(fs.FileRead(h, data.data(), int64_t(data.size())), int64_t(data.size()));
  EXPECT_EQ(data, std::string(10 * 4064, 'p'));
}

}  // namespace
}  // namespace ombrel::engine
