/*
 * Tests BLOB storage in a table whose fields are an integer N, a memo M and a graphic G. Each
 * value is stored in 512-byte blocks of the ".bdf" file and described by a header per BLOB row and
 * BLOB field rank (0 for M, 1 for G). The ".bif" file holds those headers and the free list,
 * zlib-compressed behind a 4-byte size. The fixture appends a record and then its BLOB row so that
 * the two counts stay equal. The tests write, replace, delete and damage values, reopen the table,
 * and check headers, free parts, file bytes and the errors that are raised.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/container/engine_error.h"
#include "engine/table/blob_storage.h"
#include "engine/table/byte_io.h"
#include "engine/table/table_check.h"
#include "table_test_support.h"

namespace ombrel::engine::test {
namespace {

using table_bytes::GetInt32;

// Fills n bytes with a repeating pattern that starts at seed, so values written with different
// seeds can be told apart when read back.
std::vector<char> Bytes(size_t n, char seed = 1) {
  std::vector<char> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<char>(seed + static_cast<char>(i * 7));
  return v;
}

// The uncompressed image of a ".bif" file.
std::vector<char> BifImage(const std::vector<char>& file) {
  std::vector<char> image;
  // The first 4 bytes of the file give the uncompressed length and the zlib stream follows, so
  // decompression starts at offset 4.
  EXPECT_TRUE(ZlibDecompress(file.data() + 4, file.size() - 4, static_cast<size_t>(GetInt32(file.data())), image));
  return image;
}

class BlobStorageTest : public ::testing::Test {
 protected:
  // Field numbers in WriteBLOBValue and ReadBLOBValue count every field, so M is field 1 and G is
  // field 2.
  void Make(TCompressionLevel level = clNone) {
    TTableCreateParams params;
    params.fields = {{"N", ftInteger, 0, false}, {"M", ftMemo, 0, false}, {"G", ftGraphic, 0, false}};
    params.compression = level;
    h.Create(params);
    ASSERT_EQ(h.Open(), 0);
  }
  int32_t AppendRow(int32_t n) {
    Rec rec(h.T());
    rec.Int(0, n);
    // The BLOB row must be added after each appended record; the RowCount test shows what happens
    // when one is missing.
    h.T().qvAppendRecord(rec.data(), 0);
    h.T().qvAddBLOBRecord();
    return h.T().RecordCount() - 1;
  }
  std::vector<char> Read(int field, int32_t r) {
    std::vector<char> value;
    h.T().ReadBLOBValue(value, field, r);
    return value;
  }
  TableHarness h;
};

TEST_F(BlobStorageTest, ThousandBytesTakeTwoBlocks) {
  Make();
  AppendRow(1);
  std::vector<char> value = Bytes(1000);
  // A 1000-byte value needs ceil(1000 / 512) = 2 blocks, so it is stored as one part {first block
  // 0, count 2} and the block file grows to 1024 bytes.
  h.T().WriteBLOBValue(&value, 1, 0);
  const TBlobHeader& header = h.T().Blobs().Header(0, 0);
  EXPECT_EQ(header.storedSize, 1000);
  EXPECT_EQ(header.originalSize, 1000);
  EXPECT_EQ(header.parts, (std::vector<TBlobPart>{{0, 2}}));
  EXPECT_EQ(header.crcText.size(), 8u);
  EXPECT_EQ(Read(1, 0), value);
  EXPECT_EQ(h.Bytes(".bdf").size(), 1024u);

  // Closing writes the ".bif" image, so it is read only after Close.
  h.Close();
  std::vector<char> image = BifImage(h.Bytes(".bif"));
  // The image holds 24 header bytes, two 32-byte field entries (M at 24, G at 56) and 8 bytes for
  // the single row's part, which is read back at offsets 88 and 92 as {0, 2}.
  ASSERT_EQ(image.size(), 24u + 2 * 32 + 8);
  EXPECT_EQ(GetInt32(&image[0]), 512);
  EXPECT_EQ(GetInt32(&image[4]), 0);  // no free parts
  EXPECT_EQ(GetInt32(&image[8]), 2);  // two BLOB fields
  EXPECT_EQ(GetInt32(&image[12]), 1);
  EXPECT_DOUBLE_EQ(table_bytes::GetDouble(&image[16]), 4.5);
  const char* memo = &image[24];
  EXPECT_EQ(GetInt32(memo), 1);
  // The offset of the row data: 24 + 64 = 88, just past both field entries.
  EXPECT_EQ(GetInt32(memo + 4), 24 + 64);
  EXPECT_EQ(GetInt32(memo + 8), 1000);
  EXPECT_EQ(GetInt32(memo + 12), 1000);
  // The length of the 8-character CRC text.
  EXPECT_EQ(memo[16], 8);
  EXPECT_EQ(GetInt32(&image[88]), 0);
  EXPECT_EQ(GetInt32(&image[92]), 2);
  ASSERT_EQ(h.Open(), 0);
  EXPECT_EQ(Read(1, 0), value);
}

TEST_F(BlobStorageTest, EmptyValueHasNoParts) {
  Make();
  AppendRow(1);
  std::vector<char> value = Bytes(10);
  h.T().WriteBLOBValue(&value, 1, 0);
  std::vector<char> empty;
  // Writing an empty vector clears the header and puts the value's single block on the free list;
  // a null stream pointer is rejected with an error.
  h.T().WriteBLOBValue(&empty, 1, 0);
  EXPECT_TRUE(h.T().Blobs().Header(0, 0).Empty());
  EXPECT_TRUE(Read(1, 0).empty());
  EXPECT_EQ(h.T().Blobs().FreeList(), (std::vector<TBlobPart>{{0, 1}}));
  EXPECT_EQ(ErrorOf([&] { h.T().WriteBLOBValue(nullptr, 1, 0); }),
            "Error in TVelaDataManager.qvWriteBLOBValue - stream is not opened.");
}

TEST_F(BlobStorageTest, ReplacementReusesTheFreedBlocksNewestFirst) {
  Make();
  AppendRow(1);
  std::vector<char> two = Bytes(1000);
  h.T().WriteBLOBValue(&two, 1, 0);
  // The flush puts the 1000-byte value into the block file before it is replaced.
  h.T().FlushBuffers();
  std::vector<char> one = Bytes(300, 5);
  h.T().WriteBLOBValue(&one, 1, 0);
  // 300 bytes need one block, so block 0 is kept, block 1 is freed, and the file stays at 1024
  // bytes.
  EXPECT_EQ(h.T().Blobs().Header(0, 0).parts, (std::vector<TBlobPart>{{0, 1}}));
  EXPECT_EQ(h.T().Blobs().FreeList(), (std::vector<TBlobPart>{{1, 1}}));
  EXPECT_EQ(Read(1, 0), one);
  EXPECT_EQ(h.Bytes(".bdf").size(), 1024u);
}

TEST_F(BlobStorageTest, DeletedRecordsBlocksAreTakenByTheNextValue) {
  Make();
  AppendRow(1);
  AppendRow(2);
  std::vector<char> a = Bytes(600), b = Bytes(100, 9);
  h.T().WriteBLOBValue(&a, 1, 0);
  h.T().WriteBLOBValue(&b, 2, 0);
  h.T().qvDeleteBLOBRecord(0);
  h.T().qvDeleteRecord(0, 0);
  // Row 0 held the 600-byte memo in blocks 0 and 1 and the 100-byte graphic in block 2; deleting
  // the row frees both parts.
  EXPECT_EQ(h.T().Blobs().FreeList(), (std::vector<TBlobPart>{{0, 2}, {2, 1}}));
  std::vector<char> c = Bytes(1500, 3);
  h.T().WriteBLOBValue(&c, 1, 0);
  // 1500 bytes need 3 blocks: the part {2, 1} at the end of the free list is taken first, then {0,
  // 2}, which empties the list.
  EXPECT_EQ(h.T().Blobs().Header(0, 0).parts, (std::vector<TBlobPart>{{2, 1}, {0, 2}}));
  EXPECT_TRUE(h.T().Blobs().FreeList().empty());
  EXPECT_EQ(Read(1, 0), c);
  // Reopening shows that a value split into two parts reads back the same from the files.
  h.Reopen();
  EXPECT_EQ(Read(1, 0), c);
}

// A bulk delete moves each BLOB row with its record.
TEST_F(BlobStorageTest, BulkDeleteKeepsEachValueWithItsRecord) {
  Make();
  for (int32_t n = 0; n < 6; ++n) {
    const int32_t r = AppendRow(n);
    std::vector<char> value = Bytes(100 + n, static_cast<char>(n));
    h.T().WriteBLOBValue(&value, 1, r);
  }
  // The record numbers are given unsorted; afterwards records n = 0, 3 and 5 are left, and each
  // must still find its own value.
  h.T().qvDeleteRecords({4, 1, 2});
  ASSERT_EQ(h.T().RecordCount(), 3);
  h.Reopen();
  for (int32_t r = 0; r < 3; ++r) {
    // Each value is checked against the integer in its record, not against its position, since the
    // deletion moved the rows.
    const int32_t n = Rec(h.T(), h.T().GetRecord(r)).GetInt(0);
    EXPECT_EQ(Read(1, r), Bytes(100 + n, static_cast<char>(n))) << n;
  }
}

TEST_F(BlobStorageTest, GraphicHeaderIsDropped) {
  Make();
  AppendRow(1);
  std::vector<char> bitmap = {'B', 'M', 1, 2, 3, 4, 5};
  std::vector<char> stream = {1, 0, 0, 1, 7, 0, 0, 0};
  stream.insert(stream.end(), bitmap.begin(), bitmap.end());
  // The stream is an 8-byte prefix followed by the bitmap; only the bitmap bytes are kept.
  EXPECT_TRUE(TVelaDataManager::IsStreamGraphic(stream));
  h.T().WriteBLOBValue(&stream, 2, 0);
  EXPECT_EQ(Read(2, 0), bitmap);
}

TEST_F(BlobStorageTest, FastestLevelRoundTripsThroughZlib) {
  Make(clFastest);
  AppendRow(1);
  std::vector<char> value(5000, 'a');
  h.T().WriteBLOBValue(&value, 1, 0);
  // 5000 equal bytes compress to fewer than 200 stored bytes, while the header still records the
  // original size.
  EXPECT_LT(h.T().Blobs().Header(0, 0).storedSize, 200);
  h.Reopen();
  EXPECT_EQ(Read(1, 0), value);
}

// Levels clDefault and clMax (the PPMd coder): values of every size come
// back after the table is closed and opened again.
class PpmdBlobTest : public BlobStorageTest, public ::testing::WithParamInterface<TCompressionLevel> {
 protected:
  // The bytes of a value as stored in its blocks.
  std::vector<char> Stored(int32_t row, int32_t rank) {
    // Flushing first makes the block file hold the current bytes, so damage applied to it
    // afterwards reaches the stored value.
    h.T().FlushBuffers();
    const TBlobHeader& header = h.T().Blobs().Header(row, rank);
    const std::vector<char>& bdf = h.Bytes(".bdf");
    // The value's bytes are taken from the first part, starting at its first block times the block
    // size, for storedSize bytes.
    const auto at = static_cast<size_t>(header.parts.at(0).firstBlock * h.T().Blobs().BlockSize());
    return {bdf.begin() + static_cast<std::ptrdiff_t>(at),
            bdf.begin() + static_cast<std::ptrdiff_t>(at + static_cast<size_t>(header.storedSize))};
  }
};

TEST_P(PpmdBlobTest, ValuesSurviveCloseAndReopen) {
  Make(GetParam());
  for (int32_t n = 1; n <= 3; ++n) AppendRow(n);
  std::string line = "Le 3 f\xE9vrier, on f\xEAte Blaise et Anschaire ; rendez-vous \xE0 9 h 30.\r\n";
  std::vector<char> memo;
  while (memo.size() < 20000) memo.insert(memo.end(), line.begin(), line.end());
  const std::vector<char> one = {'x'};
  const std::vector<char> bitmap = Bytes(3000, 5);
  h.T().WriteBLOBValue(&memo, 1, 0);
  h.T().WriteBLOBValue(&one, 1, 1);
  h.T().WriteBLOBValue(&bitmap, 2, 2);
  EXPECT_LT(h.T().Blobs().Header(0, 0).storedSize, 2000);
  EXPECT_EQ(h.T().Blobs().Header(0, 0).originalSize, static_cast<int32_t>(memo.size()));
  // The expected 32-bit word at offset 4 of every stored value depends on the compression level.
  const uint32_t word = GetParam() == clDefault ? 0x6134 : 0x631F;
  for (const auto& [row, rank] : {std::pair{0, 0}, {1, 0}, {2, 1}}) {
    const std::vector<char> stored = Stored(row, rank);
    EXPECT_EQ(static_cast<uint32_t>(GetInt32(&stored[4])), word);
  }

  h.Reopen();
  EXPECT_EQ(Read(1, 0), memo);
  EXPECT_EQ(Read(1, 1), one);
  EXPECT_EQ(Read(2, 2), bitmap);
  // Field G of row 0 was never written, so it reads back empty.
  EXPECT_TRUE(Read(2, 0).empty());
  EXPECT_TRUE(CheckTableConsistency(h.T()).empty());
}

TEST_P(PpmdBlobTest, DamagedValueRaisesTheDecompressingError) {
  Make(GetParam());
  AppendRow(1);
  std::vector<char> value = Bytes(5000);
  h.T().WriteBLOBValue(&value, 1, 0);
  // Called only for its flush, so that the byte flipped next lands in the stored value.
  Stored(0, 0);
  // Byte 5 lies inside the 4-byte word at offset 4 of a value stored from block 0.
  h.Bytes(".bdf")[5] ^= 0x01;  // the header word
  std::vector<char> read = {'?'};
  EXPECT_EQ(ErrorOf([&] { h.T().ReadBLOBValue(read, 1, 0); }),
            "Error in TVelaDataManager.qvReadBLOBValue - decompressing error, mode=" + std::to_string(GetParam()) + ".");
  // A failed decompression leaves the output empty, even though it held '?' before the read.
  EXPECT_TRUE(read.empty());
}

INSTANTIATE_TEST_SUITE_P(Levels, PpmdBlobTest, ::testing::Values(clDefault, clMax), [](const auto& info) {
  return std::string(info.param == clDefault ? "clDefault" : "clMax");
});

TEST_F(BlobStorageTest, DamagedBlockFailsTheCrcCheck) {
  Make();
  AppendRow(1);
  std::vector<char> value = Bytes(100);
  h.T().WriteBLOBValue(&value, 1, 0);
  h.T().FlushBuffers();
  h.Bytes(".bdf")[10] ^= 0x40;
  std::vector<char> read;
  EXPECT_EQ(ErrorOf([&] { h.T().ReadBLOBValue(read, 1, 0); }), "Error in TVelaDataManager.qvReadBLOBValue - crc error");
  // The CRC error is raised after the 100 bytes were read, so they stay in the output.
  EXPECT_EQ(read.size(), 100u);
  // The consistency check reports the damaged value as exactly one problem.
  EXPECT_EQ(CheckTableConsistency(h.T()).size(), 1u);
}

TEST_F(BlobStorageTest, BlobRowsFollowTheRecordCountOnOpening) {
  Make();
  AppendRow(1);
  AppendRow(2);
  h.T().qvAppendRecord(Rec(h.T()).Int(0, 3).data(), 0);  // the cursor forgot the BLOB row
  h.Close();  // refused to flush: rows and records differ
  ASSERT_EQ(h.Open(), 0);
  // Opening brings the BLOB row count back in line with the record count: 3 records, so 3 rows.
  EXPECT_EQ(h.T().Blobs().RowCount(), h.T().RecordCount());
}

TEST_F(BlobStorageTest, NoRowsLeftEmptiesTheBlockFile) {
  Make();
  AppendRow(1);
  std::vector<char> value = Bytes(700);
  h.T().WriteBLOBValue(&value, 1, 0);
  h.T().qvDeleteBLOBRecord(0);
  h.T().qvDeleteRecord(0, 0);
  h.Close();
  // With no row left, the block file is written empty and the ".bif" image is the 24-byte header
  // alone, which is the length that the file's 4-byte prefix gives.
  EXPECT_TRUE(h.Bytes(".bdf").empty());
  std::vector<char> image = BifImage(h.Bytes(".bif"));
  EXPECT_EQ(image.size(), 24u);
  EXPECT_EQ(GetInt32(&h.Bytes(".bif")[0]), 24);
}

}  // namespace
}  // namespace ombrel::engine::test
