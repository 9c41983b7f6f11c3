// edbtool dump FILE TABLE [--index NAME] [--filter EXPR [--case-insensitive]
// [--no-partial]] [--locate FIELD=VALUE] [--password PW]: the records of a
// table as CSV (RFC 4180, UTF-8, CRLF line ends), read through a read-only
// table cursor: in physical order, or in the order of the named index
// (IndexName); --filter shows the records the cursor's Filter accepts;
// --locate only the record Locate finds (exit 1 when none); both take the
// user's UTF-8 and compare it with the table's Windows-1252 texts. The header line
// names the id field, then the fields in order. NULL is an empty field;
// ftString and memo texts are converted from Windows-1252; dates are written
// YYYY-MM-DD, times HH:MM:SS.zzz, date-times YYYY-MM-DDTHH:MM:SS.zzz (day 1
// is 1 January of year 1; a date-time holds day x 86,400,000 + milliseconds
// of the day, and one whose day is 0 is read as NULL); floats with a point;
// booleans as true/false; bytes, BLOBs, graphics and BCD values as
// hexadecimal.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <ostream>

#include "engine/access/date_codec.h"
#include "engine/access/table_search.h"
#include "engine/access/vela_database.h"
#include "engine/access/vela_table.h"
#include "engine/container/engine_error.h"
#include "engine/table/byte_io.h"
#include "platform/text_encoding.h"
#include "table_access.h"
#include "table_commands.h"

namespace ombrel::edbtool {

namespace {

using namespace engine::table_bytes;

constexpr int64_t kMsPerDay = 86400000;
constexpr int64_t kLastDay = 3652059;  // 31 December 9999

std::string Csv(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string Hex(const char* bytes, size_t size) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (size_t i = 0; i < size; ++i) {
    auto b = static_cast<unsigned char>(bytes[i]);
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

// Day 1 = 1 January of year 1. REQUIRES: 1 <= day <= kLastDay.
std::string DateText(int64_t day) {
  int year = 0, month = 0, dayOfMonth = 0;
  engine::DateCodec::DecodeDate(engine::DateCodec::FromDateField(static_cast<int32_t>(day)), year, month, dayOfMonth);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, dayOfMonth);
  return text;
}

std::string TimeText(int64_t ms) {
  char text[80];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%03lld", static_cast<long long>(ms / 3600000),
                static_cast<long long>(ms / 60000 % 60), static_cast<long long>(ms / 1000 % 60),
                static_cast<long long>(ms % 1000));
  return text;
}

std::string FloatText(double value) {
  char text[64];
  auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string DateTimeText(double value) {
  if (!std::isfinite(value)) return FloatText(value);
  double day = std::floor(value / static_cast<double>(kMsPerDay));
  if (day == 0) return "";
  if (day < 1 || day > static_cast<double>(kLastDay)) return FloatText(value);
  auto ms = static_cast<int64_t>(std::llround(value - day * static_cast<double>(kMsPerDay)));
  auto whole = static_cast<int64_t>(day);
  if (ms >= kMsPerDay) {
    ms -= kMsPerDay;
    ++whole;
  }
  return DateText(whole) + "T" + TimeText(ms);
}

std::string TextUntilZero(const char* slot, size_t size) {
  return std::string(slot, strnlen(slot, size));
}

std::string WideText(const char* slot, size_t size) {
  std::u16string text;
  for (size_t i = 0; i + 1 < size; i += 2) {
    auto unit = static_cast<char16_t>(static_cast<unsigned char>(slot[i]) | static_cast<unsigned char>(slot[i + 1]) << 8);
    if (unit == 0) break;
    text += unit;
  }
  return platform::Utf16ToUtf8(text);
}

std::string SlotText(const engine::TFieldHeader& field, const char* slot) {
  auto size = static_cast<size_t>(field.size);
  switch (field.type) {
    case engine::ftString: return platform::Windows1252ToUtf8(TextUntilZero(slot, size));
    case engine::ftSmallint: {
      int16_t v;
      std::memcpy(&v, slot, 2);
      return std::to_string(v);
    }
    case engine::ftWord: {
      uint16_t v;
      std::memcpy(&v, slot, 2);
      return std::to_string(v);
    }
    case engine::ftInteger: return std::to_string(GetInt32(slot));
    case engine::ftLargeint: {
      int64_t v;
      std::memcpy(&v, slot, 8);
      return std::to_string(v);
    }
    case engine::ftBoolean: return slot[0] != 0 ? "true" : "false";
    case engine::ftFloat:
    case engine::ftCurrency: return FloatText(GetDouble(slot));
    case engine::ftDate: {
      int32_t day = GetInt32(slot);
      return day >= 1 && day <= kLastDay ? DateText(day) : std::to_string(day);
    }
    case engine::ftTime: {
      int32_t ms = GetInt32(slot);
      return ms >= 0 ? TimeText(ms) : std::to_string(ms);
    }
    case engine::ftDateTime: return DateTimeText(GetDouble(slot));
    case engine::ftWideString: return WideText(slot, size);
    default: return Hex(slot, size);  // ftBytes, ftBCD
  }
}

class Dumper {
 public:
  Dumper(engine::TVelaDataManager& table, std::ostream& out) : table_(table), out_(out) {}

  void Header() {
    out_ << Csv(table_.Header().autoIncName);
    for (const engine::TFieldHeader& field : table_.Fields()) out_ << "," << Csv(field.name);
    out_ << "\r\n";
  }

  void Record(int32_t r) {
    const engine::TRecordLayout& layout = table_.Layout();
    std::vector<char> record(table_.GetRecord(r), table_.GetRecord(r) + layout.recordSize);
    out_ << GetInt32(record.data() + layout.IdOffset());
    const std::vector<engine::TFieldHeader>& fields = table_.Fields();
    for (size_t f = 0; f < fields.size(); ++f) {
      out_ << ",";
      bool null = (record[static_cast<size_t>(layout.nullMapOffset) + f / 8] >> (f % 8)) & 1;
      if (engine::IsBlobType(fields[f].type)) {
        out_ << Csv(BlobText(fields[f], static_cast<int>(f), r));
      } else if (!null) {
        out_ << Csv(SlotText(fields[f], record.data() + layout.fieldOffsets[f]));
      }
    }
    out_ << "\r\n";
  }

 private:
  std::string BlobText(const engine::TFieldHeader& field, int f, int32_t r) {
    table_.ReadBLOBValue(value_, f, r);
    if (field.type == engine::ftMemo || field.type == engine::ftFmtMemo)
      return platform::Windows1252ToUtf8(std::string(value_.begin(), value_.end()));
    return Hex(value_.data(), value_.size());
  }

  engine::TVelaDataManager& table_;
  std::ostream& out_;
  std::vector<char> value_;
};

// Takes the flags (options without a value) out of args.
bool TakeFlag(std::vector<std::string>& args, const std::string& flag) {
  auto it = std::find(args.begin(), args.end(), flag);
  if (it == args.end()) return false;
  args.erase(it);
  return true;
}

// The user types UTF-8; the table's texts (ftString, memos) are Windows-1252
// bytes, which the cursor compares as they are. Wide-string fields take
// UTF-8 values, so a filter is converted only when the table has none.
bool HasWideText(const engine::TVelaDataManager& table) {
  return std::any_of(table.Fields().begin(), table.Fields().end(),
                     [](const engine::TFieldHeader& field) { return field.type == engine::ftWideString; });
}

// The key value of --locate for a field: dates and times given as
// YYYY-MM-DD, HH:MM:SS or YYYY-MM-DDTHH:MM:SS become date values, texts of
// ftString and memo fields become Windows-1252, anything else stays text for
// the cursor to convert by the field's type; an empty value is NULL.
std::optional<engine::TVariant> KeyValue(engine::TVelaTable& cursor, const std::string& field,
                                         const std::string& text) {
  if (text.empty()) return engine::TVariant{};
  engine::TTableSearchFields fields(*cursor.DataManager());
  const int fieldNo = fields.FieldNo(field);
  const engine::TFieldType type =
      fieldNo == engine::TSearchFields::kUnknownField || fieldNo < 0 ? engine::ftUnknown : fields.FieldType(fieldNo);
  if (type == engine::ftString || type == engine::ftMemo || type == engine::ftFmtMemo)
    return engine::TVariant{platform::Utf8ToWindows1252(text)};
  if (type != engine::ftDate && type != engine::ftTime && type != engine::ftDateTime) return engine::TVariant{text};
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  double date = 0, time = 0;
  char tail = 0;
  bool ok = type == engine::ftTime
                ? std::sscanf(text.c_str(), "%d:%d:%d%c", &hour, &minute, &second, &tail) == 3
                : std::sscanf(text.c_str(), "%d-%d-%d%c%d:%d:%d", &year, &month, &day, &tail, &hour, &minute,
                              &second) >= 3;
  if (type != engine::ftTime) ok = ok && engine::DateCodec::TryEncodeDate(year, month, day, date);
  ok = ok && engine::DateCodec::TryEncodeTime(hour, minute, second, 0, time);
  if (!ok) return std::nullopt;
  return engine::TVariant{engine::TDateValue{date + time}};
}

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Raises the messages edbtool gives for a table that is missing or whose
// password is wrong.
void OpenCursor(engine::TVelaDatabase& database, engine::TVelaTable& cursor, const std::string& file,
                const std::string& table, const std::string& password) {
  {
    ContainerTables tables(file);
    std::vector<std::string> names = tables.Names();
    if (std::none_of(names.begin(), names.end(), [&](const std::string& name) { return SameName(name, table); }))
      throw engine::EngineError("table \"" + table + "\" not found");
  }
  // A database of this command's own, closed when the command ends.
  database.SetDatabaseName("EDBTOOL_DUMP");
  database.SetDatabaseFileName(file);
  database.SetReadOnly(true);
  database.Open();
  cursor.SetDatabaseName("EDBTOOL_DUMP");
  cursor.SetTableName(table);
  cursor.SetReadOnly(true);
  cursor.SetPassword(password);
  try {
    cursor.Open();
  } catch (const engine::EngineError& error) {
    if (std::string(error.what()) != "TVelaDataset.OpenTable - invalid password.") throw;
    throw engine::EngineError("table \"" + table + "\" is enciphered: wrong or missing password (--password)");
  }
}

int32_t RecordId(engine::TVelaDataManager& table, int32_t r) {
  engine::TSearchValue id;
  engine::TTableSearchRecord(table, table.GetRecord(r), r).GetValue(engine::TSearchFields::kAutoIncField, id);
  return static_cast<int32_t>(id.integer);
}

}  // namespace

int DumpCommand(const Invocation& call) {
  std::vector<std::string> args = call.args;
  engine::TFilterOptions filterOptions = 0;
  if (TakeFlag(args, "--case-insensitive")) filterOptions |= engine::foCaseInsensitive;
  if (TakeFlag(args, "--no-partial")) filterOptions |= engine::foNoPartialCompare;
  std::vector<std::string> positional;
  std::map<std::string, std::string> options;
  std::string error;
  if (!ParseOptions(args, {"--index", "--password", "--filter", "--locate"}, positional, options, error) ||
      positional.size() != 2 || (options.count("--locate") && options["--locate"].find('=') == std::string::npos)) {
    call.err << "edbtool dump: " << (error.empty() ? "FILE and TABLE expected (--locate FIELD=VALUE)" : error)
             << "\n";
    return 2;
  }
  engine::TVelaDatabase database;
  engine::TVelaTable cursor;
  OpenCursor(database, cursor, positional[0], positional[1], options["--password"]);
  if (options.count("--index")) cursor.SetIndexName(options["--index"]);
  if (options.count("--filter")) {
    cursor.SetFilterOptions(filterOptions);
    const std::string& filter = options["--filter"];
    cursor.SetFilter(HasWideText(*cursor.DataManager()) ? filter : platform::Utf8ToWindows1252(filter));
    cursor.SetFiltered(true);
  }
  engine::TVelaDataManager& table = *cursor.DataManager();
  std::vector<int32_t> order = cursor.VisibleList();
  if (!options.count("--index")) std::sort(order.begin(), order.end());
  if (options.count("--locate")) {
    const std::string& key = options["--locate"];
    const std::string field = key.substr(0, key.find('='));
    std::optional<engine::TVariant> value = KeyValue(cursor, field, key.substr(key.find('=') + 1));
    if (!value) {
      call.err << "edbtool dump: \"" << key.substr(key.find('=') + 1) << "\" is not a date or time of field \""
               << field << "\" (YYYY-MM-DD, HH:MM:SS, YYYY-MM-DDTHH:MM:SS)\n";
      return 2;
    }
    if (!cursor.Locate(field, {*value}, 0)) {
      call.err << "edbtool dump: no record with " << key << "\n";
      return 1;
    }
    const int32_t id = cursor.FieldByName(table.Header().autoIncName).AsInteger();
    std::erase_if(order, [&](int32_t r) { return RecordId(table, r) != id; });
  }
  Dumper dumper(table, call.out);
  dumper.Header();
  for (int32_t r : order) dumper.Record(r);
  return 0;
}

}  // namespace ombrel::edbtool
