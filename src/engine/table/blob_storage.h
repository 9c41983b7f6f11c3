#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/table/buffer_log_array.h"

namespace ombrel::engine {

// Where one BLOB value lies and what it was.
struct TBlobHeader {
  int32_t storedSize = 0;    // bytes in the blocks, after compression and encipherment
  int32_t originalSize = 0;  // bytes as the cursor gave them
  std::string crcText;       // CRC text of the original bytes
  std::vector<TBlobPart> parts;
  bool Empty() const { return parts.empty(); }
};

// The BLOB headers of a table (one row per record, one header per BLOB field
// in a row), the free list of ".bdf" blocks (oldest first) and the block
// count, with the ".bif" codec. Row r belongs to record r: removing a row
// moves the last row into its place, as records move.
class TBlobStorage {
 public:
  void Reset(int32_t blockSize, int32_t blobFieldCount, int64_t blockCount = 0);

  int32_t BlockSize() const { return blockSize_; }
  int32_t FieldCount() const { return fieldCount_; }
  int32_t RowCount() const { return rowCount_; }
  int64_t BlockCount() const { return blockCount_; }
  const std::vector<TBlobPart>& FreeList() const { return free_; }

  TBlobHeader& Header(int32_t row, int32_t rank) { return headers_[Slot(row, rank)]; }
  const TBlobHeader& Header(int32_t row, int32_t rank) const { return headers_[Slot(row, rank)]; }

  void AddRow();
  // Frees every value of the row, then moves the last row into its place.
  void DeleteRow(int32_t row);
  // Puts the value's parts on the free list and clears its header.
  void DeleteValue(int32_t row, int32_t rank);
  // Takes k blocks: free parts from the newest backwards (whole, or the front
  // of a larger one, which ends the walk), then new blocks at the end.
  std::vector<TBlobPart> Allocate(int64_t k);
  // No row is left: the blocks are given back to the file.
  void DropAllBlocks() {
    free_.clear();
    blockCount_ = 0;
  }

  // The ".bif" file: int32 length of the image, then the image as one zlib
  // stream of level 1.
  std::vector<char> EncodeFile() const;
  // Reads a ".bif" file. Raises EngineError with the engine's texts when it
  // does not decompress, is of an unsupported version, or does not fit the
  // table (field count, block numbers beyond bdfSize).
  void DecodeFile(const std::vector<char>& file, double tableVersion, const std::string& tableName,
                  int32_t blobFieldCount, int64_t bdfSize);

 private:
  size_t Slot(int32_t row, int32_t rank) const {
    return static_cast<size_t>(row) * static_cast<size_t>(fieldCount_) + static_cast<size_t>(rank);
  }
  std::vector<char> EncodeImage() const;

  int32_t blockSize_ = 512;
  int32_t fieldCount_ = 0;
  int32_t rowCount_ = 0;
  int64_t blockCount_ = 0;
  std::vector<TBlobHeader> headers_;  // rowCount_ x fieldCount_
  std::vector<TBlobPart> free_;       // oldest first
};

// zlib helpers shared with the BLOB values of level clFastest.
std::vector<char> ZlibCompress(const char* data, size_t size, int level);
// Returns false when the stream does not decompress to exactly expectedSize bytes.
bool ZlibDecompress(const char* data, size_t size, size_t expectedSize, std::vector<char>& out);

}  // namespace ombrel::engine
