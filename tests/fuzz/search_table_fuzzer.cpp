// Parses arbitrary filter texts against one fixed table and evaluates what
// parses three ways: over the whole table through its indexes, over the
// whole table record by record, and for each record alone; then through a
// cursor whose visible list must hold exactly the accepted records in index
// order. Any disagreement traps; any exception other than the engine's own
// error type is a crash.
//
// The table, made once in a temporary folder: 300 records with NULLs among
// string, integer, float, date, date-time, boolean, largeint and wide-string
// values; indexes on a string without regard to case, a string with case,
// an integer then a float, a float, a date-time, a largeint, the record id,
// and a descending date (never searched).
//
// Input: the first byte's two low bits are the filter options; the whole
// input is the filter text.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/access/table_filter.h"
#include "engine/access/table_search.h"
#include "engine/access/vela_database.h"
#include "engine/access/vela_table.h"
#include "engine/container/engine_error.h"
#include "engine/table/vela_data_manager.h"
#include "run_folder.h"

namespace {

using namespace ombrel::engine;

constexpr int kRecords = 300;
constexpr double kDay = 42005;  // 1 January 2015

class FixedTable {
 public:
  FixedTable() {
    folder_ = ombrel::fuzz::RunFolder("ombrel_fuzz_search_table");
    // Never freed: the engine's static sessions still reach them at exit.
    database_ = new TVelaDatabase();
    database_->SetDatabaseName("FUZZ");
    database_->SetDatabaseFileName((folder_ / "fuzz.edb").string());
    database_->Open();
    cursor_ = new TVelaTable();
    cursor_->SetDatabaseName("FUZZ");
    cursor_->SetTableName("T");
    Define(*cursor_);
    cursor_->CreateTable();
    cursor_->SetIndexName("ix_t");
    cursor_->Open();
    Fill(*cursor_);
    fields_ = new TTableSearchFields(*cursor_->DataManager());
  }

  TVelaTable& Cursor() { return *cursor_; }
  TVelaDataManager& Storage() { return *cursor_->DataManager(); }
  const TTableSearchFields& Fields() const { return *fields_; }

 private:
  static void Define(TVelaTable& table) {
    table.FieldDefs().Add("id", ftAutoInc);
    table.FieldDefs().Add("s", ftString, 12);
    table.FieldDefs().Add("c", ftString, 12);
    table.FieldDefs().Add("i", ftInteger);
    table.FieldDefs().Add("f", ftFloat);
    table.FieldDefs().Add("d", ftDate);
    table.FieldDefs().Add("t", ftDateTime);
    table.FieldDefs().Add("b", ftBoolean);
    table.FieldDefs().Add("l", ftLargeint);
    table.FieldDefs().Add("w", ftWideString, 12);
    table.CreateIndexDefs = {{"ix_s", "s", "", "s", 0},  {"ix_c", "c", "", "", 0},    {"ix_if", "i;f", "", "", 0},
                             {"ix_f", "f", "", "", 0},   {"ix_t", "t", "", "", 0},    {"ix_l", "l", "", "", 0},
                             {"ix_id", "id", "", "", 0}, {"ix_dd", "d", "d", "", 0}};
  }

  static void Fill(TVelaTable& table) {
    const std::vector<std::string> texts = {"a",  "A",   "ab", "AB", "Ab", "abc", "b", "B", "ba", "z",
                                            "a b", "a%", "a_", "\xE9t\xE9", "\xC9T\xC9", "abcdefghijkl"};
    const std::vector<std::string> wides = {"a", "A", "ab", "b", "\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9"};
    const std::vector<double> floats = {-1.5, -0.0, 0.0, 0.5, 1, 2.25, 1e300, -1e-300};
    const std::vector<int64_t> larges = {-5, 0, 3, int64_t{1} << 40, -(int64_t{1} << 40), INT64_MAX, INT64_MIN};
    const std::vector<int32_t> integers = {-3, -2, -1, 0, 1, 2, 3, INT32_MIN, INT32_MAX};
    std::mt19937 random(2015);
    auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    auto present = [&] { return random() % 100 >= 15; };
    for (int n = 0; n < kRecords; ++n) {
      table.Append();
      if (present()) table.FieldByName("s").SetAsString(texts[pick(texts.size())]);
      if (present()) table.FieldByName("c").SetAsString(texts[pick(texts.size())]);
      if (present()) table.FieldByName("i").SetAsInteger(integers[pick(integers.size())]);
      if (present()) table.FieldByName("f").SetAsFloat(floats[pick(floats.size())]);
      if (present()) table.FieldByName("d").SetAsDateTime(kDay + static_cast<double>(pick(6)));
      if (present()) table.FieldByName("t").SetAsDateTime(kDay + static_cast<double>(pick(4)) + pick(3) * 0.25);
      if (present()) table.FieldByName("b").SetAsBoolean(pick(2) == 0);
      if (present()) table.FieldByName("l").SetAsLargeInt(larges[pick(larges.size())]);
      if (present()) table.FieldByName("w").SetAsString(wides[pick(wides.size())]);
      table.Post();
    }
  }

  std::filesystem::path folder_;
  TVelaDatabase* database_ = nullptr;
  TVelaTable* cursor_ = nullptr;
  TTableSearchFields* fields_ = nullptr;
};

// One way of evaluating: the records it accepts, or the error it raised.
struct Outcome {
  std::vector<uint8_t> bits;
  bool failed = false;
  std::string message;
};

template <typename Work>
Outcome Run(Work work) {
  Outcome outcome;
  try {
    outcome.bits = work();
  } catch (const EngineError& error) {
    outcome.failed = true;
    outcome.message = error.what();
  }
  return outcome;
}

void Agree(const Outcome& a, const Outcome& b) {
  if (a.failed != b.failed || a.message != b.message || a.bits != b.bits) __builtin_trap();
}

// The cursor's visible list under the filter: the accepted records in the
// order of its index. An expression that fails to evaluate raises when the
// filter is set or, as the cursor makes its list when first used, at that
// use; every later use raises again, so no record is ever walked.
void CheckCursor(FixedTable& table, const std::string& text, TFilterOptions options, const Outcome& expected) {
  TVelaTable& cursor = table.Cursor();
  cursor.SetFiltered(false);
  cursor.SetFilterOptions(options);
  cursor.SetFilter(text);
  bool failed = false;
  std::vector<int32_t> visible;
  try {
    cursor.SetFiltered(true);
    visible = cursor.VisibleList();
  } catch (const EngineError&) {
    failed = true;
  }
  if (failed != expected.failed) __builtin_trap();
  std::vector<int32_t> wanted;
  if (!failed) {
    for (int32_t r : table.Storage().IndexList(table.Storage().IndexNumber("ix_t")))
      if (expected.bits[static_cast<size_t>(r)]) wanted.push_back(r);
  }
  if (visible != wanted) __builtin_trap();
  int walked = 0;
  try {
    for (cursor.First(); !cursor.Eof(); cursor.Next()) ++walked;
  } catch (const EngineError&) {
    if (!failed) __builtin_trap();
  }
  if (walked != static_cast<int>(wanted.size())) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static FixedTable table;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const TFilterOptions options = size > 0 ? data[0] & 3u : 0u;
  TVelaDataManager& storage = table.Storage();
  TSearchParser parser;
  parser.SetOptions(options);
  try {
    parser.Parse(text, table.Fields());
  } catch (const EngineError&) {
    return 0;
  }
  if (parser.Root() == nullptr) return 0;  // blank
  const Outcome indexed = Run([&] { return TTableFilter(storage, table.Fields()).Evaluate(parser, true); });
  const Outcome scanned = Run([&] { return TTableFilter(storage, table.Fields()).Evaluate(parser, false); });
  const Outcome single = Run([&] {
    std::vector<uint8_t> bits;
    for (int32_t r = 0; r < storage.RecordCount(); ++r)
      bits.push_back(parser.Evaluate(TTableSearchRecord(storage, storage.GetRecord(r), r)) ? 1 : 0);
    return bits;
  });
  Agree(indexed, scanned);
  Agree(indexed, single);
  CheckCursor(table, text, options, indexed);
  return 0;
}
