// Filter expressions over a whole table (index and scan paths), index
// selection by name and Locate through the cursor.
#include "engine/access/table_filter.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "cursor_fixture.h"
#include "engine/access/vela_table.h"
#include "engine/table/vela_data_manager.h"

namespace ombrel::engine::test {
namespace {

constexpr double kDay = 42005;  // 1 January 2015

// Table "T": id, i integer, s string, d date, f float, w smallint (no
// index), notes string; indexes on i, s (case-sensitive), s
// (case-insensitive), d, and f descending.
class TableFilterTest : public ::testing::Test {
 protected:
  // Each test gets a freshly created table T, so the first record added gets id 1
  // (ConditionEdgeCasesOverTheTable relies on this).
  TableFilterTest() {
    CreateMixedTable("T", true);
    table.SetDatabaseName("CLD");
    table.SetTableName("T");
    table.Open();
  }

  // Appends a record; a value left out (nullptr / empty optional) is NULL.
  void Add(const int* i, const char* s, const int* d = nullptr, const double* f = nullptr, const int* w = nullptr) {
    table.Append();
    if (i) table.FieldByName("i").SetAsInteger(*i);
    if (s) table.FieldByName("s").SetAsString(s);
    // d is a whole number of days added to kDay, stored as a date-time.
    if (d) table.FieldByName("d").SetAsDateTime(kDay + *d);
    if (f) table.FieldByName("f").SetAsFloat(*f);
    if (w) table.FieldByName("w").SetAsInteger(*w);
    table.Post();
  }

  // The ids of the records the expression accepts, by the given path.
  enum Path { kIndexed, kScan, kPerRecord };
  // Parses once with the given options, gets one accept byte per record position, then maps
  // accepted positions to their auto-increment ids. The ids come out in record order, so the three
  // paths can be compared as vectors.
  std::vector<int> Ids(const std::string& expression, TFilterOptions options, Path path) {
    TVelaDataManager& data = *table.DataManager();
    TTableSearchFields fields(data);
    TSearchParser parser;
    parser.SetOptions(options);
    parser.Parse(expression, fields);
    std::vector<uint8_t> bits;
    if (path == kPerRecord) {
      for (int32_t r = 0; r < data.RecordCount(); ++r)
        bits.push_back(parser.Evaluate(TTableSearchRecord(data, data.GetRecord(r), r)) ? 1 : 0);
    } else {
      bits = TTableFilter(data, fields).Evaluate(parser, path == kIndexed);
    }
    std::vector<int> ids;
    for (int32_t r = 0; r < data.RecordCount(); ++r) {
      // The result is read by record position, so TTableFilter must return at least RecordCount
      // entries.
      if (!bits[static_cast<size_t>(r)]) continue;
      TSearchValue id;
      TTableSearchRecord(data, data.GetRecord(r), r).GetValue(TSearchFields::kAutoIncField, id);
      ids.push_back(static_cast<int>(id.integer));
    }
    return ids;
  }

  AgendaFiles files;
  TVelaTable table;
};

// A random filter expression over the fields of "T".
class ExpressionMaker {
 public:
  // A fixed seed makes the generated expressions the same on every run.
  explicit ExpressionMaker(unsigned seed) : random_(seed) {}

  // Pick(6) yields 0 to 5, and both 0 and 5 fall to the default, so a non-zero depth still ends in
  // a plain condition one time in three. With depth 3, the and/or branches give at most 2 × 2 × 2
  // = 8 conditions.
  std::string Expression(int depth) {
    switch (depth > 0 ? Pick(6) : 0) {
      case 1: return Expression(depth - 1) + " and " + Expression(depth - 1);
      case 2: return Expression(depth - 1) + " or " + Expression(depth - 1);
      case 3: return "not " + Expression(depth - 1);
      case 4: return "(" + Expression(depth - 1) + ")";
      default: return Condition();
    }
  }

 private:
  // Uniform over 0 to n - 1.
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  template <typename T>
  const T& OneOf(const std::vector<T>& items) {
    return items[static_cast<size_t>(Pick(static_cast<int>(items.size())))];
  }

  // One condition in ten is a NULL test on any field, id and the bracketed form included. For s,
  // one remaining case in five is a like; the others compare with strings that include "" (read as
  // a NULL test) and "ab*" (partial).
  std::string Condition() {
    static const std::vector<std::string> kOperators = {"=", "<>", "<=", ">=", "<", ">"};
    std::string field = OneOf(std::vector<std::string>{"i", "s", "d", "f", "w", "id", "[s]"});
    if (Pick(10) == 0) return field + (Pick(2) ? " is null" : " is not null");
    if (field == "s" || field == "[s]") {
      if (Pick(5) == 0)
        return field + (Pick(2) ? " like '" : " not like '") + OneOf(std::vector<std::string>{"a%", "%b", "a_", "%"}) +
               "'";
      return field + " " + OneOf(kOperators) + " '" +
             OneOf(std::vector<std::string>{"", "a", "ab", "abc", "b", "B", "Ab", "ba", "ab*"}) + "'";
    }
    std::string value;
    if (field == "d") {
      // Days 1 to 5 give '01/01/2015' to '05/01/2015'.
      value = "'0" + std::to_string(1 + Pick(5)) + "/01/2015'";
    } else if (field == "f") {
      // Decimal values use a comma, as the parser reads them.
      value = OneOf(std::vector<std::string>{"-1", "0", "0,5", "1,5", "2"});
    } else {
      // Pick(7) - 2 spans -2 to 4, a little wider than the stored i values.
      value = std::to_string(Pick(7) - 2);
    }
    return field + " " + OneOf(kOperators) + " " + value;
  }

  std::mt19937 random_;
};

TEST_F(TableFilterTest, IndexedScanAndPerRecordPathsAgreeOnRandomExpressions) {
  std::mt19937 random(7);
  // True when the draw is at least percent, so maybe(15) holds 85 times in 100 and each value is
  // NULL about 15% of the time.
  auto maybe = [&](int percent) { return static_cast<int>(random() % 100) >= percent; };
  const std::vector<const char*> texts = {"a", "ab", "abc", "abd", "b", "B", "Ab", "ba", "", "ac"};
  for (int n = 0; n < 600; ++n) {  // enough for long index runs
    // i ranges over -3 to 3, d over 0 to 5 and w over -2 to 2.
    int i = static_cast<int>(random() % 7) - 3, d = static_cast<int>(random() % 6), w = static_cast<int>(random() % 5) - 2;
    // Draws 0 to 4, halved, minus 1, giving -1, -0.5, 0, 0.5 or 1.
    double f = static_cast<double>(random() % 5) / 2 - 1;
    Add(maybe(15) ? &i : nullptr, maybe(15) ? texts[random() % texts.size()] : nullptr, maybe(15) ? &d : nullptr,
        maybe(15) ? &f : nullptr, maybe(15) ? &w : nullptr);
  }
  // The index path is taken where it should be.
  {
    TVelaDataManager& data = *table.DataManager();
    TTableSearchFields fields(data);
    TSearchParser parser;
    parser.SetOptions(foNoPartialCompare);
    // These single conditions must get an index number of 0 or more. foNoPartialCompare is set,
    // and values are prepared before IndexFor is asked.
    for (const char* text : {"i < 1", "s = 'ab'", "d >= '02/01/2015'", "id > 3"}) {
      parser.Parse(text, fields);
      parser.PrepareValues();
      EXPECT_GE(TTableFilter(data, fields).IndexFor(*parser.Root()->condition, false), 0) << text;
    }
    // w has no index, and "f < 1" and the like get none either, so these must give a negative
    // number.
    for (const char* text : {"w < 1", "f < 1", "s like 'a%'"}) {
      parser.Parse(text, fields);
      parser.PrepareValues();
      EXPECT_LT(TTableFilter(data, fields).IndexFor(*parser.Root()->condition, false), 0) << text;
    }
  }
  ExpressionMaker maker(11);
  // All four combinations of the two options; n % 4 gives each expression one of them in turn.
  const TFilterOptions optionSets[] = {0, foCaseInsensitive, foNoPartialCompare, foCaseInsensitive | foNoPartialCompare};
  for (int n = 0; n < 400; ++n) {
    const std::string expression = maker.Expression(3);
    const TFilterOptions options = optionSets[n % 4];
    const std::vector<int> indexed = Ids(expression, options, kIndexed);
    // ASSERT stops at the first disagreement and prints its expression and options.
    ASSERT_EQ(indexed, Ids(expression, options, kScan)) << expression << " options " << options;
    ASSERT_EQ(indexed, Ids(expression, options, kPerRecord)) << expression << " options " << options;
  }
}

// Two conditions on one index joined by "and" take the overlap of their
// runs of the index: empty, partial, single-valued, bounded by NULLs, and the
// cases that do not overlap runs ("<>", other index, other case rule).
TEST_F(TableFilterTest, IntervalsOnOneIndexAgreeWithEveryRecordPath) {
  std::mt19937 random(3);
  const std::vector<const char*> texts = {"a", "ab", "B", "b", "Ab", "ba"};
  for (int n = 0; n < 300; ++n) {
    int i = static_cast<int>(random() % 7) - 3, d = static_cast<int>(random() % 6);
    // About one record in eight has i, s and d all NULL, so runs are bounded by NULLs.
    const bool nulls = random() % 8 == 0;
    Add(nulls ? nullptr : &i, nulls ? nullptr : texts[random() % texts.size()], nulls ? nullptr : &d);
  }
  const char* expressions[] = {
      "i >= -1 and i < 2",   "i > 1 and i <= 1",   "i < 2 and i > -2",    "i >= 0 and i <= 0",
      "i = 1 and i >= 1",    "i < 0 and i = 2",    "i <= 2 and i <> 0",   "i is null and i < 1",
      "i < 1 and i is null", "i > -3 and i >= 5",  "id > 10 and id < 20", "d >= '02/01/2015' and d < '04/01/2015'",
      "s >= 'a' and s < 'b'", "s > 'B' and s <= 'b'", "i >= 0 and s < 'b'", "(i > 0 and i < 3) and i <> 2",
      "not (i >= 0 and i < 2)", "i < 3 and i > 0 or i = -3",
  };
  for (const char* expression : expressions) {
    // Only with partial comparison off, with and without case folding, so s conditions can fall on
    // either string index.
    for (TFilterOptions options : {TFilterOptions{foNoPartialCompare}, TFilterOptions{foNoPartialCompare | foCaseInsensitive}}) {
      const std::vector<int> expected = Ids(expression, options, kPerRecord);
      EXPECT_EQ(Ids(expression, options, kIndexed), expected) << expression << " options " << options;
      EXPECT_EQ(Ids(expression, options, kScan), expected) << expression << " options " << options;
    }
  }
  // "i > 1 and i <= 1" is an empty overlap, so the index path must return no records at all.
  EXPECT_EQ(Ids("i > 1 and i <= 1", foNoPartialCompare, kIndexed), std::vector<int>{});
}

TEST_F(TableFilterTest, ConditionEdgeCasesOverTheTable) {
  const int one = 1, two = 2;
  Add(&one, "abc");   // id 1
  Add(nullptr, "ab"); // id 2
  Add(&two, nullptr); // id 3
  Add(&one, "ac");    // id 4
  Add(&two, "abd");   // id 5
  struct Case {
    const char* expression;
    TFilterOptions options;
    std::vector<int> ids;
  };
  const Case cases[] = {
      {"s = 'ab'", 0, {1, 2, 5}},            // partial: "ab" accepts "abc"
      {"s = 'ab'", foNoPartialCompare, {2}},
      {"s = ''", 0, {3}},                    // an empty quoted value is NULL
      {"s <> ''", 0, {1, 2, 4, 5}},
      {"i < 2", 0, {1, 2, 4}},               // NULL is below every value
      {"i > 1", 0, {3, 5}},
      {"s like 'a%c'", 0, {1, 4}},
      {"s not like 'a%c'", 0, {2, 5}},       // NULL matches neither
      {"[notes] is null and not (i = 1)", 0, {2, 3, 5}},
  };
  for (const Case& c : cases) {
    for (Path path : {kIndexed, kScan, kPerRecord})
      EXPECT_EQ(Ids(c.expression, c.options, path), c.ids) << c.expression << " path " << path;
  }
  // Through the cursor's visible list, in the order of ix_s.
  table.SetIndexName("ix_s");
  // With ix_s as the order and partial comparison on, ids 1, 2 and 5 pass, and they are seen in
  // string order.
  table.SetFilter("s = 'ab'");
  table.SetFiltered(true);
  std::vector<std::string> seen;
  for (table.First(); !table.Eof(); table.Next()) seen.push_back(table.FieldByName("s").AsString());
  EXPECT_EQ(seen, (std::vector<std::string>{"ab", "abc", "abd"}));
  // The filter is switched off before the options and text change, then switched on again.
  table.SetFiltered(false);
  table.SetFilterOptions(foNoPartialCompare);
  table.SetFilter("[s] = 'ab'");  // partial comparison is decided when the text is parsed
  table.SetFiltered(true);
  // Only id 2 holds exactly "ab".
  EXPECT_EQ(table.RecordCount(), 1);
}

TEST_F(TableFilterTest, ParseErrorsOfTrailingOperatorAndNotPrefixedName) {
  TVelaDataManager& data = *table.DataManager();
  TTableSearchFields fields(data);
  TSearchParser parser;
  // A trailing "or" leaves an empty field name.
  EXPECT_EQ(MessageOf([&] { parser.Parse("i = 1 or", fields); }), "Invalid field name \"\"");
  // Through the table's fields too, "notes" splits into "not" and "es", and T has no field es.
  EXPECT_EQ(MessageOf([&] { parser.Parse("notes = 'x'", fields); }),
            "Error in TVelaDataManager.InternalGetFieldNo - field \"es\" not found!");
  // MessageOf gives "no error" when the call does not throw.
  EXPECT_EQ(MessageOf([&] { parser.Parse("[notes] = 'x'", fields); }), "no error");
}

TEST_F(TableFilterTest, IndexNameIgnoresCaseAndKeepsThePreviousOrderWhenUnknown) {
  const int one = 1, two = 2;
  Add(&two, "a");
  Add(&one, "b");
  // The name is matched without regard to case; ordering by i puts the record with i = 1, holding
  // "b", first.
  table.SetIndexName("IX_I");
  table.First();
  EXPECT_EQ(table.FieldByName("s").AsString(), "b");
  EXPECT_EQ(MessageOf([&] { table.SetIndexName("absent"); }),
            "Error in TVelaDataSet.OpenIndex - index \"absent\" not found!");
  // After the failed change, the name stays as written before and the order is kept.
  EXPECT_EQ(table.IndexName(), "IX_I");
  table.First();
  EXPECT_EQ(table.FieldByName("s").AsString(), "b");
}

TEST_F(TableFilterTest, InternalIndexDefsLeaveOutAutomaticIndexes) {
  std::vector<std::string> all, internal;
  for (const TIndexDef& def : table.IndexDefs()) all.push_back(def.name);
  for (const TIndexDef& def : table.InternalIndexDefs()) internal.push_back(def.name);
  // Exactly one definition is left out: the first of IndexDefs, whose name starts with "@".
  EXPECT_EQ(all.size(), internal.size() + 1);
  EXPECT_EQ(all.front().substr(0, 1), "@");
  EXPECT_EQ(internal, (std::vector<std::string>{"ix_i", "ix_s", "ix_sci", "ix_d", "ix_f"}));
}

// Only the files fixture is shared; each test opens its own tables with OpenOn.
class LocateTest : public ::testing::Test {
 protected:
  AgendaFiles files;
};

TEST_F(LocateTest, DayAndIdKeysAndNullKey) {
  TVelaTable days, tasks;
  OpenOn(days, "JOUR", "ind_quand");
  // Days kDay - 1 to kDay + 1, titled "jour -1" to "jour 1".
  for (int i = -1; i <= 1; ++i) {
    days.Append();
    days.FieldByName("quand").SetAsDateTime(kDay + i);
    days.FieldByName("titre").SetAsString("jour " + std::to_string(i));
    days.Post();
  }
  days.First();
  EXPECT_TRUE(days.Locate("quand", {TDateValue{kDay}}, 0));  // 2015-01-01
  EXPECT_EQ(days.FieldByName("titre").AsString(), "jour 0");
  EXPECT_FALSE(days.Locate("quand", {TDateValue{kDay + 10}}, 0));
  // A Locate that finds nothing leaves the cursor where it was.
  EXPECT_EQ(days.FieldByName("titre").AsString(), "jour 0");
  // An empty TVariant key finds no record.
  EXPECT_FALSE(days.Locate("quand", {TVariant{}}, 0));

  OpenOn(tasks, "TACHE", "ind_heure_texte");
  // Four tasks t0 to t3 on the same day, at times 0.9 down to 0.6.
  for (int i = 0; i < 4; ++i) AppendTask(tasks, kDay, 0.9 - 0.1 * i, "t" + std::to_string(i));
  // Ids follow the order of appending from 1, so id 2 is the second task, t1.
  EXPECT_TRUE(tasks.Locate("id", {std::int32_t{2}}, 0));
  EXPECT_EQ(tasks.FieldByName("texte").AsString(), "t1");
  EXPECT_FALSE(tasks.Locate("id", {TVariant{}}, 0));
}

TEST_F(LocateTest, RejectingOnFilterRecord) {
  TVelaTable tasks;
  OpenOn(tasks, "TACHE", "ind_heure_texte");
  for (int i = 0; i < 3; ++i) AppendTask(tasks, kDay, 0.5, "t" + std::to_string(i));
  // Rejecting every record leaves the filtered cursor empty, so Eof holds right after First.
  tasks.OnFilterRecord = [](TDataSet&, bool& accept) { accept = false; };
  tasks.SetFiltered(true);
  tasks.First();
  EXPECT_TRUE(tasks.Eof());
  // "id" has an index: its candidates are checked against OnFilterRecord.
  EXPECT_FALSE(tasks.Locate("id", {std::int32_t{2}}, 0));
  // "texte" has none: the scan finds the record, which the cursor then
  // cannot show.
  EXPECT_EQ(MessageOf([&] { tasks.Locate("texte", {std::string("t1")}, 0); }), "Enregistrement non trouvé");
}

}  // namespace
}  // namespace ombrel::engine::test
