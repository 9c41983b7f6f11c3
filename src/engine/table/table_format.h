#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/container/store_names.h"

namespace ombrel::engine {

class TAbstractFile;

// Field type codes as stored in a field header.
enum TFieldType : int {
  ftUnknown = 0,
  ftString = 1,
  ftSmallint = 2,
  ftInteger = 3,
  ftWord = 4,
  ftBoolean = 5,
  ftFloat = 6,
  ftCurrency = 7,
  ftBCD = 8,
  ftDate = 9,
  ftTime = 10,
  ftDateTime = 11,
  ftBytes = 12,
  ftAutoInc = 14,
  ftBlob = 15,
  ftMemo = 16,
  ftGraphic = 17,
  ftFmtMemo = 18,
  ftWideString = 24,
  ftLargeint = 25,
};

// BLOB compression of a table (".dat" header byte 277).
enum TCompressionLevel : int { clNone = 0, clFastest = 1, clDefault = 2, clMax = 3 };

// Field, index and file names compare without regard to (ASCII) case:
// SameName of engine/container/store_names.h.

bool IsBlobType(int type);
bool IsIndexableType(int type);
// The stored size of a field of that type with that declared size, or -1 for
// a type the table cannot hold (ftAutoInc included: it is not a record slot).
int32_t StoredFieldSize(int type, int32_t declaredSize);

inline constexpr double kCurrentVersion = 4.5;
inline constexpr uint8_t kMarkerDefined = 0xF0;  // the table was defined with an AutoInc field
inline constexpr uint8_t kMarkerHidden = 0xFC;   // the engine added a hidden id field

struct TFieldHeader {
  std::string name;
  int type = ftUnknown;
  int32_t size = 0;  // stored size in bytes
  bool required = false;
};

struct TTableHeader {
  int32_t highestAutoInc = 0;
  std::string autoIncName;
  int32_t fieldCount = 0;
  int32_t recordCount = 0;
  double version = kCurrentVersion;
  uint8_t autoIncMarker = kMarkerHidden;
  uint8_t compression = clNone;
  uint8_t encrypted = 0;
  int32_t changeCounter = 0;
};

// Where the parts of a record lie, derived from the field headers.
struct TRecordLayout {
  std::vector<int32_t> fieldOffsets;
  int32_t dataSize = 0;
  int32_t nullMapOffset = 0;
  int32_t nullMapSize = 0;
  int32_t crcOffset = 0;
  int32_t trailerSize = 0;
  int32_t recordSize = 0;
  int64_t dataStart = 0;  // size of the table header and field headers

  static TRecordLayout Compute(const TTableHeader& header, const std::vector<TFieldHeader>& fields);
  int32_t IdOffset() const { return dataSize; }
};

// The ".dat" header codec. Writes and reads the layout of the table's version:
// the current long layout from 4.499 on, the older short one below.
class TTableFileFormat {
 public:
  static bool UsesLongLayout(double version) { return version > 4.499; }
  static int64_t HeaderSize(double version);
  static int64_t FieldHeaderSize(double version);

  static std::vector<char> EncodeHeaders(const TTableHeader& header, const std::vector<TFieldHeader>& fields);

  // Reads the version, the table header and the field headers from the file.
  // Raises EngineError with the engine's texts on an unsupported version or
  // a damaged header.
  static void DecodeHeaders(TAbstractFile& file, const std::string& tableName, TTableHeader& header,
                            std::vector<TFieldHeader>& fields);

  static double DetectVersion(TAbstractFile& file);
  // Whether DetectVersion found a version in the file rather than assuming one.
  static bool VersionStored(TAbstractFile& file);

  // The records a ".dat" of fileSize bytes holds whole, at most counted (the
  // header's record count).
  static int32_t WholeRecords(int64_t fileSize, const TRecordLayout& layout, int32_t counted);

  // What a crash or a full disk can leave: a header that counts more records
  // than the file holds whole. Lowers the header's record count of a closed
  // table's ".dat" to its whole records and moves the change counter (so
  // that its index lists are rebuilt from the records); writes nothing when
  // none is missing. Returns the count the header had and the count kept.
  // Raises like DecodeHeaders, and EngineWriteError when the header cannot
  // be written.
  struct MendResult {
    int32_t counted = 0;
    int32_t kept = 0;
  };
  static MendResult MendRecordCount(TAbstractFile& file, const std::string& tableName);
};

}  // namespace ombrel::engine
