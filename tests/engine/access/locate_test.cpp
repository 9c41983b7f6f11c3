// Locate through an index or with several key fields: the most selective
// condition's records, checked against the others and the cursor's
// visibility, against a walk of the cursor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "cursor_fixture.h"
#include "engine/access/locate_candidates.h"
#include "engine/access/vela_table.h"
#include "engine/table/vela_data_manager.h"

namespace ombrel::engine::test {
namespace {

constexpr double kDay = 42005;  // 1 January 2015
const std::vector<std::string> kTexts = {"a", "ab", "abc", "Ab", "AB", "b", "ba", "bab", "c", "ca"};

// Table "L": i (indexed, 40 values: selective), s (indexed case-sensitive
// and case-insensitive), d (leads an index with i), f (descending index
// only: scanned), w (no index, 50 values: selective when scanned).
class SeveralKeyLocateTest : public ::testing::Test {
 protected:
  SeveralKeyLocateTest() {
    CreateMixedTable("L", false);
    table.SetDatabaseName("CLD");
    table.SetTableName("L");
    table.Open();
  }

  // A record of random values, each NULL one time in ten.
  void AddRandom(std::mt19937& random) {
    auto some = [&] { return random() % 10 != 0; };
    table.Append();
    if (some()) table.FieldByName("i").SetAsInteger(static_cast<int>(random() % 40));
    if (some()) table.FieldByName("s").SetAsString(kTexts[random() % kTexts.size()]);
    if (some()) table.FieldByName("d").SetAsDateTime(kDay + static_cast<double>(random() % 6));
    if (some()) table.FieldByName("f").SetAsFloat(static_cast<double>(random() % 5) / 2 - 1);
    if (some()) table.FieldByName("w").SetAsInteger(static_cast<int>(random() % 50));
    table.Post();
  }

  // A random key value of field (NULL now and then when allowed).
  TVariant RandomValue(std::mt19937& random, const std::string& field, bool mayBeNull) {
    if (mayBeNull && random() % 12 == 0) return {};
    if (field == "i") return static_cast<int32_t>(random() % 42);
    if (field == "s") return kTexts[random() % kTexts.size()];
    if (field == "d") return TDateValue{kDay + static_cast<double>(random() % 7)};
    if (field == "f") return static_cast<double>(random() % 6) / 2 - 1;
    return static_cast<int32_t>(random() % 52);
  }

  // Whether the current record's field equals value as Locate compares.
  bool Equal(const std::string& field, const TVariant& value, TLocateOptions options) {
    TField& f = table.FieldByName(field);
    if (VarIsNull(value)) return f.IsNull();
    if (f.IsNull()) return false;
    if (field == "s") {
      std::string stored = f.AsString(), wanted = std::get<std::string>(value);
      if (options & loPartialKey) stored = stored.substr(0, wanted.size());
      if (options & loCaseInsensitive) {
        for (std::string* text : {&stored, &wanted})
          for (char& c : *text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      }
      return stored == wanted;
    }
    if (field == "d") return f.AsDateTime() == std::get<TDateValue>(value).value;
    if (field == "f") return f.AsFloat() == std::get<double>(value);
    return f.AsInteger() == std::get<int32_t>(value);
  }

  // The id of the first record the cursor shows whose fields equal values.
  std::optional<int> Reference(const std::vector<std::string>& fields, const std::vector<TVariant>& values,
                               TLocateOptions options) {
    if (VarIsNull(values.back())) return std::nullopt;
    for (table.First(); !table.Eof(); table.Next()) {
      bool all = true;
      for (size_t k = 0; k < fields.size() && all; ++k) all = Equal(fields[k], values[k], options);
      if (all) return table.FieldByName("id").AsInteger();
    }
    return std::nullopt;
  }

  AgendaFiles files;
  TVelaTable table;
};

TEST_F(SeveralKeyLocateTest, AgreesWithAWalkOfTheCursorOnRandomTables) {
  std::mt19937 random(23);
  for (int n = 0; n < 600; ++n) AddRandom(random);
  const std::vector<std::string> fieldNames = {"i", "s", "d", "f", "w"};
  const std::vector<std::string> indexNames = {"", "ix_i", "ix_sci", "ix_d", "ix_f"};
  const std::vector<std::string> filters = {"", "w <> 3 and f >= 0", "s > 'ab' or i < 20"};
  int found = 0;
  for (int round = 0; round < 30; ++round) {
    table.SetIndexName(indexNames[static_cast<size_t>(round) % indexNames.size()]);
    table.SetFilter(filters[static_cast<size_t>(round / 5) % filters.size()]);
    const bool onFilter = round % 2 == 1;
    table.OnFilterRecord = [onFilter](TDataSet& dataSet, bool& accept) {
      accept = !onFilter || dataSet.FieldByName("id").AsInteger() % 3 != 0;
    };
    table.SetFiltered(false);
    table.SetFiltered(true);
    for (int n = 0; n < 12; ++n) {
      std::vector<std::string> fields = fieldNames;
      std::shuffle(fields.begin(), fields.end(), random);
      fields.resize(2 + random() % 2);
      std::vector<TVariant> values;
      for (size_t k = 0; k < fields.size(); ++k) values.push_back(RandomValue(random, fields[k], true));
      const auto options = static_cast<TLocateOptions>(random() % 4);
      std::string keyFields;
      for (const std::string& field : fields) keyFields += (keyFields.empty() ? "" : ";") + field;
      const std::optional<int> expected = Reference(fields, values, options);
      const bool located = table.Locate(keyFields, values, options);
      ASSERT_EQ(located, expected.has_value()) << keyFields << " round " << round << " options " << options;
      if (!located) continue;
      ++found;
      ASSERT_EQ(table.FieldByName("id").AsInteger(), *expected) << keyFields << " round " << round;
    }
  }
  EXPECT_GT(found, 60);  // the comparison is not only about misses
}

// One key field with a fitting index. A cut (partial) text key is not a run
// of the index: with the collation "a" < "ab" < "Ab" < "abc", the records
// beginning with "a" lie on both sides of "Ab", so they are found by a scan.
TEST_F(SeveralKeyLocateTest, OneIndexedFieldAgreesWithAWalkAlsoForCutKeys) {
  std::mt19937 random(41);
  for (int n = 0; n < 300; ++n) AddRandom(random);
  const std::vector<std::string> keys = {"a", "A", "ab", "Ab", "aB", "AB", "abc", "b", "B", "ca"};
  int found = 0;
  for (const char* index : {"ix_s", "ix_sci", "ix_i", ""}) {
    table.SetIndexName(index);
    for (bool onFilter : {false, true}) {
      table.OnFilterRecord = [onFilter](TDataSet& dataSet, bool& accept) {
        accept = !onFilter || dataSet.FieldByName("id").AsInteger() % 3 != 0;
      };
      table.SetFiltered(onFilter);
      for (const std::string& key : keys) {
        for (TLocateOptions options = 0; options < 4; ++options) {
          const std::optional<int> expected = Reference({"s"}, {key}, options);
          const bool located = table.Locate("s", {key}, options);
          ASSERT_EQ(located, expected.has_value()) << key << " index " << index << " options " << options;
          if (!located) continue;
          ++found;
          ASSERT_EQ(table.FieldByName("id").AsInteger(), *expected)
              << key << " index " << index << " options " << options;
        }
      }
    }
  }
  EXPECT_GT(found, 200);
}

TEST_F(SeveralKeyLocateTest, CandidatesComeFromTheMostSelectiveCondition) {
  std::mt19937 random(5);
  for (int n = 0; n < 400; ++n) AddRandom(random);
  TVelaDataManager& data = *table.DataManager();
  TTableSearchFields fields(data);
  auto condition = [&](const std::string& field, const std::string& value) {
    TSearchCondition c(fields.FieldNo(field), field, soEqual);
    c.SetValue(value);
    c.Prepare(fields);
    return c;
  };
  auto count = [&](const TSearchCondition& c) {
    int matching = 0;
    for (int32_t r = 0; r < data.RecordCount(); ++r)
      matching += c.Matches(TTableSearchRecord(data, data.GetRecord(r), r), fields, false) ? 1 : 0;
    return matching;
  };
  struct Case {
    std::vector<std::pair<std::string, std::string>> conditions;
    size_t chosen;
  };
  // d and f match about a sixth and a fifth: the fewer wins; i (indexed)
  // and w (scanned) match about a fortieth or fiftieth: the first such wins.
  const std::vector<Case> cases = {
      {{{"d", "03/01/2015"}, {"i", "7"}}, 1},
      {{{"w", "7"}, {"d", "03/01/2015"}}, 0},
      {{{"f", "0"}, {"w", "7"}, {"i", "7"}}, 2},
  };
  for (const Case& c : cases) {
    std::vector<TSearchCondition> conditions;
    for (const auto& [field, value] : c.conditions) conditions.push_back(condition(field, value));
    TLocateCandidates candidates(data, fields, false);
    const std::vector<int32_t> records = candidates.Collect(conditions);
    EXPECT_EQ(candidates.Chosen(), c.chosen) << c.conditions[0].first;
    EXPECT_EQ(static_cast<int>(records.size()), count(conditions[candidates.Chosen()]));
    for (int32_t r : records)
      EXPECT_TRUE(conditions[candidates.Chosen()].Matches(TTableSearchRecord(data, data.GetRecord(r), r),
                                                          fields, false));
  }
  // None selective: the one with the fewest records.
  std::vector<TSearchCondition> loose = {condition("f", "0"), condition("d", "03/01/2015"),
                                         condition("s", "ab")};
  std::vector<int> counts;
  for (const TSearchCondition& c : loose) counts.push_back(count(c));
  TLocateCandidates candidates(data, fields, false);
  candidates.Collect(loose);
  EXPECT_EQ(counts[candidates.Chosen()], *std::min_element(counts.begin(), counts.end()));
}

}  // namespace
}  // namespace ombrel::engine::test
