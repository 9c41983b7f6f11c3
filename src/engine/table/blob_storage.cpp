// ".bif" file of a table: BLOB headers and free list.
//
// File: int32 length L of the image, then the image as one zlib stream
// (level 1). Below table version 1.25 the file is the image itself.
//
// Image:
//   OFFSET    SIZE      CONTENT
//   0         4         int32 BLOB block size
//   4         4         int32 number F of free parts
//   8         4         int32 number B of BLOB fields
//   12        4         int32 number R of rows (the record count)
//   16        8         double format version 4.5
//   24        R*B*32    headers, row by row, BLOB fields in order:
//                         0  int32 part count
//                         4  int32 offset of the part list in the image
//                         8  int32 stored size
//                         12 int32 original size
//                         16 16-byte CRC text, length-prefixed
//   then                part lists in header order, 8 bytes per part:
//                         int32 first block, int32 block count
//   L - 8F    8F        free parts, oldest first
//
// ".bdf": blocks of the block size; block b at b x block size.
#include "engine/table/blob_storage.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

#include "engine/container/engine_error.h"
#include "engine/table/byte_io.h"
#include "engine/table/table_format.h"

namespace ombrel::engine {

using namespace table_bytes;

namespace {

// Bytes before the first header: block size, free count, field count, row count and the version
// double.
constexpr size_t kImageHeader = 24;
constexpr size_t kHeaderSize = 32;
// Ceiling on the image length a ".bif" file may claim, checked before the decompression buffer is
// allocated.
constexpr size_t kMaxImage = size_t{1} << 30;

// Every check in DecodeFile ends here with the same message, whatever check failed.
[[noreturn]] void Corrupted(const std::string& tableName) {
  throw EngineError("Table is corrupted - blob headers cannot be decompressed. TableName = " + tableName);
}

}  // namespace

// compressBound gives the worst-case output size; compress2 overwrites bound with the real length,
// and the vector is cut to it.
std::vector<char> ZlibCompress(const char* data, size_t size, int level) {
  uLongf bound = compressBound(static_cast<uLong>(size));
  std::vector<char> out(bound);
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &bound, reinterpret_cast<const Bytef*>(data),
                static_cast<uLong>(size), level) != Z_OK)
    throw EngineError("zlib compression failed");
  out.resize(bound);
  return out;
}

// With expectedSize 0, out has no storage, so a one-byte scratch target is used instead: a stream
// that yields any byte fills it and reports length 1, which the final test rejects.
bool ZlibDecompress(const char* data, size_t size, size_t expectedSize, std::vector<char>& out) {
  out.assign(expectedSize, 0);
  uLongf length = static_cast<uLongf>(expectedSize);
  std::vector<char> one(1);
  Bytef* target = expectedSize == 0 ? reinterpret_cast<Bytef*>(one.data()) : reinterpret_cast<Bytef*>(out.data());
  if (expectedSize == 0) length = 1;
  int rc = uncompress(target, &length, reinterpret_cast<const Bytef*>(data), static_cast<uLong>(size));
  // A stream shorter than expected returns Z_OK with a smaller length, and a longer one returns
  // Z_BUF_ERROR; both give false.
  return rc == Z_OK && length == (expectedSize == 0 ? 0 : expectedSize);
}

// Leaves no rows, so the caller adds one row per record with AddRow, or DecodeFile sizes the
// headers directly.
void TBlobStorage::Reset(int32_t blockSize, int32_t blobFieldCount, int64_t blockCount) {
  blockSize_ = blockSize;
  fieldCount_ = blobFieldCount;
  rowCount_ = 0;
  blockCount_ = blockCount;
  headers_.clear();
  free_.clear();
}

void TBlobStorage::AddRow() {
  headers_.resize(headers_.size() + static_cast<size_t>(fieldCount_));
  ++rowCount_;
}

// Values are freed before the move, so their blocks reach the free list. Example: rows 0..4,
// delete row 1: row 4's headers go to row 1 and the vector shrinks to four rows. Deleting the last
// row only truncates.
void TBlobStorage::DeleteRow(int32_t row) {
  for (int32_t f = 0; f < fieldCount_; ++f) DeleteValue(row, f);
  int32_t last = rowCount_ - 1;
  if (row < last)
    for (int32_t f = 0; f < fieldCount_; ++f) headers_[Slot(row, f)] = std::move(headers_[Slot(last, f)]);
  headers_.resize(static_cast<size_t>(last) * static_cast<size_t>(fieldCount_));
  rowCount_ = last;
}

void TBlobStorage::DeleteValue(int32_t row, int32_t rank) {
  TBlobHeader& header = headers_[Slot(row, rank)];
  // Freed parts go to the end (newest), where Allocate looks first.
  free_.insert(free_.end(), header.parts.begin(), header.parts.end());
  header = TBlobHeader{};
}

// Example: free [{10,3},{40,5}], k 6: {40,5} is taken whole (k 1), then {10,1} is split off and
// {11,2} stays free; the result is [{40,5},{10,1}]. Erasing at i while walking backwards leaves
// the lower indexes valid. With k 0 or less the result is empty.
std::vector<TBlobPart> TBlobStorage::Allocate(int64_t k) {
  std::vector<TBlobPart> parts;
  for (size_t i = free_.size(); i-- > 0 && k > 0;) {
    TBlobPart& part = free_[i];
    if (part.blockCount <= k) {
      parts.push_back(part);
      k -= part.blockCount;
      free_.erase(free_.begin() + static_cast<long>(i));
    } else {
      parts.push_back(TBlobPart{part.firstBlock, static_cast<int32_t>(k)});
      part.firstBlock += static_cast<int32_t>(k);
      part.blockCount -= static_cast<int32_t>(k);
      k = 0;
      break;
    }
  }
  // Blocks the free list could not cover extend the ".bdf" file: free list empty, blockCount_ 100,
  // k 4 gives {100,4} and blockCount_ 104.
  if (k > 0) {
    parts.push_back(TBlobPart{static_cast<int32_t>(blockCount_), static_cast<int32_t>(k)});
    blockCount_ += k;
  }
  return parts;
}

// Part lists follow the header area directly, so a list's offset is the header-area end plus the
// list bytes already gathered.
std::vector<char> TBlobStorage::EncodeImage() const {
  std::vector<char> image(kImageHeader + headers_.size() * kHeaderSize, 0);
  PutInt32(image.data(), blockSize_);
  PutInt32(image.data() + 8, fieldCount_);
  PutInt32(image.data() + 12, rowCount_);
  PutDouble(image.data() + 16, kCurrentVersion);
  std::vector<char> lists;
  for (size_t i = 0; i < headers_.size(); ++i) {
    const TBlobHeader& h = headers_[i];
    char* p = image.data() + kImageHeader + i * kHeaderSize;
    // Such a header stays all zero; a zero part count makes DecodeFile read it back as empty.
    if (h.storedSize <= 0 || h.parts.empty()) continue;  // cleared
    PutInt32(p, static_cast<int32_t>(h.parts.size()));
    PutInt32(p + 4, static_cast<int32_t>(image.size() + lists.size()));
    PutInt32(p + 8, h.storedSize);
    PutInt32(p + 12, h.originalSize);
    PutShortString(p + 16, 16, h.crcText);
    for (const TBlobPart& part : h.parts) {
      AppendInt32(lists, part.firstBlock);
      AppendInt32(lists, part.blockCount);
    }
  }
  AppendBytes(image, lists.data(), lists.size());
  // The free count at offset 4 is written last; with no rows the free list is left out of the
  // file.
  PutInt32(image.data() + 4, rowCount_ == 0 ? 0 : static_cast<int32_t>(free_.size()));
  if (rowCount_ > 0)
    for (const TBlobPart& part : free_) {
      AppendInt32(image, part.firstBlock);
      AppendInt32(image, part.blockCount);
    }
  return image;
}

std::vector<char> TBlobStorage::EncodeFile() const {
  std::vector<char> image = EncodeImage();
  std::vector<char> packed = ZlibCompress(image.data(), image.size(), 1);
  std::vector<char> file(4 + packed.size());
  // The prefix is the uncompressed image length, which DecodeFile passes as the exact size to
  // expect.
  PutInt32(file.data(), static_cast<int32_t>(image.size()));
  std::copy(packed.begin(), packed.end(), file.begin() + 4);
  return file;
}

void TBlobStorage::DecodeFile(const std::vector<char>& file, double tableVersion, const std::string& tableName,
                              int32_t blobFieldCount, int64_t bdfSize) {
  std::vector<char> image;
  // Three cases: below 1.25 the file is the raw image, 1.25 up to 2.2 is refused, later versions
  // are compressed.
  if (tableVersion < 1.25) {
    image = file;
  } else if (tableVersion < 2.2) {
    throw EngineError("Unsupported table format. Please contact the support of the database engine's maker.");
  } else {
    if (file.size() < 4) Corrupted(tableName);
    int32_t length = GetInt32(file.data());
    // zlib cannot expand a stream more than about 1032 times.
    if (length < static_cast<int32_t>(kImageHeader) || static_cast<size_t>(length) > kMaxImage ||
        static_cast<size_t>(length) > (file.size() - 4) * 1040 + 1024)
      Corrupted(tableName);
    if (!ZlibDecompress(file.data() + 4, file.size() - 4, static_cast<size_t>(length), image)) Corrupted(tableName);
  }
  // Needed for the raw path, which has not been checked yet.
  if (image.size() < kImageHeader) Corrupted(tableName);
  const char* p = image.data();
  int32_t blockSize = GetInt32(p);
  int32_t f = GetInt32(p + 4);
  int32_t b = GetInt32(p + 8);
  int32_t r = GetInt32(p + 12);
  size_t size = image.size();
  // The header-area test divides instead of multiplying r * b * 32, which could overflow.
  if (blockSize <= 0 || f < 0 || b != blobFieldCount || r < 0 ||
      (size - kImageHeader) / kHeaderSize < static_cast<size_t>(r) * static_cast<size_t>(b) ||
      static_cast<size_t>(f) > (size - kImageHeader) / 8)
    Corrupted(tableName);
  // A partial trailing block does not count: 1300 bytes with 512-byte blocks gives 2.
  int64_t blockCount = bdfSize / blockSize;
  Reset(blockSize, b, blockCount);
  // The free list fills the last 8f bytes and must not overlap the headers.
  size_t freeStart = size - static_cast<size_t>(f) * 8;
  size_t headerEnd = kImageHeader + static_cast<size_t>(r) * static_cast<size_t>(b) * kHeaderSize;
  if (freeStart < headerEnd) Corrupted(tableName);
  auto readPart = [&](const char* q) {
    TBlobPart part{GetInt32(q), GetInt32(q + 4)};
    // Subtracting instead of adding avoids overflow. With 10 blocks, {8,2} passes and {8,3} is
    // rejected.
    if (part.firstBlock < 0 || part.blockCount <= 0 || part.firstBlock > blockCount - part.blockCount)
      Corrupted(tableName);
    return part;
  };
  headers_.resize(static_cast<size_t>(r) * static_cast<size_t>(b));
  for (size_t i = 0; i < headers_.size(); ++i) {
    const char* q = p + kImageHeader + i * kHeaderSize;
    TBlobHeader& h = headers_[i];
    int32_t parts = GetInt32(q);
    int32_t offset = GetInt32(q + 4);
    h.storedSize = GetInt32(q + 8);
    h.originalSize = GetInt32(q + 12);
    // A CRC text length byte above 15 does not fit the 16-byte slot.
    if (parts < 0 || h.originalSize < 0 || !GetShortString(q + 16, 16, h.crcText)) Corrupted(tableName);
    // No parts means an empty header, whatever sizes were stored.
    if (parts == 0) {
      h = TBlobHeader{};
      continue;
    }
    // The part list must lie between the header-area end and the free list.
    if (offset < static_cast<int32_t>(headerEnd) || static_cast<size_t>(offset) > freeStart ||
        static_cast<size_t>(parts) > (freeStart - static_cast<size_t>(offset)) / 8)
      Corrupted(tableName);
    int64_t blocks = 0;
    for (int32_t k = 0; k < parts; ++k) {
      h.parts.push_back(readPart(p + offset + 8 * k));
      blocks += h.parts.back().blockCount;
    }
    // Example: two 512-byte blocks hold at most 1024 bytes, so storedSize 1025 is rejected.
    if (h.storedSize <= 0 || h.storedSize > blocks * blockSize) Corrupted(tableName);
  }
  for (int32_t k = 0; k < f; ++k) free_.push_back(readPart(p + freeStart + 8 * static_cast<size_t>(k)));
  // Set only at the end, since Reset zeroed it and headers_ was sized directly rather than through
  // AddRow.
  rowCount_ = r;
}

}  // namespace ombrel::engine
