// BLOB values of a table: rows, values, the ".bif" file and compression.
#include <algorithm>

#include "engine/compress/ppmd_codec.h"
#include "engine/container/abstract_file.h"
#include "engine/container/engine_error.h"
#include "engine/table/vela_data_manager.h"
#include "platform/system.h"

namespace ombrel::engine {

using platform::System;

namespace {

// PPMd settings follow the compression level: clMax gets kPpmdMaxParams and any other level gets
// kPpmdDefaultParams. Compress and Decompress call this only for clDefault and clMax.
const TPpmdParams& PpmdParamsOf(int level) { return level == clMax ? kPpmdMaxParams : kPpmdDefaultParams; }

// The position is set to 0 before reading, so an earlier read or write on the same file cannot
// shift the bytes returned. The buffer is sized from GetSize beforehand.
std::vector<char> ReadWhole(TAbstractFile& file) {
  std::vector<char> bytes(static_cast<size_t>(file.GetSize()));
  file.SetPosition(0);
  file.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  return bytes;
}

}  // namespace

// blobRanks_ holds, for each table field number, that field's column among the BLOB fields, or a
// negative value for a non-BLOB field. Out-of-range numbers and non-BLOB fields throw here, so
// every caller can pass the rank straight to blobs_ without checking it again.
int TVelaDataManager::BlobRank(int fieldNo) const {
  if (fieldNo < 0 || static_cast<size_t>(fieldNo) >= blobRanks_.size() || blobRanks_[static_cast<size_t>(fieldNo)] < 0)
    throw EngineError("Error in TVelaDataManager - field " + std::to_string(fieldNo) + " is not a BLOB field.");
  return blobRanks_[static_cast<size_t>(fieldNo)];
}

int32_t TVelaDataManager::BlobFieldCount() const {
  // Counts the non-negative ranks. For example, ranks {-1, 0, -1, 1} give 2 BLOB fields.
  return static_cast<int32_t>(std::count_if(blobRanks_.begin(), blobRanks_.end(), [](int r) { return r >= 0; }));
}

// The test needs at least 10 bytes: bytes 1,0,0,1 at the start and 'B','M' at offsets 8 and 9.
// WriteBLOBValue then strips the first 8 bytes, so the stored value begins at the 'B'.
bool TVelaDataManager::IsStreamGraphic(const std::vector<char>& stream) {
  return stream.size() >= 10 && stream[0] == 1 && stream[1] == 0 && stream[2] == 0 && stream[3] == 1 &&
         stream[8] == 'B' && stream[9] == 'M';
}

void TVelaDataManager::LoadBlobHeaders() {
  // With no BLOB fields, the block table is reset to empty with the current block size and no file
  // is read.
  if (!hasBlobs_) {
    blobs_.Reset(blobBlockSize_, 0);
    return;
  }
  // The whole ".bif" image is decoded, using the table version, the BLOB field count and the
  // ".bdf" size. The block size stored there then replaces blobBlockSize_, and the dirty flag is
  // cleared because memory now matches the file.
  blobs_.DecodeFile(ReadWhole(*bif_), header_.version, tableName_, BlobFieldCount(), bdf_->GetSize());
  blobBlockSize_ = blobs_.BlockSize();
  blobsDirty_ = false;
}

void TVelaDataManager::SaveBlobHeaders(bool force) {
  // force skips the read-only, no-BLOB and not-dirty checks, but a missing ".bif" file still ends
  // the call.
  if (!force && (readOnly_ || !hasBlobs_ || !blobsDirty_)) return;
  if (bif_ == nullptr) return;
  // When no rows remain, every block is dropped and the ".bdf" data file is cut to zero length
  // before the headers are encoded.
  if (blobs_.RowCount() == 0) {
    blobs_.DropAllBlocks();
    if (bdf_ != nullptr) bdf_->SetSize(0);
  }
  std::vector<char> file = blobs_.EncodeFile();
  // The size is set before writing, so a shorter image leaves no stale tail from the previous
  // file.
  bif_->SetSize(static_cast<int64_t>(file.size()));
  bif_->SetPosition(0);
  bif_->WriteBuffer(file.data(), static_cast<int64_t>(file.size()));
  blobsDirty_ = false;
}

// Appends one empty row to the BLOB table and marks it dirty. Tables without BLOB fields ignore
// the call.
void TVelaDataManager::qvAddBLOBRecord() {
  std::lock_guard lock(mutex_);
  if (!hasBlobs_) return;
  blobs_.AddRow();
  blobsDirty_ = true;
}

void TVelaDataManager::qvDeleteBLOBRecord(int32_t r) {
  std::lock_guard lock(mutex_);
  if (!hasBlobs_) return;
  if (r < 0 || r >= blobs_.RowCount())
    throw EngineError("TVelaDataManager.qvDeleteBLOBRecord - invalid record number " + std::to_string(r));
  blobs_.DeleteRow(r);
  blobsDirty_ = true;
}

// The field is checked first, through BlobRank, then the row. Only the header of that one value is
// cleared, and the change reaches the ".bif" file on the next SaveBlobHeaders.
void TVelaDataManager::DeleteBLOBValue(int fieldNo, int32_t r) {
  std::lock_guard lock(mutex_);
  int rank = BlobRank(fieldNo);
  if (r < 0 || r >= blobs_.RowCount())
    throw EngineError("TVelaDataManager.DeleteBLOBValue - invalid record number " + std::to_string(r));
  blobs_.DeleteValue(r, rank);
  blobsDirty_ = true;
}

std::vector<char> TVelaDataManager::Compress(const std::vector<char>& data) {
  // The mode comes from header_.compression: clNone returns a copy, clFastest uses zlib at level
  // 1, and clDefault and clMax use PPMd. A codec exception and an unknown level both fall through
  // to the one error thrown below, which reports the mode and the input size.
  const int level = header_.compression;
  try {
    switch (level) {
      case clNone: return data;
      case clFastest: return ZlibCompress(data.data(), data.size(), 1);
      case clDefault:
      case clMax: return PpmdCompress(data.data(), data.size(), PpmdParamsOf(level));
      default: break;
    }
  } catch (const std::exception&) {
  }
  throw EngineError("Error in TVelaDataManager.qvWriteBLOBValue - qvCompress compressing error! mode = " +
                    std::to_string(level) + ", tSize = " + std::to_string(data.size()) + ", hSize = 0");
}

std::vector<char> TVelaDataManager::Decompress(const std::vector<char>& data, int32_t originalSize) {
  const int level = header_.compression;
  const auto expected = static_cast<size_t>(originalSize);
  std::vector<char> out;
  bool ok = false;
  // A negative originalSize selects the default branch, so ok stays false and the call throws.
  switch (originalSize < 0 ? -1 : level) {
    case clNone:
      // For clNone the stored bytes must have exactly the original length.
      ok = data.size() == expected;
      out = data;
      break;
    case clFastest:
      // The expected size is capped before inflating: 100 stored bytes allow at most 100*1040+1024
      // = 105024 bytes. A larger recorded size is rejected without calling zlib.
      ok = expected <= data.size() * 1040 + 1024 && ZlibDecompress(data.data(), data.size(), expected, out);
      break;
    case clDefault:
    case clMax: ok = PpmdDecompress(data.data(), data.size(), expected, PpmdParamsOf(level), out); break;
    default: break;
  }
  if (!ok) {
    throw EngineError("Error in TVelaDataManager.qvReadBLOBValue - decompressing error, mode=" + std::to_string(level) +
                      ".");
  }
  return out;
}

// The value is copied, and a graphic prefix is stripped. A CRC text is then taken, the data
// compressed and, on encrypted tables, enciphered, then padded to whole blocks. The row's old
// blocks are freed, new ones are allocated, and the bytes are queued in log_ for the ".bdf" file.
// Tables without BLOB fields or without rows return silently.
void TVelaDataManager::WriteBLOBValue(const std::vector<char>* stream, int fieldNo, int32_t r) {
  std::lock_guard lock(mutex_);
  if (!hasBlobs_ || blobs_.RowCount() == 0) return;
  if (stream == nullptr) throw EngineError("Error in TVelaDataManager.qvWriteBLOBValue - stream is not opened.");
  if (readOnly_) throw EngineError("TVelaDataManager.qvWriteBLOBValue - table is read-only.");
  int rank = BlobRank(fieldNo);
  if (r < 0 || r >= blobs_.RowCount())
    throw EngineError("TVelaDataManager.qvWriteBLOBValue - invalid record number " + std::to_string(r));
  // An empty stream clears the value instead of storing zero bytes.
  if (stream->empty()) {
    DeleteBLOBValue(fieldNo, r);
    return;
  }
  std::vector<char> data = *stream;
  if (IsStreamGraphic(data)) data.erase(data.begin(), data.begin() + 8);
  // The CRC is taken after stripping and before compression. That lets ReadBLOBValue check its
  // decompressed output against it, and the same text seeds the cipher IV, so the reader needs
  // nothing beyond the header.
  std::string crc;
  try {
    crc = CrcText(data.data(), data.size());
  } catch (const std::exception&) {
    throw EngineError("Error in TVelaDataManager.qvWriteBLOBValue - crc calc error");
  }
  std::vector<char> stored = Compress(data);
  if (header_.encrypted) {
    if (password_.empty()) throw EngineError("Error in TVelaDataManager.qvWriteBLOBValue - no password specified.");
    try {
      if (!cipher_) cipher_ = MakeTableCipher(password_);
      cipher_->Encipher(stored.data(), stored.size(), BlobIv(crc));
    } catch (const std::exception&) {
      throw EngineError("Error in TVelaDataManager.qvWriteBLOBValue - decoding error.");
    }
  }
  int64_t blockSize = blobs_.BlockSize();
  auto storedSize = static_cast<int64_t>(stored.size());
  // Rounds up to whole blocks. With blocks of 512 and 1300 stored bytes, k = 3 and the buffer is
  // zero-padded to 1536. storedSize keeps 1300, so the read can trim the padding.
  int64_t k = (storedSize + blockSize - 1) / blockSize;
  stored.resize(static_cast<size_t>(k * blockSize), 0);
  // The old blocks are released before Allocate, so the new value may reuse them.
  blobs_.DeleteValue(r, rank);
  TBlobHeader& header = blobs_.Header(r, rank);
  header.storedSize = static_cast<int32_t>(storedSize);
  header.originalSize = static_cast<int32_t>(data.size());
  header.crcText = crc;
  header.parts = blobs_.Allocate(k);
  // Nothing is written to ".bdf" here: log_ keeps the padded bytes with their block parts and a
  // tick count. AutoFlushCheck decides whether to flush now.
  log_->AddBlob(System::TickCount(), std::move(stored), header.parts);
  blobsDirty_ = true;
  AutoFlushCheck();
}

void TVelaDataManager::ReadBLOBValue(std::vector<char>& stream, int fieldNo, int32_t r) {
  std::lock_guard lock(mutex_);
  // The stream is cleared first, so an empty value returns an empty stream, as does a throw from
  // the row checks or from the steps up to Decompress.
  stream.clear();
  int rank = BlobRank(fieldNo);
  if (r < 0 || r >= blobs_.RowCount())
    throw EngineError("TVelaDataManager.qvReadBLOBValue - invalid record number " + std::to_string(r));
  const TBlobHeader& header = blobs_.Header(r, rank);
  if (header.Empty()) return;
  // Pending log writes go out first; otherwise blocks allocated by a recent WriteBLOBValue would
  // be read as whatever ".bdf" held before. On a read-only table the log is not flushed.
  if (!log_->Empty() && !readOnly_) WriteLogAndHeaders();
  int64_t blockSize = blobs_.BlockSize();
  std::vector<char> stored;
  // The parts are read in header order and concatenated, each as whole blocks taken from its first
  // block onward.
  for (const TBlobPart& part : header.parts) {
    size_t at = stored.size();
    stored.resize(at + static_cast<size_t>(part.blockCount * blockSize));
    bdf_->SetPosition(part.firstBlock * blockSize);
    bdf_->ReadBuffer(stored.data() + at, part.blockCount * blockSize);
  }
  // A storedSize beyond the gathered blocks means the header and its parts disagree. It is
  // reported as a decompressing error.
  if (static_cast<size_t>(header.storedSize) > stored.size())
    throw EngineError("Error in TVelaDataManager.qvReadBLOBValue - decompressing error, mode=" +
                      std::to_string(header_.compression) + ".");
  stored.resize(static_cast<size_t>(header.storedSize));
  if (header_.encrypted) {
    if (password_.empty()) throw EngineError("Error in TVelaDataManager.qvReadBLOBValue - no password specified.");
    try {
      if (!cipher_) cipher_ = MakeTableCipher(password_);
      cipher_->Decipher(stored.data(), stored.size(), BlobIv(header.crcText));
    } catch (const std::exception&) {
      throw EngineError("Error in TVelaDataManager.qvReadBLOBValue - decoding error.");
    }
  }
  // Decompress checks the recorded original size, and the CRC text then confirms the restored
  // bytes.
  stream = Decompress(stored, header.originalSize);
  if (CrcText(stream.data(), stream.size()) != header.crcText)
    throw EngineError("Error in TVelaDataManager.qvReadBLOBValue - crc error");
}

}  // namespace ombrel::engine
