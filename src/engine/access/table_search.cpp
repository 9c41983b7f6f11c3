/*
 * Adapts one table to the search interfaces used to parse and evaluate filter expressions.
 * TTableSearchFields turns names into field numbers, reports types and sizes from the table's
 * field headers, and compares text through the engine collation. TTableSearchRecord reads values
 * straight from a record image, using the table's layout offsets and null map, and fetches memo
 * text by physical record number. SplitFieldList breaks a field list into trimmed names.
 */
#include "engine/access/table_search.h"

#include <cstring>

#include "engine/container/engine_error.h"
#include "engine/table/string_collation.h"
#include "engine/table/vela_data_manager.h"

namespace ombrel::engine {
namespace {

// Copies the bytes instead of casting the pointer, because a field slot in a record image need not
// be aligned for T.
template <typename T>
T Load(const char* p) {
  T value{};
  std::memcpy(&value, p, sizeof(T));
  return value;
}

}  // namespace

int TTableSearchFields::FieldNo(const std::string& name) const {
  const int number = table_.InternalGetFieldNo(name);
  // The table gives -1 for the auto-increment field, which becomes kAutoIncField; any other
  // negative result becomes kUnknownField.
  return number == -1 ? kAutoIncField : number < 0 ? kUnknownField : number;
}

TFieldType TTableSearchFields::FieldType(int fieldNo) const {
  if (fieldNo == kAutoIncField) return ftAutoInc;
  // A field number outside the table's fields makes at throw std::out_of_range.
  return static_cast<TFieldType>(table_.Fields().at(static_cast<size_t>(fieldNo)).type);
}

int TTableSearchFields::FieldSize(int fieldNo) const {
  if (fieldNo == kAutoIncField) return 0;
  const TFieldHeader& field = table_.Fields().at(static_cast<size_t>(fieldNo));
  // One byte of an ftString slot and two bytes of an ftWideString slot are left out as room for
  // the end mark, so a 21-byte ftString slot gives 20.
  if (field.type == ftString) return field.size - 1;
  if (field.type == ftWideString) return field.size - 2;
  return field.size;
}

int TTableSearchFields::CompareText(const std::string& a, const std::string& b, bool caseInsensitive) const {
  // The limit is the longer length plus one so that the comparison can reach the end mark of the
  // longer string; for "ab" against "abc" it is 4.
  const int maxLen = static_cast<int>(std::max(a.size(), b.size())) + 1;
  return TStringCollation::Instance().Compare(a.c_str(), b.c_str(), maxLen, caseInsensitive);
}

int TTableSearchFields::CompareWideText(const std::u16string& a, const std::u16string& b,
                                        bool caseInsensitive) const {
  const int maxUnits = static_cast<int>(std::max(a.size(), b.size())) + 1;
  return TStringCollation::Instance().CompareWide(reinterpret_cast<const char*>(a.c_str()),
                                                  reinterpret_cast<const char*>(b.c_str()), maxUnits, caseInsensitive);
}

bool TTableSearchRecord::IsNull(int fieldNo) const {
  // The auto-increment value is never NULL.
  if (fieldNo == TSearchFields::kAutoIncField) return false;
  const int32_t nullMap = table_.Layout().nullMapOffset;
  // The null map keeps one bit per field, lowest bit first; field 10 is bit 2 of byte
  // nullMapOffset + 1.
  return (image_[nullMap + fieldNo / 8] >> (fieldNo % 8)) & 1;
}

std::string_view TTableSearchRecord::Text(int fieldNo) const {
  const char* slot = image_ + table_.Layout().fieldOffsets[static_cast<size_t>(fieldNo)];
  // strnlen is bounded by the slot size, so a slot with no zero byte yields all of its bytes.
  return {slot, strnlen(slot, static_cast<size_t>(table_.Fields()[static_cast<size_t>(fieldNo)].size))};
}

bool TTableSearchRecord::GetValue(int fieldNo, TSearchValue& value) const {
  const TRecordLayout& layout = table_.Layout();
  if (fieldNo == TSearchFields::kAutoIncField) {
    // The id is read as int32_t at the layout's id offset and converted through uint32_t.
    value.integer = static_cast<uint32_t>(Load<int32_t>(image_ + layout.IdOffset()));
    return true;
  }
  if (IsNull(fieldNo)) return false;
  const TFieldHeader& field = table_.Fields()[static_cast<size_t>(fieldNo)];
  const char* slot = image_ + layout.fieldOffsets[static_cast<size_t>(fieldNo)];
  switch (field.type) {
    case ftString: value.text.assign(Text(fieldNo)); break;
    case ftWideString: {
      value.wide.clear();
      // Reads two bytes per unit up to a zero unit or the end of the slot; i + 1 < size skips an
      // odd last byte, so a 7-byte slot reads the units at 0, 2 and 4.
      for (int32_t i = 0; i + 1 < field.size; i += 2) {
        const auto unit = static_cast<char16_t>(Load<uint16_t>(slot + i));
        if (unit == 0) break;
        value.wide.push_back(unit);
      }
      break;
    }
    case ftSmallint: value.integer = Load<int16_t>(slot); break;
    case ftWord: value.integer = Load<uint16_t>(slot); break;
    // Any nonzero stored value gives 1.
    case ftBoolean: value.integer = Load<uint16_t>(slot) != 0 ? 1 : 0; break;
    case ftInteger:
    case ftDate:
    case ftTime: value.integer = Load<int32_t>(slot); break;
    case ftLargeint: value.integer = Load<int64_t>(slot); break;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftDateTime: value.number = Load<double>(slot); break;
    case ftMemo:
    case ftFmtMemo: {
      std::vector<char> data;
      // Memo text comes from the BLOB store by physical record; with r_ negative the value is
      // empty text.
      if (r_ >= 0) table_.ReadBLOBValue(data, fieldNo, r_);
      value.text.assign(data.begin(), data.end());
      break;
    }
    // Other types leave value as it was but still report the field as not NULL.
    default: break;
  }
  return true;
}

std::vector<std::string> SplitFieldList(const std::string& text) {
  std::vector<std::string> pieces;
  std::string piece;
  auto flush = [&] {
    const size_t first = piece.find_first_not_of(' ');
    // A piece that is empty or all blanks is dropped, so "a, ,b;" gives "a" and "b".
    if (first != std::string::npos) pieces.push_back(piece.substr(first, piece.find_last_not_of(' ') - first + 1));
    piece.clear();
  };
  for (char c : text) {
    if (c == ',' || c == ';') {
      flush();
    } else {
      piece += c;
    }
  }
  flush();
  return pieces;
}

}  // namespace ombrel::engine
