// Feeds arbitrary filter texts to the filter parser and evaluates what
// parses against one record: only the engine's own errors may come out.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/access/search_parser.h"
#include "engine/container/engine_error.h"

namespace {

using namespace ombrel::engine;

// Maps the names "s" to "w" to field numbers 0 to 5 and "id" to the auto-increment number;
// FieldType indexes kTypes directly, so it relies on being asked only for 0 to 5.
class Fields : public TSearchFields {
 public:
  int FieldNo(const std::string& name) const override {
    if (name == "id") return kAutoIncField;
    for (int i = 0; i < 6; ++i) {
      if (name == kNames[i]) return i;
    }
    return kUnknownField;
  }
  TFieldType FieldType(int fieldNo) const override { return kTypes[fieldNo]; }
  int FieldSize(int) const override { return 8; }

 private:
  static constexpr const char* kNames[6] = {"s", "i", "f", "d", "t", "w"};
  static constexpr TFieldType kTypes[6] = {ftString, ftInteger, ftFloat, ftDate, ftDateTime, ftWideString};
};

class Record : public TSearchRecord {
 public:
  bool GetValue(int fieldNo, TSearchValue& value) const override {
    // Field 2, the float "f", reports no value so expressions meet a missing value; the others
    // fill every representation at once.
    if (fieldNo == 2) return false;
    value.text = "abc";
    value.wide = u"abc";
    value.integer = 733773;
    value.number = 1.5;
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Fields fields;
  static const Record record;
  TSearchParser parser;
  // The first byte's two low bits choose the options and still belong to the filter text; empty
  // input uses 0.
  parser.SetOptions(size > 0 ? data[0] & 3u : 0u);
  try {
    // Only EngineError is caught; any other exception escapes and counts as a crash.
    parser.Parse(std::string(reinterpret_cast<const char*>(data), size), fields);
    parser.Evaluate(record);
  } catch (const EngineError&) {
  }
  return 0;
}
