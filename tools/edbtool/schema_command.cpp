// edbtool schema FILE TABLE: the fields of a table (type, size, required)
// and its indexes (key fields with their directions, options), read from the
// ".dat" and ".idx" headers without opening the table.
#include <cstdio>
#include <ostream>

#include "engine/table/index_header.h"
#include "engine/table/table_format.h"
#include "table_access.h"
#include "table_commands.h"

namespace ombrel::edbtool {

using engine::IndexHeaderType;
using engine::TFieldHeader;

// Maps an engine field type code to its enumerator name; a code not listed prints as "type N", so
// 99 gives "type 99".
std::string FieldTypeName(int type) {
  switch (type) {
    case engine::ftString: return "ftString";
    case engine::ftSmallint: return "ftSmallint";
    case engine::ftInteger: return "ftInteger";
    case engine::ftWord: return "ftWord";
    case engine::ftBoolean: return "ftBoolean";
    case engine::ftFloat: return "ftFloat";
    case engine::ftCurrency: return "ftCurrency";
    case engine::ftBCD: return "ftBCD";
    case engine::ftDate: return "ftDate";
    case engine::ftTime: return "ftTime";
    case engine::ftDateTime: return "ftDateTime";
    case engine::ftBytes: return "ftBytes";
    case engine::ftAutoInc: return "ftAutoInc";
    case engine::ftBlob: return "ftBlob";
    case engine::ftMemo: return "ftMemo";
    case engine::ftGraphic: return "ftGraphic";
    case engine::ftFmtMemo: return "ftFmtMemo";
    case engine::ftWideString: return "ftWideString";
    case engine::ftLargeint: return "ftLargeint";
    default: return "type " + std::to_string(type);
  }
}

namespace {

// Shows a field's capacity. An ftString size counts one terminating byte, so size 21 prints "20
// (21 bytes)". An ftWideString uses two bytes a character plus a two-byte terminator, so size 42
// prints "20 (42 bytes)". Any other type prints its size alone.
std::string SizeText(const TFieldHeader& field) {
  if (field.type == engine::ftString) return std::to_string(field.size - 1) + " (" + std::to_string(field.size) + " bytes)";
  if (field.type == engine::ftWideString)
    return std::to_string((field.size - 2) / 2) + " (" + std::to_string(field.size) + " bytes)";
  return std::to_string(field.size);
}

// Names the set bits among the low six of the option byte, in bit order, so 0x03 gives "primary,
// unique". Higher bits are ignored, and a byte with none of the six set gives "none".
std::string OptionsText(uint8_t options) {
  static const char* const kNames[] = {"primary", "unique", "descending", "case-insensitive", "expression",
                                       "non-maintained"};
  std::string text;
  for (int bit = 0; bit < 6; ++bit)
    if (options & (1 << bit)) text += (text.empty() ? "" : ", ") + std::string(kNames[bit]);
  return text.empty() ? "none" : text;
}

// Names each key field of the index with its direction, joined by commas. A number that is neither
// the id nor within the field list prints as "field N".
std::string KeyText(const IndexHeaderType& index, const engine::TTableHeader& header,
                    const std::vector<TFieldHeader>& fields) {
  std::string text;
  for (size_t i = 0; i < index.fieldNos.size(); ++i) {
    int32_t no = index.fieldNos[i];
    // The record id is not in the field list, so its name comes from the table header.
    std::string name = no == engine::kIdFieldNo ? header.autoIncName
                       : no >= 0 && static_cast<size_t>(no) < fields.size() ? fields[static_cast<size_t>(no)].name
                                                                            : "field " + std::to_string(no);
    // Case-insensitivity is printed only for ftString and ftWideString fields within the field
    // list; for other keys the flag is ignored.
    bool text_ = no >= 0 && static_cast<size_t>(no) < fields.size() &&
                 (fields[static_cast<size_t>(no)].type == engine::ftString ||
                  fields[static_cast<size_t>(no)].type == engine::ftWideString);
    // The id key always reads ascending, whatever the index's direction bit says.
    text += (i == 0 ? "" : ", ") + name + (index.Ascending(i) || no == engine::kIdFieldNo ? " ascending" : " descending");
    if (text_ && index.CaseInsensitive(i)) text += " case-insensitive";
  }
  return text;
}

}  // namespace

// Reads only the headers, so no password is needed. Prints a table line, the id field, every
// stored field and each index decoded. Returns 1 when the index file is absent, unreadable or
// incomplete, and 0 otherwise.
int SchemaCommand(const Invocation& call) {
  ContainerTables tables(call.args[0]);
  const std::string& name = call.args[1];
  engine::TTableHeader header;
  std::vector<TFieldHeader> fields;
  tables.ReadHeaders(name, header, fields);
  char version[32];
  // The version is a floating value and is printed with two decimals.
  std::snprintf(version, sizeof version, "%.2f", header.version);
  call.out << "table " << name << ": version " << version << ", " << header.recordCount << " records, BLOB compression "
           << static_cast<int>(header.compression) << (header.encrypted ? ", enciphered" : ", not enciphered") << "\n";
  // The id field is printed from the header, since it is not among the stored fields.
  call.out << "field " << header.autoIncName << ": ftAutoInc, the record id"
           << (header.autoIncMarker == engine::kMarkerHidden ? " (added by the engine)" : "") << "\n";
  for (const TFieldHeader& field : fields)
    call.out << "field " << field.name << ": " << FieldTypeName(field.type) << ", size " << SizeText(field)
             << (field.required ? ", required" : "") << "\n";
  bool complete = false;
  // The indexes decoded are printed before completeness is checked, so a partial list may come out
  // ahead of the failure line.
  for (const IndexHeaderType& index : tables.ReadIndexHeaders(name, header, fields, complete))
    call.out << "index " << index.name << ": " << KeyText(index, header, fields) << "; options "
             << OptionsText(index.options) << "\n";
  if (!complete) {
    call.out << "index file unreadable or incomplete: opening the table rebuilds it\n";
    return 1;
  }
  return 0;
}

}  // namespace ombrel::edbtool
