// ".dat" file of a table: table header, field headers, records.
//
// Table header, current long layout (format version 4.5):
//   OFFSET  SIZE   CONTENT
//   0       4      int32 highest AutoInc value ever stored
//   4       256    AutoInc field name, length-prefixed
//   260     4      int32 field count n (AutoInc field not included)
//   264     4      int32 record count
//   268     8      double format version 4.5
//   276     1      AutoInc marker: 0xF0 defined, 0xFC hidden
//   277     1      BLOB compression level 0..3
//   278     1      encrypted: 1 when records and BLOBs are enciphered
//   279     1      low byte of the change counter (ignored when read)
//   280     4      int32 change counter
//   284     267*n  field headers
//
// Field header, long layout (267 bytes):
//   0       256    field name, length-prefixed
//   256     1      field type code
//   257     2      zero
//   259     4      int32 stored size
//   263     1      required
//   264     3      zero
//
// Older short layout (versions below 4.499), header of 56 bytes:
//   0 int32 highest AutoInc, 4 name in 24 bytes, 28 int32 n, 32 int32 record
//   count, 36 zero, 40 double version, 48 marker, 49 compression,
//   50 encrypted, 51 zero, 52 int32 change counter; field headers of 32
//   bytes: name in 21 bytes, then type, 2 zero, int32 size, required, 3 zero.
//
// Record: field slots, int32 id, NULL bit map ceil(n/8) bytes (8 below
// version 1.24), 13-byte CRC text slot, zero to the end of a trailer of
// max(32, NULL map + 17) bytes.
#include "engine/table/table_format.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/container/abstract_file.h"
#include "engine/container/engine_error.h"
#include "engine/table/byte_io.h"

namespace ombrel::engine {

using namespace table_bytes;

namespace {

constexpr int64_t kLongHeader = 284;
constexpr int64_t kLongField = 267;
constexpr int64_t kShortHeader = 56;
constexpr int64_t kShortField = 32;
constexpr int32_t kMaxSlot = 1 << 20;  // no field slot is larger than this

std::string TwoDecimals(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

[[noreturn]] void Damaged(const std::string& tableName) {
  throw EngineError("Error in TVelaDataManager.OpenTable - table header of \"" + tableName +
                    ".dat\" is damaged.");
}

}  // namespace

bool IsBlobType(int type) { return type >= ftBlob && type <= ftFmtMemo; }

bool IsIndexableType(int type) { return (type >= ftString && type <= ftDateTime) || type == ftWideString || type == ftLargeint; }

int32_t StoredFieldSize(int type, int32_t declaredSize) {
  switch (type) {
    case ftString: return declaredSize + 1;
    case ftSmallint: case ftWord: case ftBoolean: return 2;
    case ftInteger: return 4;
    case ftFloat: case ftCurrency: case ftBCD: case ftDate: case ftTime: case ftDateTime: case ftLargeint: return 8;
    case ftBytes: return declaredSize;
    case ftBlob: case ftMemo: case ftGraphic: case ftFmtMemo: return 0;
    case ftWideString: return declaredSize + 2;
    default: return -1;
  }
}

TRecordLayout TRecordLayout::Compute(const TTableHeader& header, const std::vector<TFieldHeader>& fields) {
  TRecordLayout layout;
  int32_t offset = 0;
  for (const TFieldHeader& field : fields) {
    layout.fieldOffsets.push_back(offset);
    offset += field.size;
  }
  auto n = static_cast<int32_t>(fields.size());
  layout.dataSize = offset;
  layout.nullMapOffset = offset + 4;
  layout.nullMapSize = header.version < 1.24 ? 8 : (n + 7) / 8;
  layout.crcOffset = layout.nullMapOffset + layout.nullMapSize;
  layout.trailerSize = std::max(32, layout.nullMapSize + 17);
  layout.recordSize = layout.dataSize + layout.trailerSize;
  layout.dataStart = TTableFileFormat::HeaderSize(header.version) +
                     TTableFileFormat::FieldHeaderSize(header.version) * n;
  return layout;
}

int64_t TTableFileFormat::HeaderSize(double version) { return UsesLongLayout(version) ? kLongHeader : kShortHeader; }

int64_t TTableFileFormat::FieldHeaderSize(double version) { return UsesLongLayout(version) ? kLongField : kShortField; }

std::vector<char> TTableFileFormat::EncodeHeaders(const TTableHeader& header, const std::vector<TFieldHeader>& fields) {
  bool longLayout = UsesLongLayout(header.version);
  int64_t fieldSize = FieldHeaderSize(header.version);
  std::vector<char> out(static_cast<size_t>(HeaderSize(header.version) + fieldSize * static_cast<int64_t>(fields.size())), 0);
  char* p = out.data();
  PutInt32(p, header.highestAutoInc);
  if (longLayout) {
    PutShortString(p + 4, 256, header.autoIncName);
    PutInt32(p + 260, header.fieldCount);
    PutInt32(p + 264, header.recordCount);
    PutDouble(p + 268, header.version);
    p[276] = static_cast<char>(header.autoIncMarker);
    p[277] = static_cast<char>(header.compression);
    p[278] = static_cast<char>(header.encrypted);
    p[279] = static_cast<char>(header.changeCounter & 0xFF);
    PutInt32(p + 280, header.changeCounter);
  } else {
    PutShortString(p + 4, 24, header.autoIncName);
    PutInt32(p + 28, header.fieldCount);
    PutInt32(p + 32, header.recordCount);
    PutDouble(p + 40, header.version);
    p[48] = static_cast<char>(header.autoIncMarker);
    p[49] = static_cast<char>(header.compression);
    p[50] = static_cast<char>(header.encrypted);
    PutInt32(p + 52, header.changeCounter);
  }
  char* f = p + HeaderSize(header.version);
  int nameWidth = longLayout ? 256 : 21;
  for (const TFieldHeader& field : fields) {
    PutShortString(f, nameWidth, field.name);
    f[nameWidth] = static_cast<char>(field.type);
    PutInt32(f + nameWidth + 3, field.size);
    f[nameWidth + 7] = field.required ? 1 : 0;
    f += fieldSize;
  }
  return out;
}

bool TTableFileFormat::VersionStored(TAbstractFile& file) {
  const double found = DetectVersion(file);
  char b[8] = {};
  file.SetPosition(found > 4.499 ? 268 : 40);
  return file.Read(b, 8) == 8 && GetDouble(b) == found;
}

double TTableFileFormat::DetectVersion(TAbstractFile& file) {
  int64_t size = file.GetSize();
  char b[8];
  if (size >= 48) {
    file.SetPosition(40);
    file.ReadBuffer(b, 8);
    double v = GetDouble(b);
    if (v > 1.11 && v < kCurrentVersion + 0.001) return v;
  }
  if (size > 272) {
    file.SetPosition(268);
    file.ReadBuffer(b, 8);
    double v = GetDouble(b);
    if (v > 4.499 && v < kCurrentVersion + 0.001) return v;
  }
  return 2.1;
}

void TTableFileFormat::DecodeHeaders(TAbstractFile& file, const std::string& tableName, TTableHeader& header,
                                     std::vector<TFieldHeader>& fields) {
  double version = DetectVersion(file);
  // A version read elsewhere than at the detected places is checked too, so
  // that a file of a newer engine is refused with its own message.
  if (file.GetSize() > 276) {
    char b[8];
    file.SetPosition(268);
    file.ReadBuffer(b, 8);
    double stored = GetDouble(b);
    if (stored >= kCurrentVersion + 0.001 && stored < 100.0 && version == 2.1) version = stored;
  }
  if (version < 1.0) throw EngineError("Error opening table - invalid version = " + TwoDecimals(version));
  if (version > kCurrentVersion + 0.0001)
    throw EngineError("Error in TVelaDataManager.OpenTable - Invalid db engine version in file " + tableName +
                      ".dat (version = " + TwoDecimals(version) + ", internalCurrentVersion = " +
                      TwoDecimals(kCurrentVersion) + ") !");
  bool longLayout = UsesLongLayout(version);
  int64_t headerSize = HeaderSize(version);
  int64_t fileSize = file.GetSize();
  if (fileSize < headerSize) Damaged(tableName);
  std::vector<char> h(static_cast<size_t>(headerSize));
  file.SetPosition(0);
  file.ReadBuffer(h.data(), headerSize);
  const char* p = h.data();
  header = TTableHeader{};
  header.version = version;
  header.highestAutoInc = GetInt32(p);
  bool nameOk;
  if (longLayout) {
    nameOk = GetShortString(p + 4, 256, header.autoIncName);
    header.fieldCount = GetInt32(p + 260);
    header.recordCount = GetInt32(p + 264);
    header.autoIncMarker = static_cast<uint8_t>(p[276]);
    header.compression = static_cast<uint8_t>(p[277]);
    header.encrypted = static_cast<uint8_t>(p[278]);
    header.changeCounter = GetInt32(p + 280);
  } else {
    nameOk = GetShortString(p + 4, 24, header.autoIncName);
    header.fieldCount = GetInt32(p + 28);
    header.recordCount = GetInt32(p + 32);
    header.autoIncMarker = static_cast<uint8_t>(p[48]);
    header.compression = static_cast<uint8_t>(p[49]);
    header.encrypted = static_cast<uint8_t>(p[50]);
    header.changeCounter = GetInt32(p + 52);
  }
  int64_t fieldSize = FieldHeaderSize(version);
  if (!nameOk || header.fieldCount < 0 || header.recordCount < 0 || header.compression > clMax ||
      header.encrypted > 1 || headerSize + fieldSize * header.fieldCount > fileSize)
    Damaged(tableName);
  // No version anywhere and no field: a zeroed header, not an old table
  // (opening it as one would convert it and cut its records off).
  if (header.fieldCount == 0 && !VersionStored(file)) Damaged(tableName);
  if (header.autoIncName.empty()) header.autoIncName = "id";

  std::vector<char> f(static_cast<size_t>(fieldSize * header.fieldCount));
  file.ReadBuffer(f.data(), static_cast<int64_t>(f.size()));
  int nameWidth = longLayout ? 256 : 21;
  fields.clear();
  for (int32_t i = 0; i < header.fieldCount; ++i) {
    const char* q = f.data() + fieldSize * i;
    TFieldHeader field;
    if (!GetShortString(q, nameWidth, field.name) || field.name.empty()) Damaged(tableName);
    field.type = static_cast<uint8_t>(q[nameWidth]);
    field.size = GetInt32(q + nameWidth + 3);
    field.required = q[nameWidth + 7] != 0;
    int32_t fixed = StoredFieldSize(field.type, 0);
    bool variable = field.type == ftString || field.type == ftBytes || field.type == ftWideString;
    if (fixed < 0 || field.size < 0 || field.size > kMaxSlot || (!variable && field.size != fixed) ||
        (variable && field.size < (field.type == ftWideString ? 2 : 1)))
      Damaged(tableName);
    fields.push_back(std::move(field));
  }
}

int32_t TTableFileFormat::WholeRecords(int64_t fileSize, const TRecordLayout& layout, int32_t counted) {
  if (layout.recordSize <= 0) return counted;
  const int64_t whole = std::max<int64_t>(fileSize - layout.dataStart, 0) / layout.recordSize;
  return static_cast<int32_t>(std::clamp<int64_t>(whole, 0, std::max(counted, 0)));
}

TTableFileFormat::MendResult TTableFileFormat::MendRecordCount(TAbstractFile& file, const std::string& tableName) {
  TTableHeader header;
  std::vector<TFieldHeader> fields;
  DecodeHeaders(file, tableName, header, fields);
  MendResult result{header.recordCount, WholeRecords(file.GetSize(), TRecordLayout::Compute(header, fields),
                                                     header.recordCount)};
  if (result.kept == result.counted) return result;
  header.recordCount = result.kept;
  header.changeCounter = static_cast<int32_t>(static_cast<uint32_t>(header.changeCounter) + 1u);
  std::vector<char> bytes = EncodeHeaders(header, fields);
  file.SetPosition(0);
  file.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  return result;
}

}  // namespace ombrel::engine
