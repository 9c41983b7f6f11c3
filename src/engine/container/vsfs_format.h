#pragma once

// Byte layout of the single-file container. All integers little-endian.
//
// Part header (280 bytes, at the start of every part file)
//   OFFSET SIZE CONTENT
//   0      8    "QVMVHFSS"
//   8      8    int64 maximum size of one part file, part header included
//   16     261  next part's file name (no folder), zero-terminated; zero in the last part
//   277    3    zero
//
// Container header (256 bytes at logical offset 0, inside page 0)
//   0      8    "QVSFSSGN"
//   8      4    uint32 exclusive-or of the 61 uint32 words at 12..255
//   12     4    float 2.6 (66 66 26 40)
//   16     4    int32 page size
//   20     4    int32 extent page count
//   24     4    int32 reserved page count (1)
//   28     4    int32 GAM page count
//   32     4    int32 PFS page count
//   36     4    int32 directory page count
//   40     4    int32 first directory page
//   44     4    int32 directory item count (deleted included)
//   48     4    int32 page count (page 0 included)
//   52     172  password record (zero without password)
//   224    1    encrypted flag
//   225    31   zero
//
// Page header (32 bytes, every page from page 1 on)
//   0      4    int32 next page (map and directory chains)
//   4      4    uint32 checksum of the data area as stored
//   8      1    page type (1 directory, 2 GAM, 3 SGAM, 4 PFS, 5 map, 6 user data)
//   9      1    encipherment (0 none, 1 Rijndael)
//   10     1    checksum kind (0 xor of uint32 words, 1 CRC-16/ARC)
//   11     21   zero
//
// Directory entry FileRec (512 bytes, (page size - 32) div 512 per page)
//   0      4    int32 first map page, -1 without pages
//   4      8    int64 size
//   12     8    FILETIME created (UTC)
//   20     8    FILETIME modified
//   28     8    FILETIME accessed
//   36     4    uint32 attributes (0 file, 16 folder)
//   40     4    int32 parent entry index, -1 for the root
//   44     4    zero
//   48     172  the file's own password record
//   220    1    is folder
//   221    1    deleted
//   222    1    has password
//   223    1    zero
//   224    260  name, zero-terminated (259 characters kept)
//   484    28   zero
//
// Password record (172 bytes)
//   0      32   random page key, enciphered under the password
//   32     32   password (zero-padded), enciphered under the recovery answer
//   64     4    uint32 CRC-16/ARC of the plain random key
//   68     4    uint32 CRC-16/ARC of the plain password bytes
//   72     100  recovery question, enciphered under the engine's question key

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace ombrel::engine {

constexpr int kPartHeaderSize = 280;
constexpr int kPartNameSize = 261;
constexpr int kMinPartSize = 380;
constexpr char kPartSignature[] = "QVMVHFSS";
constexpr int kHeaderSize = 256;
constexpr char kHeaderSignature[] = "QVSFSSGN";
constexpr int kPageHeaderSize = 32;
constexpr int kFileRecSize = 512;
constexpr int kPasswordRecordSize = 172;
constexpr int kMinPageSize = 544;
constexpr int kMaxPageSize = 1 << 24;  // sanity bound for headers read from disk
constexpr int kMaxNameLength = 259;
constexpr uint32_t kFolderAttribute = 16;

enum PageType : uint8_t {
  kPageDirectory = 1,
  kPageGAM = 2,
  kPageSGAM = 3,
  kPagePFS = 4,
  kPageMap = 5,
  kPageUserData = 6,
};

using PasswordRecord = std::array<uint8_t, kPasswordRecordSize>;

// Little-endian field access.
inline int32_t GetI32(const uint8_t* p) {
  uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  return static_cast<int32_t>(v);
}
inline uint32_t GetU32(const uint8_t* p) { return static_cast<uint32_t>(GetI32(p)); }
inline int64_t GetI64(const uint8_t* p) {
  return static_cast<int64_t>(uint64_t(GetU32(p)) | uint64_t(GetU32(p + 4)) << 32);
}
inline void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void PutI32(uint8_t* p, int32_t v) { PutU32(p, static_cast<uint32_t>(v)); }
inline void PutI64(uint8_t* p, int64_t v) {
  PutU32(p, static_cast<uint32_t>(uint64_t(v)));
  PutU32(p + 4, static_cast<uint32_t>(uint64_t(v) >> 32));
}

// The container header as decoded. Decode() checks signature and checksum
// only; Plausible() checks the geometry fields against their bounds.
struct TVSFSHeader {
  int32_t pageSize = 0;
  int32_t extentPageCount = 0;
  int32_t reservedPageCount = 1;
  int32_t gamPageCount = 0;
  int32_t pfsPageCount = 0;
  int32_t dirPageCount = 0;
  int32_t firstDirPage = 0;
  int32_t dirItemCount = 0;
  int32_t pageCount = 1;
  PasswordRecord password{};
  uint8_t encrypted = 0;

  std::array<uint8_t, kHeaderSize> Encode() const;
  static bool Decode(const uint8_t* bytes, TVSFSHeader& header);
  bool Plausible() const;
};

// Exclusive-or of the uint32 words at 12..255 of an encoded header.
uint32_t HeaderChecksum(const uint8_t* bytes);

struct TPageHeader {
  int32_t next = -1;
  uint32_t checksum = 0;
  uint8_t type = 0;
  uint8_t encryption = 0;
  uint8_t checksumKind = 0;

  void Encode(uint8_t* bytes) const;
  static TPageHeader Decode(const uint8_t* bytes);
};

// Checksum kind 0: exclusive-or of the length div 4 little-endian words.
uint32_t XorChecksum(const uint8_t* data, size_t length);

// One directory entry.
struct FileRec {
  int32_t firstMapPageNo = -1;
  int64_t size = 0;
  uint64_t created = 0;
  uint64_t modified = 0;
  uint64_t accessed = 0;
  uint32_t attributes = 0;
  int32_t parentId = -1;
  PasswordRecord password{};
  uint8_t isFolder = 0;
  uint8_t deleted = 0;
  uint8_t hasPassword = 0;
  std::string fileName;

  void Encode(uint8_t* bytes) const;
  static FileRec Decode(const uint8_t* bytes);
};

// The part header of a part file.
struct TPartHeader {
  int64_t maxPartSize = 0;
  std::string nextName;

  std::array<uint8_t, kPartHeaderSize> Encode() const;
  // False without the signature or with a name that is not terminated.
  static bool Decode(const uint8_t* bytes, TPartHeader& header);
};

// Now, at the two-second resolution of DOS times, as a UTC FILETIME.
uint64_t FileTimeNow();

}  // namespace ombrel::engine
