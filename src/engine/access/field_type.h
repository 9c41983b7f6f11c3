#pragma once

#include <cstdint>

namespace ombrel::engine {

// The field types of the engine, numbered as the platform numbers them (these
// numbers are stored in the table files' field headers).
enum TFieldType : std::uint8_t {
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

// The name used in messages ("String", "Integer", ...).
const char* FieldTypeName(TFieldType type);

// True for the types listed above other than ftUnknown.
bool IsSupportedFieldType(TFieldType type);

bool IsBlobFieldType(TFieldType type);  // ftBlob, ftMemo, ftGraphic, ftFmtMemo

// Bytes a value of the type takes in its native record-buffer form, for a
// field of the given size: ftString size + 1 (zero-terminated), ftWideString
// size + 2 (size counts bytes of UTF-16 text, a 16-bit zero follows), ftBytes
// size, ftDate and ftTime 4 (int32), ftDateTime 8 (double of milliseconds),
// ftBCD 8 (a double), BLOB types 0 (reached through BLOB streams).
int NativeDataSize(TFieldType type, int size);

}  // namespace ombrel::engine
