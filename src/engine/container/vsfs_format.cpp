/*
 * Encodes and decodes the fixed layouts described in the header: the container header with its xor
 * checksum, page headers, directory entries and part headers. It also computes the page xor
 * checksum and the current time as a FILETIME. Every encoder starts from zeroed bytes, so reserved
 * areas are written as zero. Decoding the container header rejects a wrong signature or checksum,
 * and Plausible then bounds its geometry.
 */
#include "engine/container/vsfs_format.h"

#include <bit>
#include <ctime>

namespace ombrel::engine {
namespace {

constexpr uint8_t kVersion[4] = {0x66, 0x66, 0x26, 0x40};  // float 2.6
// FILETIME counts 100-nanosecond intervals, and this is its count at the Unix epoch.
constexpr uint64_t kUnixEpochAsFileTime = 116444736000000000ULL;

}  // namespace

uint32_t HeaderChecksum(const uint8_t* bytes) {
  uint32_t sum = 0;
  for (int offset = 12; offset < kHeaderSize; offset += 4) sum ^= GetU32(bytes + offset);
  return sum;
}

std::array<uint8_t, kHeaderSize> TVSFSHeader::Encode() const {
  std::array<uint8_t, kHeaderSize> b{};
  std::memcpy(b.data(), kHeaderSignature, 8);
  std::memcpy(b.data() + 12, kVersion, 4);
  PutI32(&b[16], pageSize);
  PutI32(&b[20], extentPageCount);
  PutI32(&b[24], reservedPageCount);
  PutI32(&b[28], gamPageCount);
  PutI32(&b[32], pfsPageCount);
  PutI32(&b[36], dirPageCount);
  PutI32(&b[40], firstDirPage);
  PutI32(&b[44], dirItemCount);
  PutI32(&b[48], pageCount);
  std::memcpy(&b[52], password.data(), kPasswordRecordSize);
  b[224] = encrypted;
  // The checksum is taken last, over the finished bytes 12..255. Bytes 8..11 lie outside that
  // range, so storing the checksum does not change it.
  PutU32(&b[8], HeaderChecksum(b.data()));
  return b;
}

bool TVSFSHeader::Decode(const uint8_t* b, TVSFSHeader& h) {
  // Geometry is not checked here; a header that decodes still has to pass Plausible.
  if (std::memcmp(b, kHeaderSignature, 8) != 0 || GetU32(b + 8) != HeaderChecksum(b)) return false;
  h.pageSize = GetI32(b + 16);
  h.extentPageCount = GetI32(b + 20);
  h.reservedPageCount = GetI32(b + 24);
  h.gamPageCount = GetI32(b + 28);
  h.pfsPageCount = GetI32(b + 32);
  h.dirPageCount = GetI32(b + 36);
  h.firstDirPage = GetI32(b + 40);
  h.dirItemCount = GetI32(b + 44);
  h.pageCount = GetI32(b + 48);
  std::memcpy(h.password.data(), b + 52, kPasswordRecordSize);
  h.encrypted = b[224];
  return true;
}

bool TVSFSHeader::Plausible() const {
  if (pageSize < kMinPageSize || pageSize > kMaxPageSize) return false;
  // extentPageCount may be at most 8 times the page's data bytes: (544 - 32) * 8 = 4096 for the
  // smallest page.
  if (extentPageCount < 1 || extentPageCount > (pageSize - kPageHeaderSize) * 8) return false;
  if (reservedPageCount != 1 || pageCount < 1) return false;
  if (gamPageCount < 0 || pfsPageCount < 0 || dirPageCount < 0 || dirItemCount < 0) return false;
  if (dirPageCount > pageCount) return false;
  if (dirPageCount > 0 && (firstDirPage < 1 || firstDirPage >= pageCount)) return false;
  // Directory entries per page: a 544-byte page holds exactly one, so dirItemCount may not exceed
  // dirPageCount.
  int64_t perPage = (pageSize - kPageHeaderSize) / kFileRecSize;
  if (int64_t(dirItemCount) > int64_t(dirPageCount) * perPage) return false;
  return encrypted <= 1;
}

void TPageHeader::Encode(uint8_t* b) const {
  std::memset(b, 0, kPageHeaderSize);
  PutI32(b, next);
  PutU32(b + 4, checksum);
  b[8] = type;
  b[9] = encryption;
  b[10] = checksumKind;
}

TPageHeader TPageHeader::Decode(const uint8_t* b) {
  TPageHeader h;
  h.next = GetI32(b);
  h.checksum = GetU32(b + 4);
  h.type = b[8];
  h.encryption = b[9];
  h.checksumKind = b[10];
  return h;
}

uint32_t XorChecksum(const uint8_t* data, size_t length) {
  const size_t words = length / 4;
  if constexpr (std::endian::native == std::endian::little) {
    // Eight bytes at a time: the low halves hold the even words, the high
    // halves the odd ones.
    uint64_t wide = 0;
    size_t i = 0;
    for (; i + 2 <= words; i += 2) {
      uint64_t pair;
      std::memcpy(&pair, data + 4 * i, 8);
      wide ^= pair;
    }
    // Because xor is associative, folding the two halves gives the same value as xoring the words
    // one by one.
    uint32_t sum = static_cast<uint32_t>(wide) ^ static_cast<uint32_t>(wide >> 32);
    // An odd word count leaves one word: 12 bytes are one pair plus one single word.
    if (i < words) sum ^= GetU32(data + 4 * i);
    return sum;
  }
  uint32_t sum = 0;
  // Trailing bytes beyond a multiple of 4 are not counted.
  for (size_t i = 0; i < words; ++i) sum ^= GetU32(data + 4 * i);
  return sum;
}

void FileRec::Encode(uint8_t* b) const {
  std::memset(b, 0, kFileRecSize);
  PutI32(b, firstMapPageNo);
  PutI64(b + 4, size);
  PutI64(b + 12, static_cast<int64_t>(created));
  PutI64(b + 20, static_cast<int64_t>(modified));
  PutI64(b + 28, static_cast<int64_t>(accessed));
  PutU32(b + 36, attributes);
  PutI32(b + 40, parentId);
  std::memcpy(b + 48, password.data(), kPasswordRecordSize);
  b[220] = isFolder;
  b[221] = deleted;
  b[222] = hasPassword;
  // Names longer than 259 bytes are cut, and the zeroed record leaves byte 483 as the terminator.
  std::memcpy(b + 224, fileName.data(), std::min<size_t>(fileName.size(), kMaxNameLength));
}

FileRec FileRec::Decode(const uint8_t* b) {
  FileRec r;
  r.firstMapPageNo = GetI32(b);
  r.size = GetI64(b + 4);
  r.created = static_cast<uint64_t>(GetI64(b + 12));
  r.modified = static_cast<uint64_t>(GetI64(b + 20));
  r.accessed = static_cast<uint64_t>(GetI64(b + 28));
  r.attributes = GetU32(b + 36);
  r.parentId = GetI32(b + 40);
  std::memcpy(r.password.data(), b + 48, kPasswordRecordSize);
  r.isFolder = b[220];
  r.deleted = b[221];
  r.hasPassword = b[222];
  const char* name = reinterpret_cast<const char*>(b + 224);
  // Reading stops at the first zero or after 259 bytes.
  r.fileName.assign(name, strnlen(name, kMaxNameLength));
  return r;
}

std::array<uint8_t, kPartHeaderSize> TPartHeader::Encode() const {
  std::array<uint8_t, kPartHeaderSize> b{};
  std::memcpy(b.data(), kPartSignature, 8);
  PutI64(&b[8], maxPartSize);
  // At most 260 name bytes are copied, which leaves byte 276 zero as the terminator.
  std::memcpy(&b[16], nextName.data(), std::min<size_t>(nextName.size(), kPartNameSize - 1));
  return b;
}

bool TPartHeader::Decode(const uint8_t* b, TPartHeader& h) {
  if (std::memcmp(b, kPartSignature, 8) != 0) return false;
  h.maxPartSize = GetI64(b + 8);
  const char* name = reinterpret_cast<const char*>(b + 16);
  size_t length = strnlen(name, kPartNameSize);
  // A name that fills all 261 bytes with no zero is rejected.
  if (length == kPartNameSize) return false;
  h.nextName.assign(name, length);
  return true;
}

uint64_t FileTimeNow() {
  std::time_t now = std::time(nullptr);
  now -= now % 2;  // local time offsets are whole minutes: DOS rounding is this
  // Seconds become 100-nanosecond units plus the epoch offset: time 2 gives 20000000 plus
  // kUnixEpochAsFileTime.
  return static_cast<uint64_t>(now) * 10000000ULL + kUnixEpochAsFileTime;
}

}  // namespace ombrel::engine
