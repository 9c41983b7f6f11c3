/*
 * Reads and writes the fixed-size pages of a container file, each a page header followed by a data
 * area of DataSize bytes, with the container header at offset 0. Create and Open set up the file
 * and header; UnlockWith loads the page key from the password record, which Open clears. Single
 * pages go through ReadPage, WritePage and SalvagePage, runs of user data pages through
 * ReadDataPages and WriteDataPages, which group consecutive page numbers into vectored calls.
 * Checksums cover the stored, enciphered bytes. Soft failures set an error code and return false;
 * bad arguments and corrupt headers raise.
 */
#include "engine/container/page_file_manager.h"

#include <algorithm>

#include "engine/container/engine_error.h"
#include "engine/container/password_record.h"
#include "engine/crypto/checksum.h"
#include "engine/crypto/random_key.h"
#include "engine/crypto/rijndael.h"

namespace ombrel::engine {
namespace {

constexpr int kMaxRun = 256;  // pages per vectored read or write

// How many of the count pages from pageNos[0] on follow each other in the
// file, up to kMaxRun: they move in one system call.
int ContiguousRun(const int32_t* pageNos, int count) {
  // Page numbers 5, 6, 7, 9 give a run of 3; a run is at least 1 and never exceeds kMaxRun.
  int run = 1;
  while (run < count && pageNos[run] == pageNos[0] + run && run < kMaxRun) ++run;
  return run;
}

bool ChecksumMatches(const TPageHeader& header, const uint8_t* data, size_t length) {
  // Kind 0 uses XorChecksum and kind 1 crypto::Crc16Arc, both over the bytes as stored before any
  // deciphering.
  if (header.checksumKind == 0) return header.checksum == XorChecksum(data, length);
  if (header.checksumKind == 1) return header.checksum == crypto::Crc16Arc(data, length);
  return true;  // other kinds are not verified
}

}  // namespace

void TPageFileManager::Create(const std::string& path, int64_t maxPartSize, int extentPageCount, int pageSize,
                              const std::string& answer, const std::string& question, const std::string& password) {
  if (pageSize < kMinPageSize || pageSize > kMaxPageSize)
    throw EngineError("TPageFileManager.Create - page size should be >= " + std::to_string(kMinPageSize) + "bytes .");
  if (extentPageCount < 1)
    throw EngineError("TPageFileManager.Create - extent page count should be >= 1 Page.");
  header_ = TVSFSHeader{};
  header_.pageSize = pageSize;
  header_.extentPageCount = extentPageCount;
  pageKey_.clear();
  // An empty password gives an unenciphered store with no page key; otherwise a fresh random page
  // key is kept and wrapped into the password record with question and answer.
  if (!password.empty()) {
    header_.encrypted = 1;
    pageKey_ = crypto::RandomKey();
    header_.password = BuildPasswordRecord(pageKey_, password, question, answer);
  }
  path_ = path;
  readOnly_ = false;
  exclusive_ = false;
  file_.Create(path, maxPartSize, kModeContainer);
  SaveHeader();
}

void TPageFileManager::Open(const std::string& path, int mode) {
  path_ = path;
  readOnly_ = (mode & 3) == 0;
  exclusive_ = (mode & kShareExclusive) != 0;
  file_.Open(path, mode);
  try {
    // A corrupt header closes the file again before the error goes on.
    ReloadHeader();
  } catch (const EngineError&) {
    file_.Close();
    throw;
  }
  // The page key is cleared on every open, so enciphered pages need UnlockWith before they are
  // read with the store key.
  pageKey_.clear();
}

void TPageFileManager::ReloadHeader() {
  uint8_t raw[kHeaderSize];
  file_.Seek(0, 0);
  TVSFSHeader header;
  // The header is decoded into a local and checked before it replaces header_, so a failed reload
  // keeps the previous one.
  if (file_.Read(raw, kHeaderSize) != kHeaderSize || !TVSFSHeader::Decode(raw, header) || !header.Plausible())
    throw EngineError("TVSingleFileSystem.LoadHeader - Invalid VSFS file, header is corrupted.");
  header_ = header;
}

bool TPageFileManager::UnlockWith(const std::string& password) {
  if (header_.encrypted != 1) return true;
  auto key = UnlockPasswordRecord(header_.password, password);
  // A wrong password returns false and leaves the current page key as it was.
  if (!key) return false;
  pageKey_ = *key;
  return true;
}

bool TPageFileManager::ReadPage(int32_t pageNo, uint8_t* data, int length, const std::string& key,
                                TPageHeader* headerOut, bool raw) {
  // A negative length means the whole data area; a length above it fails as a header read error.
  if (length < 0) length = DataSize();
  if (pageNo < 1 || length > DataSize()) return Fail(kErrHeaderRead);
  if (length > 0 && data == nullptr) throw EngineError("TPageFileManager.ReadPage - pData is nil.");
  scratch_.resize(static_cast<size_t>(kPageHeaderSize + length));
  file_.Seek(Offset(pageNo), 0);
  int64_t got = file_.Read(scratch_.data(), kPageHeaderSize + length);
  if (got < kPageHeaderSize) return Fail(kErrHeaderRead);
  if (got < kPageHeaderSize + length) return Fail(kErrDataRead);
  TPageHeader header = TPageHeader::Decode(scratch_.data());
  if (headerOut != nullptr) *headerOut = header;
  // With length 0 only the header is read and no checksum is checked.
  if (length == 0) {
    lastError_ = kPageOk;
    return true;
  }
  const uint8_t* stored = scratch_.data() + kPageHeaderSize;
  // The checksum covers exactly length bytes, as WritePage computes it over the length written, so
  // a page should be read with the length it was written with.
  if (!ChecksumMatches(header, stored, static_cast<size_t>(length))) return Fail(kErrChecksum);
  // Data is filled before the encryption kind is checked, so an unknown kind fails with data
  // holding the stored bytes.
  std::copy(stored, stored + length, data);
  if (header.encryption > 1) return Fail(kErrDecipher);
  if (header.encryption == 1 && !raw) {
    const std::string& k = key.empty() ? pageKey_ : key;
    if (!crypto::Decrypt(k, data, static_cast<size_t>(length))) return Fail(kErrDecipher);
  }
  lastError_ = kPageOk;
  return true;
}

TPageFileManager::TSalvagedPage TPageFileManager::SalvagePage(int32_t pageNo, uint8_t* data, int length,
                                                              uint8_t type, uint8_t encryption, bool raw,
                                                              TPageHeader* headerOut) {
  // An out-of-range length is clamped to the whole data area, and data is zeroed first so a lost
  // page reads as zeros.
  if (length < 0 || length > DataSize()) length = DataSize();
  std::fill(data, data + length, uint8_t{0});
  if (pageNo < 1) return TSalvagedPage::kLost;
  scratch_.assign(static_cast<size_t>(kPageHeaderSize + length), 0);
  file_.Seek(Offset(pageNo), 0);
  // A page cut by the end of the file keeps the bytes that are left.
  const int64_t got = file_.Read(scratch_.data(), kPageHeaderSize + length);
  if (got < kPageHeaderSize) return TSalvagedPage::kLost;
  const TPageHeader header = TPageHeader::Decode(scratch_.data());
  const uint8_t* stored = scratch_.data() + kPageHeaderSize;
  TSalvagedPage result = TSalvagedPage::kIntact;
  // A short, mismatching or unknown-encryption page is still returned as kStored when its header
  // looks sound: expected type and encryption, a known checksum kind and zero header bytes from
  // offset 11 on; anything else is kLost.
  if (got < kPageHeaderSize + length || !ChecksumMatches(header, stored, static_cast<size_t>(length)) ||
      header.encryption > 1) {
    const bool reservedZero = std::all_of(scratch_.begin() + 11, scratch_.begin() + kPageHeaderSize,
                                          [](uint8_t b) { return b == 0; });
    if (header.type != type || header.encryption != encryption || header.checksumKind > 1 || !reservedZero)
      return TSalvagedPage::kLost;
    result = TSalvagedPage::kStored;
  }
  std::copy(stored, stored + length, data);
  // Deciphering uses the store's page key; a page that fails it is zeroed and reported lost.
  if (header.encryption == 1 && !raw && !crypto::Decrypt(pageKey_, data, static_cast<size_t>(length))) {
    std::fill(data, data + length, uint8_t{0});
    return TSalvagedPage::kLost;
  }
  if (headerOut != nullptr) *headerOut = header;
  return result;
}

bool TPageFileManager::WritePage(int32_t pageNo, TPageHeader header, const uint8_t* data, int length,
                                 const std::string& key, bool raw) {
  // Read-only refusals and bad page numbers or lengths are all reported as header write errors.
  if (readOnly_ || pageNo < 1 || length < 0 || length > DataSize()) return Fail(kErrHeaderWrite);
  if (header.encryption > 1) throw EngineError("TPageFileManager.EncodeBuffer - Unknown encryption type");
  scratch_.resize(static_cast<size_t>(kPageHeaderSize + length));
  uint8_t* stored = scratch_.data() + kPageHeaderSize;
  if (length > 0) {
    std::copy(data, data + length, stored);
    if (header.encryption == 1 && !raw &&
        !crypto::Encrypt(key.empty() ? pageKey_ : key, stored, static_cast<size_t>(length)))
      return Fail(kErrEncipher);
    // Stored pages get kind 0 checksums over the enciphered bytes; with length 0 the caller's
    // checksum fields are written unchanged.
    header.checksumKind = 0;
    header.checksum = XorChecksum(stored, static_cast<size_t>(length));
  }
  header.Encode(scratch_.data());
  file_.Seek(Offset(pageNo), 0);
  // Header and data go out in one write; a short count tells whether the header or only the data
  // was cut.
  int64_t put = file_.Write(scratch_.data(), kPageHeaderSize + length);
  if (put < kPageHeaderSize) return Fail(kErrHeaderWrite);
  if (put < kPageHeaderSize + length) return Fail(kErrDataWrite);
  lastError_ = kPageOk;
  return true;
}

bool TPageFileManager::WriteDataPages(const int32_t* pageNos, int count, const uint8_t* data, const std::string& key,
                                      uint8_t encryption) {
  if (readOnly_) return Fail(kErrHeaderWrite);
  const int dataSize = DataSize();
  const int pageSize = PageSize();
  int i = 0;
  while (i < count) {
    // data holds count data areas back to back, one per entry of pageNos; each run of consecutive
    // numbers goes out as one vectored write.
    const int run = ContiguousRun(pageNos + i, count - i);
    // Only the first number of a run needs checking, as the rest follow it.
    if (pageNos[i] < 1) return Fail(kErrHeaderWrite);
    // Headers go to their own buffer; plain data is written straight from
    // the caller's buffer, enciphered data from a copy.
    headers_.resize(static_cast<size_t>(run) * kPageHeaderSize);
    if (encryption == 1) scratch_.resize(static_cast<size_t>(run) * dataSize);
    spans_.clear();
    for (int k = 0; k < run; ++k) {
      const uint8_t* source = data + static_cast<size_t>(i + k) * dataSize;
      uint8_t* stored = const_cast<uint8_t*>(source);
      if (encryption == 1) {
        stored = scratch_.data() + static_cast<size_t>(k) * dataSize;
        std::copy(source, source + dataSize, stored);
        if (!crypto::Encrypt(key.empty() ? pageKey_ : key, stored, static_cast<size_t>(dataSize)))
          return Fail(kErrEncipher);
      }
      TPageHeader header;
      header.next = 0;
      header.type = kPageUserData;
      header.encryption = encryption;
      header.checksum = XorChecksum(stored, static_cast<size_t>(dataSize));
      uint8_t* headerBytes = headers_.data() + static_cast<size_t>(k) * kPageHeaderSize;
      header.Encode(headerBytes);
      spans_.push_back({headerBytes, size_t(kPageHeaderSize)});
      spans_.push_back({stored, size_t(dataSize)});
    }
    file_.Seek(Offset(pageNos[i]), 0);
    int64_t want = int64_t(run) * pageSize;
    int64_t put = file_.WriteSpans(spans_.data(), static_cast<int>(spans_.size()));
    // A short write is classed by where it stopped within its page: with page size 4096, a count
    // of 4100 stops 4 bytes into the second page. Runs written before a failure stay written.
    if (put != want) return Fail(put % pageSize < kPageHeaderSize ? kErrHeaderWrite : kErrDataWrite);
    i += run;
  }
  lastError_ = kPageOk;
  return true;
}

// Returns count on success; on failure FailAt receives the index in pageNos of the first bad page,
// and the pages before it are already in data, deciphered.
int TPageFileManager::ReadDataPages(const int32_t* pageNos, int count, uint8_t* data, const std::string& key) {
  const int dataSize = DataSize();
  const int pageSize = PageSize();
  int i = 0;
  while (i < count) {
    const int run = ContiguousRun(pageNos + i, count - i);
    if (pageNos[i] < 1) return FailAt(kErrHeaderRead, i);
    // Data areas land straight in the caller's buffer, headers aside.
    headers_.resize(static_cast<size_t>(run) * kPageHeaderSize);
    spans_.clear();
    for (int k = 0; k < run; ++k) {
      spans_.push_back({headers_.data() + static_cast<size_t>(k) * kPageHeaderSize, size_t(kPageHeaderSize)});
      spans_.push_back({data + static_cast<size_t>(i + k) * dataSize, size_t(dataSize)});
    }
    file_.Seek(Offset(pageNos[i]), 0);
    int64_t got = file_.ReadSpans(spans_.data(), static_cast<int>(spans_.size()));
    for (int k = 0; k < run; ++k) {
      int64_t start = int64_t(k) * pageSize;
      if (got < start + kPageHeaderSize) return FailAt(kErrHeaderRead, i + k);
      if (got < start + pageSize) return FailAt(kErrDataRead, i + k);
      TPageHeader header = TPageHeader::Decode(headers_.data() + static_cast<size_t>(k) * kPageHeaderSize);
      uint8_t* out = data + static_cast<size_t>(i + k) * dataSize;
      if (!ChecksumMatches(header, out, static_cast<size_t>(dataSize))) return FailAt(kErrChecksum, i + k);
      if (header.encryption > 1) return FailAt(kErrDecipher, i + k);
      if (header.encryption == 1 && !crypto::Decrypt(key.empty() ? pageKey_ : key, out, static_cast<size_t>(dataSize)))
        return FailAt(kErrDecipher, i + k);
    }
    i += run;
  }
  lastError_ = kPageOk;
  return count;
}

bool TPageFileManager::AddPages(int n) {
  // A read-only store or negative n fails with nothing changed.
  if (readOnly_ || n < 0) return false;
  int64_t pages = int64_t(header_.pageCount) + n;
  if (pages > INT32_MAX) return false;
  // The file is sized to whole pages including page 0: 9 pages plus 8 with page size 4096 give
  // 69632 bytes.
  int64_t size = pages * header_.pageSize;
  // The size is read back to confirm growth before the header count changes and is saved.
  if (!file_.SetSize(size) || file_.Size() != size) return false;
  header_.pageCount = static_cast<int32_t>(pages);
  SaveHeader();
  return true;
}

void TPageFileManager::SaveHeader() {
  if (readOnly_) return;
  auto bytes = header_.Encode();
  file_.Seek(0, 0);
  file_.WriteBuffer(bytes.data(), kHeaderSize);
}

}  // namespace ombrel::engine
