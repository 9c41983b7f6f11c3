/*
 * Maps each field type to its message name, to whether it is a BLOB type, and to the bytes its
 * value takes in the native record buffer. IsSupportedFieldType is built on FieldTypeName, so a
 * type that the name switch does not list counts as unsupported.
 */
#include "engine/access/field_type.h"

#include <string_view>

namespace ombrel::engine {

const char* FieldTypeName(TFieldType type) {
  switch (type) {
    case ftString: return "String";
    case ftSmallint: return "Smallint";
    case ftInteger: return "Integer";
    case ftWord: return "Word";
    case ftBoolean: return "Boolean";
    case ftFloat: return "Float";
    case ftCurrency: return "Currency";
    case ftBCD: return "BCD";
    case ftDate: return "Date";
    case ftTime: return "Time";
    case ftDateTime: return "DateTime";
    case ftBytes: return "Bytes";
    case ftAutoInc: return "AutoInc";
    case ftBlob: return "Blob";
    case ftMemo: return "Memo";
    case ftGraphic: return "Graphic";
    case ftFmtMemo: return "FmtMemo";
    case ftWideString: return "WideString";
    case ftLargeint: return "Largeint";
    case ftUnknown: break;
  }
  return "Unknown";
}

bool IsSupportedFieldType(TFieldType type) {
  // An integer cast to TFieldType that no case of FieldTypeName names falls through to "Unknown"
  // there, so it is refused here as well.
  return type != ftUnknown && std::string_view(FieldTypeName(type)) != "Unknown";
}

bool IsBlobFieldType(TFieldType type) {
  return type == ftBlob || type == ftMemo || type == ftGraphic || type == ftFmtMemo;
}

int NativeDataSize(TFieldType type, int size) {
  switch (type) {
    // One byte more for the zero terminator: a field of size 20 takes 21 bytes.
    case ftString: return size + 1;
    // Size already counts bytes, so the 16-bit terminator adds 2: 40 bytes of text take 42.
    case ftWideString: return size + 2;
    case ftBytes: return size;
    case ftSmallint:
    case ftWord:
    case ftBoolean: return 2;
    case ftInteger:
    case ftAutoInc:
    case ftDate:
    case ftTime: return 4;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftDateTime:
    case ftLargeint: return 8;
    // The BLOB types and ftUnknown take no space in the record buffer.
    default: return 0;
  }
}

}  // namespace ombrel::engine
