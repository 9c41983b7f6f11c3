#pragma once

#include <cstdint>

#include "engine/table/table_format.h"

namespace ombrel::engine {

// The field types (TFieldType, numbered as stored in the table files' field
// headers) are the table layer's: engine/table/table_format.h.

// The name used in messages ("String", "Integer", ...).
const char* FieldTypeName(TFieldType type);

// True for the engine's field types other than ftUnknown.
bool IsSupportedFieldType(TFieldType type);

bool IsBlobFieldType(TFieldType type);  // ftBlob, ftMemo, ftGraphic, ftFmtMemo

// Bytes a value of the type takes in its native record-buffer form, for a
// field of the given size: ftString size + 1 (zero-terminated), ftWideString
// size + 2 (size counts bytes of UTF-16 text, a 16-bit zero follows), ftBytes
// size, ftDate and ftTime 4 (int32), ftDateTime 8 (double of milliseconds),
// ftBCD 8 (a double), BLOB types 0 (reached through BLOB streams).
int NativeDataSize(TFieldType type, int size);

}  // namespace ombrel::engine
