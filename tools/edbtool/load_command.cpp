// edbtool load FILE TABLE [--password PW] < data.csv: appends the records of
// a CSV file as `dump` writes it (RFC 4180, UTF-8, a header line with the id
// field first and then every field in order; NULL as an empty field; dates
// YYYY-MM-DD, times HH:MM:SS.zzz, date-times YYYY-MM-DDTHH:MM:SS.zzz, floats
// with a point, booleans true/false, bytes, BCD values and binary BLOBs as
// hexadecimal) through a table cursor, with the cursor's checks (required
// fields, unique indexes). The whole input is read and checked first: a
// malformed line refuses all of it and nothing is written. A record keeps
// the id of its first column (an empty one gets the next id); an id the table
// or an earlier line already has refuses the input too. When a record cannot
// be posted, the records appended before it are deleted again; they are
// written to the file in one go at the end, and when that write fails
// (a full disk) nothing is loaded either.
#include <algorithm>
#include <cstring>
#include <charconv>
#include <cstdio>
#include <istream>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>

#include "engine/access/date_codec.h"
#include "engine/access/field.h"
#include "engine/access/vela_database.h"
#include "engine/access/vela_table.h"
#include "engine/access/wide_string_field.h"
#include "engine/container/engine_error.h"
#include "engine/container/store_names.h"
#include "engine/table/vela_data_manager.h"
#include "platform/text_encoding.h"
#include "table_access.h"
#include "table_commands.h"

namespace ombrel::edbtool {
namespace {

using engine::TFieldHeader;

// A line of the input that cannot be loaded.
struct Malformed {
  int line;
  std::string reason;
};

// Splits RFC 4180 text into records of fields. Records end with CR LF or
// LF; a quoted field may hold commas, quotes doubled and line breaks.
// Each record remembers the line it starts on.
std::vector<std::pair<int, std::vector<std::string>>> ParseCsv(const std::string& text) {
  std::vector<std::pair<int, std::vector<std::string>>> records;
  std::vector<std::string> fields;
  std::string field;
  int line = 1;
  int recordLine = 1;
  bool quoted = false, wasQuoted = false, any = false;
  auto endField = [&] {
    fields.push_back(field);
    field.clear();
    wasQuoted = false;
  };
  auto endRecord = [&] {
    endField();
    records.emplace_back(recordLine, std::move(fields));
    fields.clear();
    any = false;
    recordLine = line;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        if (c == '\n') ++line;
        field += c;
      }
      continue;
    }
    if (c == '"') {
      if (!field.empty() || wasQuoted) throw Malformed{line, "a quote inside an unquoted field"};
      quoted = wasQuoted = any = true;
    } else if (c == ',') {
      endField();
      any = true;
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      continue;  // the LF ends the record
    } else if (c == '\n') {
      ++line;
      endRecord();
    } else {
      if (wasQuoted) throw Malformed{line, "text after a closing quote"};
      field += c;
      any = true;
    }
  }
  if (quoted) throw Malformed{recordLine, "a quoted field that does not end"};
  if (any || !fields.empty() || !field.empty()) endRecord();
  return records;
}

bool ParseInteger(const std::string& text, int64_t low, int64_t high, int64_t& value) {
  const char* end = text.data() + text.size();
  auto result = std::from_chars(text.data(), end, value);
  return result.ec == std::errc() && result.ptr == end && value >= low && value <= high;
}

bool ParseFloat(const std::string& text, double& value) {
  const char* end = text.data() + text.size();
  auto result = std::from_chars(text.data(), end, value);
  return result.ec == std::errc() && result.ptr == end;
}

// "YYYY-MM-DD", then with time "THH:MM:SS.zzz"; "HH:MM:SS.zzz" alone.
bool ParseDate(const std::string& text, double& value) {
  int year = 0, month = 0, day = 0;
  char tail = 0;
  return std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &tail) == 3 && text.size() == 10 &&
         engine::DateCodec::TryEncodeDate(year, month, day, value);
}

bool ParseTime(const std::string& text, double& value) {
  int hour = 0, minute = 0, second = 0, ms = 0;
  char tail = 0;
  return std::sscanf(text.c_str(), "%2d:%2d:%2d.%3d%c", &hour, &minute, &second, &ms, &tail) == 4 &&
         text.size() == 12 && engine::DateCodec::TryEncodeTime(hour, minute, second, ms, value);
}

bool ParseDateTime(const std::string& text, double& value) {
  double date = 0, time = 0;
  if (text.size() != 23 || text[10] != 'T' || !ParseDate(text.substr(0, 10), date) ||
      !ParseTime(text.substr(11), time))
    return false;
  value = date + time;
  return true;
}

bool ParseHex(const std::string& text, std::vector<char>& bytes) {
  if (text.size() % 2 != 0) return false;
  bytes.clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    unsigned value = 0;
    auto result = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
    if (result.ec != std::errc() || result.ptr != text.data() + i + 2) return false;
    bytes.push_back(static_cast<char>(value));
  }
  return true;
}

// Windows-1252 bytes of UTF-8 text; nothing when the text is no UTF-8 or
// holds a character the code page lacks.
std::optional<std::string> StoredText(const std::string& text) {
  if (!platform::IsValidUtf8(text)) return std::nullopt;
  std::string bytes = platform::Utf8ToWindows1252(text);
  if (platform::Windows1252ToUtf8(bytes) != text) return std::nullopt;
  return bytes;
}

// One field's value, parsed and checked before anything is written.
struct Value {
  bool null = true;
  int64_t integer = 0;
  double number = 0;
  std::string text;          // stored bytes of strings and memos
  std::u16string wide;
  std::vector<char> bytes;   // ftBytes, ftBCD, binary BLOBs
};

Value ParseValue(const TFieldHeader& field, const std::string& text, int line) {
  Value value;
  if (text.empty()) return value;
  value.null = false;
  auto bad = [&](const char* expected) {
    return Malformed{line, "field \"" + field.name + "\": \"" + text + "\" is not " + expected};
  };
  switch (field.type) {
    case engine::ftString:
    case engine::ftMemo:
    case engine::ftFmtMemo: {
      std::optional<std::string> stored = StoredText(text);
      if (!stored) throw bad("Windows-1252 text");
      if (field.type == engine::ftString && int32_t(stored->size()) > field.size - 1) throw bad("short enough");
      value.text = *stored;
      break;
    }
    case engine::ftSmallint:
      if (!ParseInteger(text, INT16_MIN, INT16_MAX, value.integer)) throw bad("a 16-bit integer");
      break;
    case engine::ftWord:
      if (!ParseInteger(text, 0, UINT16_MAX, value.integer)) throw bad("an unsigned 16-bit integer");
      break;
    case engine::ftInteger:
      if (!ParseInteger(text, INT32_MIN, INT32_MAX, value.integer)) throw bad("a 32-bit integer");
      break;
    case engine::ftLargeint:
      if (!ParseInteger(text, INT64_MIN, INT64_MAX, value.integer)) throw bad("a 64-bit integer");
      break;
    case engine::ftBoolean:
      if (text != "true" && text != "false") throw bad("true or false");
      value.integer = text == "true";
      break;
    case engine::ftFloat:
    case engine::ftCurrency:
      if (!ParseFloat(text, value.number)) throw bad("a number");
      break;
    case engine::ftDate:
      if (!ParseDate(text, value.number)) throw bad("a date YYYY-MM-DD");
      break;
    case engine::ftTime:
      if (!ParseTime(text, value.number)) throw bad("a time HH:MM:SS.zzz");
      break;
    case engine::ftDateTime:
      if (!ParseDateTime(text, value.number)) throw bad("a date-time YYYY-MM-DDTHH:MM:SS.zzz");
      break;
    case engine::ftWideString:
      if (!platform::IsValidUtf8(text)) throw bad("UTF-8 text");
      value.wide = platform::Utf8ToUtf16(text);
      if (int32_t(value.wide.size()) > field.size / 2 - 1) throw bad("short enough");
      break;
    default:  // ftBytes, ftBCD, ftBlob, ftGraphic
      if (!ParseHex(text, value.bytes)) throw bad("hexadecimal");
      if ((field.type == engine::ftBytes || field.type == engine::ftBCD) && int32_t(value.bytes.size()) != field.size)
        throw bad("as long as the field");
      break;
  }
  return value;
}

void Assign(engine::TVelaTable& cursor, engine::TField& target, const TFieldHeader& field, const Value& value) {
  if (value.null) return;
  switch (field.type) {
    case engine::ftString: target.SetAsString(value.text); break;
    case engine::ftSmallint:
    case engine::ftWord:
    case engine::ftInteger: target.SetAsInteger(static_cast<int32_t>(value.integer)); break;
    case engine::ftLargeint: target.SetAsLargeInt(value.integer); break;
    case engine::ftBoolean: target.SetAsBoolean(value.integer != 0); break;
    case engine::ftFloat:
    case engine::ftCurrency: target.SetAsFloat(value.number); break;
    case engine::ftDate:
    case engine::ftTime:
    case engine::ftDateTime: target.SetAsDateTime(value.number); break;
    case engine::ftWideString: dynamic_cast<engine::TWideStringField&>(target).SetAsWideString(value.wide); break;
    case engine::ftBytes:
    case engine::ftBCD: target.SetData(value.bytes.data()); break;
    default: {  // BLOBs: memo texts, or bytes
      const bool memo = field.type == engine::ftMemo || field.type == engine::ftFmtMemo;
      const std::vector<char> data = memo ? std::vector<char>(value.text.begin(), value.text.end()) : value.bytes;
      auto stream = cursor.CreateBlobStream(target, engine::bmWrite);
      if (!data.empty()) stream->Write(data.data(), static_cast<int64_t>(data.size()));
      break;
    }
  }
}

struct Row {
  int line;
  int32_t id;  // 0: the next id
  std::vector<Value> values;
};

std::vector<Row> ParseRows(const std::string& input, engine::TVelaDataManager& table) {
  const auto records = ParseCsv(input);
  if (records.empty()) throw Malformed{1, "no header line"};
  const std::vector<TFieldHeader>& fields = table.Fields();
  std::vector<std::string> expected{table.Header().autoIncName};
  for (const TFieldHeader& field : fields) expected.push_back(field.name);
  const auto& header = records.front().second;
  if (header.size() != expected.size() ||
      !std::equal(header.begin(), header.end(), expected.begin(), engine::SameName))
    throw Malformed{1, "the header line does not name the table's id and fields in order"};
  std::set<int32_t> ids;
  for (int32_t r = 0; r < table.RecordCount(); ++r) {
    int32_t id = 0;
    std::memcpy(&id, table.GetRecord(r) + table.Layout().IdOffset(), 4);
    ids.insert(id);
  }
  std::vector<Row> rows;
  for (size_t k = 1; k < records.size(); ++k) {
    const auto& [line, cells] = records[k];
    if (cells.size() != expected.size())
      throw Malformed{line, std::to_string(cells.size()) + " fields instead of " + std::to_string(expected.size())};
    Row row{line, 0, {}};
    if (!cells[0].empty()) {
      int64_t id = 0;
      if (!ParseInteger(cells[0], 1, INT32_MAX, id)) throw Malformed{line, "the id \"" + cells[0] + "\" is not valid"};
      if (!ids.insert(static_cast<int32_t>(id)).second)
        throw Malformed{line, "the id " + cells[0] + " is already in the table or the input"};
      row.id = static_cast<int32_t>(id);
    }
    for (size_t f = 0; f < fields.size(); ++f) row.values.push_back(ParseValue(fields[f], cells[f + 1], line));
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

int LoadCommand(const Invocation& call) {
  std::vector<std::string> positional;
  std::map<std::string, std::string> options;
  std::string error;
  if (!ParseOptions(call.args, {"--password"}, positional, options, error) || positional.size() != 2) {
    call.err << "edbtool load: " << (error.empty() ? "FILE and TABLE expected" : error) << "\n";
    return 2;
  }
  const std::string input((std::istreambuf_iterator<char>(call.in)), std::istreambuf_iterator<char>());
  engine::TVelaDatabase database;
  database.SetDatabaseName("EDBTOOL_LOAD");
  database.SetDatabaseFileName(positional[0]);
  if (!database.Exists()) throw engine::EngineError("cannot open '" + positional[0] + "'");
  database.Open();
  engine::TVelaTable cursor;
  cursor.SetDatabaseName("EDBTOOL_LOAD");
  cursor.SetTableName(positional[1]);
  cursor.SetPassword(options["--password"]);
  cursor.Open();
  engine::TVelaDataManager& table = *cursor.DataManager();
  std::vector<Row> rows;
  try {
    rows = ParseRows(input, table);
  } catch (const Malformed& malformed) {
    call.err << "edbtool load: line " << malformed.line << ": " << malformed.reason << "; nothing was loaded\n";
    return 1;
  }
  // Every record gets its id before it is posted: its own, else the next
  // one after the table's highest and every id of the input.
  const int32_t highest = table.Header().highestAutoInc;
  int32_t next = highest;
  for (const Row& row : rows) next = std::max(next, row.id);
  for (Row& row : rows)
    if (row.id == 0) row.id = ++next;
  const std::vector<TFieldHeader>& fields = table.Fields();
  const std::string idField = table.Header().autoIncName;
  std::vector<int32_t> appended;
  // The records go to the file in one write at the end: a failing write (a
  // full disk) leaves the file as it was.
  table.HoldAutoFlush(true);
  for (const Row& row : rows) {
    try {
      table.SetHighestAutoInc(row.id - 1);  // the new record's id is the highest + 1
      cursor.Append();
      for (size_t f = 0; f < fields.size(); ++f)
        Assign(cursor, cursor.FieldByName(fields[f].name), fields[f], row.values[f]);
      cursor.Post();
      appended.push_back(row.id);
    } catch (const std::exception& failure) {
      cursor.Cancel();
      for (int32_t id : appended)
        if (cursor.Locate(idField, {engine::TVariant{id}}, 0)) cursor.Delete();
      table.SetHighestAutoInc(highest);
      call.err << "edbtool load: line " << row.line << ": " << failure.what() << "; nothing was loaded\n";
      return 1;
    }
  }
  table.SetHighestAutoInc(next);
  table.HoldAutoFlush(false);
  // Flushed here rather than by the close, which only reports a failure.
  try {
    table.FlushBuffers();
  } catch (const std::exception& failure) {
    table.DiscardPendingChanges();
    call.err << "edbtool load: the records could not be written: " << failure.what() << "; nothing was loaded\n";
    return 1;
  }
  try {
    table.SaveIndexFileIfStale();
  } catch (const std::exception& failure) {
    call.err << "edbtool load: loaded " << rows.size() << " record(s), but the index file could not be written: "
             << failure.what() << "; it is rebuilt when the table is next opened\n";
    return 1;
  }
  call.out << "loaded " << rows.size() << " record(s)\n";
  return 0;
}

}  // namespace ombrel::edbtool
