// edbtool dump FILE TABLE [--index NAME] [--password PW]: the records of a
// table as CSV (RFC 4180, UTF-8, CRLF line ends), in physical order or in
// the order of the named index. The header line names the id field, then
// the fields in order. NULL is an empty field; ftString and memo texts are
// converted from Windows-1252; dates are written YYYY-MM-DD, times
// HH:MM:SS.zzz, date-times YYYY-MM-DDTHH:MM:SS.zzz (day 1 is 1 January of
// year 1; a date-time holds day x 86,400,000 + milliseconds of the day, and
// one whose day is 0 is read as NULL); floats with a point; booleans as
// true/false; bytes, BLOBs, graphics and BCD values as hexadecimal.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ostream>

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

// Day 1 = 1 January of year 1 (proleptic Gregorian).
std::string DateText(int64_t day) {
  int64_t z = day - 1 - 719162 + 719468;  // days since 1 March of year 0
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int64_t d = doy - (153 * mp + 2) / 5 + 1;
  int64_t m = mp < 10 ? mp + 3 : mp - 9;
  int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  char text[80];
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", static_cast<long long>(y), static_cast<long long>(m),
                static_cast<long long>(d));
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

}  // namespace

int DumpCommand(const Invocation& call) {
  std::vector<std::string> positional;
  std::map<std::string, std::string> options;
  std::string error;
  if (!ParseOptions(call.args, {"--index", "--password"}, positional, options, error) || positional.size() != 2) {
    call.err << "edbtool dump: " << (error.empty() ? "FILE and TABLE expected" : error) << "\n";
    return 2;
  }
  ContainerTables tables(positional[0]);
  OpenedTable opened(tables, positional[1], options["--password"]);
  engine::TVelaDataManager& table = opened.Table();
  std::vector<int32_t> order;
  if (options.count("--index")) {
    int index = table.IndexNumber(options["--index"]);
    if (index < 0) {
      call.err << "edbtool dump: no index \"" << options["--index"] << "\" in table \"" << positional[1] << "\"\n";
      return 1;
    }
    order = table.IndexList(index);
  } else {
    for (int32_t r = 0; r < table.RecordCount(); ++r) order.push_back(r);
  }
  Dumper dumper(table, call.out);
  dumper.Header();
  for (int32_t r : order) dumper.Record(r);
  return 0;
}

}  // namespace ombrel::edbtool
