// The master-detail link of the table cursor over real tables.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cursor_fixture.h"
#include "engine/access/data_source.h"
#include "engine/access/vela_table.h"

namespace ombrel::engine::test {
namespace {

constexpr double kDay = 42005;  // 1 January 2015

std::vector<std::string> Column(TVelaTable& table, const std::string& field) {
  std::vector<std::string> values;
  for (table.First(); !table.Eof(); table.Next()) values.push_back(table.FieldByName(field).AsString());
  return values;
}

// Master "JOUR" (the agenda's days, index on "quand") and a detail table
// shaped like "TACHE" whose index leads with "quand".
class MasterDetailTest : public ::testing::Test {
 protected:
  MasterDetailTest() {
    TVelaTable creator;
    creator.SetDatabaseName("CLD");
    creator.SetTableName("TACHEQ");
    DefineTache(creator);
    creator.CreateIndexDefs = {{"ind_quand_heure", "quand;heure", "", "", 0}};
    creator.CreateTable();
    OpenOn(days, "JOUR", "ind_quand");
    for (int i = 0; i < 3; ++i) AddDay(kDay + i, "jour " + std::to_string(i));
    AddDay(0, "sans date");  // NULL "quand": first in the index
    OpenOn(tasks, "TACHEQ", "ind_quand_heure");
    int hour = 0;
    for (const char* text : {"a0", "b0", "a1", "b1", "c1", "a2"})
      AppendTask(tasks, kDay + (text[1] - '0'), 0.1 * ++hour, text);
    tasks.Append();  // a task without a day
    tasks.FieldByName("texte").SetAsString("nul");
    tasks.Post();
  }

  void AddDay(double day, const std::string& title) {
    days.Append();
    if (day != 0) days.FieldByName("quand").SetAsDateTime(day);
    days.FieldByName("titre").SetAsString(title);
    days.Post();
  }

  void Link() {
    tasks.SetMasterFields("quand");
    tasks.SetMasterSource(&source);
  }

  AgendaFiles files;
  TVelaTable days, tasks;
  TDataSource source{&days};
};

TEST_F(MasterDetailTest, DetailShowsTheMasterRowsAndFollowsItsMoves) {
  Link();
  ASSERT_TRUE(tasks.MasterLinkActive());
  days.First();  // the day without a date: the tasks without one
  EXPECT_EQ(tasks.MasterExpression(), "([quand] IS NULL )");
  EXPECT_EQ(Column(tasks, "texte"), (std::vector<std::string>{"nul"}));
  days.Next();
  EXPECT_EQ(tasks.MasterExpression(), "([quand] = '01/01/2015')");
  EXPECT_EQ(Column(tasks, "texte"), (std::vector<std::string>{"a0", "b0"}));
  days.Next();
  EXPECT_EQ(tasks.FieldByName("texte").AsString(), "a1");  // moved to the first detail row
  EXPECT_EQ(tasks.RecordCount(), 3);
  days.Last();
  EXPECT_EQ(Column(tasks, "texte"), (std::vector<std::string>{"a2"}));
  ASSERT_TRUE(days.Locate("quand", {TDateValue{kDay + 1}}, 0));
  EXPECT_EQ(Column(tasks, "texte"), (std::vector<std::string>{"a1", "b1", "c1"}));

  // A filter narrows the linked rows further; Locate sees only them.
  tasks.SetFilter("texte <> 'b1'");
  tasks.SetFiltered(true);
  EXPECT_EQ(Column(tasks, "texte"), (std::vector<std::string>{"a1", "c1"}));
  EXPECT_FALSE(tasks.Locate("texte", {std::string("a0")}, 0));
  EXPECT_TRUE(tasks.Locate("quand;texte", {TDateValue{kDay + 1}, std::string("c1")}, 0));
  EXPECT_FALSE(tasks.Locate("quand;texte", {TDateValue{kDay + 1}, std::string("b1")}, 0));
  tasks.SetFiltered(false);

  // Without an open master the link is off: every row.
  days.Close();
  EXPECT_FALSE(tasks.MasterLinkActive());
  EXPECT_EQ(tasks.RecordCount(), 7);
  days.Open();
  days.First();
  EXPECT_EQ(Column(tasks, "texte"), (std::vector<std::string>{"nul"}));
  tasks.SetMasterSource(nullptr);
  EXPECT_EQ(tasks.RecordCount(), 7);
}

TEST_F(MasterDetailTest, NewDetailRecordTakesTheMasterValueAndStaysVisible) {
  Link();
  ASSERT_TRUE(days.Locate("quand", {TDateValue{kDay + 2}}, 0));
  tasks.Append();
  EXPECT_DOUBLE_EQ(tasks.FieldByName("quand").AsDateTime(), kDay + 2);
  tasks.FieldByName("heure").SetAsDateTime(0.95);
  tasks.FieldByName("texte").SetAsString("b2");
  tasks.Post();
  EXPECT_EQ(tasks.FieldByName("texte").AsString(), "b2");
  EXPECT_EQ(Column(tasks, "texte"), (std::vector<std::string>{"a2", "b2"}));

  // A posted row that leaves the master's day leaves the list.
  tasks.First();
  tasks.Edit();
  tasks.FieldByName("quand").SetAsDateTime(kDay);
  tasks.Post();
  EXPECT_EQ(tasks.FieldByName("texte").AsString(), "b2");
  EXPECT_EQ(Column(tasks, "texte"), (std::vector<std::string>{"b2"}));
  // An inserted row that does not satisfy the link is stored but not shown.
  tasks.Append();
  tasks.FieldByName("quand").SetAsDateTime(kDay + 1);
  tasks.FieldByName("heure").SetAsDateTime(0.99);
  tasks.FieldByName("texte").SetAsString("d1");
  tasks.Post();
  EXPECT_EQ(Column(tasks, "texte"), (std::vector<std::string>{"b2"}));
  ASSERT_TRUE(days.Locate("quand", {TDateValue{kDay + 1}}, 0));
  EXPECT_EQ(Column(tasks, "texte"), (std::vector<std::string>{"a1", "b1", "c1", "d1"}));

  // The day without a date gives new rows no day.
  days.First();
  tasks.Append();
  EXPECT_TRUE(tasks.FieldByName("quand").IsNull());
  tasks.Cancel();
}

TEST_F(MasterDetailTest, SourceErrorsAndEndsOfTheLink) {
  TDataSource own(&tasks);
  EXPECT_EQ(MessageOf([&] { tasks.SetMasterSource(&own); }),
            "TVelaDataSet.SetDataSource - Invalid DataSource");
  EXPECT_EQ(tasks.MasterSource(), nullptr);
  tasks.SetMasterFields("jour");
  EXPECT_EQ(MessageOf([&] { tasks.SetMasterSource(&source); }), "Field 'jour' not found");
  tasks.SetMasterSource(nullptr);

  // The source, the master and the detail may go in any order.
  auto master = std::make_unique<TVelaTable>();
  OpenOn(*master, "JOUR", "ind_quand");
  auto second = std::make_unique<TDataSource>(master.get());
  tasks.SetMasterFields("quand");
  tasks.SetMasterSource(second.get());
  master->Last();
  EXPECT_EQ(tasks.RecordCount(), 1);
  master.reset();
  EXPECT_EQ(second->DataSet(), nullptr);
  EXPECT_EQ(tasks.RecordCount(), 7);
  second.reset();
  EXPECT_EQ(tasks.MasterSource(), nullptr);
  auto detail = std::make_unique<TVelaTable>();
  OpenOn(*detail, "TACHEQ", "ind_quand_heure");
  detail->SetMasterFields("quand");
  detail->SetMasterSource(&source);
  detail.reset();
  days.Next();  // tells no one
}

// Master "M" and detail "D" with several key types.
class MasterDetailTypesTest : public ::testing::Test {
 protected:
  MasterDetailTypesTest() {
    TVelaTable creator;
    creator.SetDatabaseName("CLD");
    creator.SetTableName("M");
    creator.FieldDefs().Clear();
    creator.FieldDefs().Add("k", ftInteger);
    creator.FieldDefs().Add("s", ftString, 10);
    creator.FieldDefs().Add("f", ftFloat);
    creator.FieldDefs().Add("d", ftDate);
    creator.CreateIndexDefs = {{"ix_k", "k", "", "", 0}};
    creator.CreateTable();
    creator.SetTableName("D");
    creator.FieldDefs().Clear();
    creator.FieldDefs().Add("id", ftAutoInc);
    creator.FieldDefs().Add("k", ftLargeint);
    creator.FieldDefs().Add("s", ftString, 10);
    creator.FieldDefs().Add("n", ftInteger);
    creator.FieldDefs().Add("d", ftDate);
    creator.CreateIndexDefs = {{"ix_k_s", "k;s", "", "", 0},
                               {"ix_s", "s", "", "", 0},
                               {"ix_n", "n", "", "", 0},
                               {"ix_d", "d", "", "", 0}};
    creator.CreateTable();
    OpenOn(master, "M", "ix_k");
    OpenOn(detail, "D", "ix_k_s");
    AddDetail(5, "ab", 2, 0);
    AddDetail(5, "abc", 1, 1);
    AddDetail(5, "a'b", 1, 1);
    AddDetail(6, "ab", 2, 1);
    AddDetail(6, nullptr, 2, 2);
    detail.SetMasterSource(&source);
  }

  void AddDetail(int64_t k, const char* s, int n, int d) {
    detail.Append();
    detail.FieldByName("k").SetAsLargeInt(k);
    if (s != nullptr) detail.FieldByName("s").SetAsString(s);
    detail.FieldByName("n").SetAsInteger(n);
    detail.FieldByName("d").SetAsDateTime(kDay + d);
    detail.Post();
  }

  // Replaces the master's only record.
  void SetMaster(const int* k, const char* s, double f, int d) {
    if (!master.IsEmpty()) master.Delete();
    master.Append();
    if (k != nullptr) master.FieldByName("k").SetAsInteger(*k);
    if (s != nullptr) master.FieldByName("s").SetAsString(s);
    master.FieldByName("f").SetAsFloat(f);
    master.FieldByName("d").SetAsDateTime(kDay + d);
    master.Post();
  }

  AgendaFiles files;
  TVelaTable master, detail;
  TDataSource source{&master};
};

TEST_F(MasterDetailTypesTest, ExpressionsAndLinkedRowsByKeyType) {
  const int five = 5, six = 6;
  SetMaster(&five, "ab", 1.5, 1);
  struct Case {
    const char* masterFields;
    const char* index;
    std::string expression;
    std::vector<std::string> rows;  // detail "s" values, "" for NULL
  };
  const std::vector<Case> cases = {
      // Integer master, 64-bit detail: the numeric group links.
      {"k", "ix_k_s", "([k] = 5)", {"a'b", "ab", "abc"}},
      // Whole keys: "ab" does not take "abc".
      {"k;s", "ix_k_s", "([k] = 5) and ([s] = 'ab')", {"ab"}},
      {"d", "ix_d", "([d] = '02/01/2015')", {"abc", "a'b", "ab"}},
      // A string master against a 64-bit index field: no link, every row.
      {"s", "ix_k_s", "", {"a'b", "ab", "abc", "", "ab"}},
      // More master fields than index fields: no link.
      {"k;s", "ix_n", "", {"abc", "a'b", "ab", "ab", ""}},
  };
  for (const Case& c : cases) {
    detail.SetIndexName(c.index);
    detail.SetMasterFields(c.masterFields);
    EXPECT_EQ(detail.MasterExpression(), c.expression) << c.masterFields << " on " << c.index;
    EXPECT_EQ(Column(detail, "s"), c.rows) << c.masterFields << " on " << c.index;
  }
  // A quote in the value, a float value, NULL values first and after.
  detail.SetIndexName("ix_k_s");
  SetMaster(&five, "a'b", 2, 0);
  EXPECT_EQ(detail.MasterExpression(), "([k] = 5) and ([s] = 'a''b')");
  EXPECT_EQ(Column(detail, "s"), (std::vector<std::string>{"a'b"}));
  detail.SetIndexName("ix_n");
  detail.SetMasterFields("f");
  EXPECT_EQ(detail.MasterExpression(), "([n] = 2)");
  EXPECT_EQ(Column(detail, "s"), (std::vector<std::string>{"ab", "ab", ""}));
  // A value the detail field cannot take fails the master's post and
  // leaves the detail empty.
  EXPECT_EQ(MessageOf([&] { SetMaster(&five, "x", 1.5, 0); }), "'1,5' is not a valid integer value");
  EXPECT_EQ(detail.MasterExpression(), "([n] = 1,5)");
  EXPECT_TRUE(detail.VisibleList().empty());
  detail.SetMasterFields("k;s");
  detail.SetIndexName("ix_k_s");
  SetMaster(&six, nullptr, 0, 0);
  EXPECT_EQ(detail.MasterExpression(), "([k] = 6) and ([s] IS NULL)");
  EXPECT_EQ(Column(detail, "n"), (std::vector<std::string>{"2"}));
  SetMaster(nullptr, "ab", 0, 0);
  EXPECT_EQ(detail.MasterExpression(), "([k] IS NULL ) and ([s] = 'ab')");
  EXPECT_TRUE(detail.IsEmpty());
}

TEST_F(MasterDetailTypesTest, NewDetailRecordTakesMasterValuesInItsIndexFields) {
  const int six = 6;
  detail.SetMasterFields("k;s");
  SetMaster(&six, "ab", 0, 0);
  detail.Append();
  EXPECT_EQ(detail.FieldByName("k").AsLargeInt(), 6);
  EXPECT_EQ(detail.FieldByName("s").AsString(), "ab");
  detail.FieldByName("n").SetAsInteger(9);
  detail.Post();
  EXPECT_EQ(Column(detail, "n"), (std::vector<std::string>{"2", "9"}));
  // A NULL master value clears the 64-bit detail field.
  SetMaster(nullptr, "ab", 0, 0);
  detail.Append();
  EXPECT_TRUE(detail.FieldByName("k").IsNull());
  EXPECT_EQ(detail.FieldByName("s").AsString(), "ab");
  detail.Cancel();
}

}  // namespace
}  // namespace ombrel::engine::test
