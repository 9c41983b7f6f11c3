// What a data source tells its clients about its dataset.
#include "engine/access/data_source.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "memory_dataset.h"

namespace ombrel::engine::test {
namespace {

// Logs each notification as one word, so a test can compare the exact sequence received; onRecord
// lets a test act from inside a record notification.
class RecordingClient : public TDataSource::TClient {
 public:
  void ActiveChanged() override { events.push_back("active"); }
  void RecordChanged() override {
    events.push_back("record");
    // Runs after "record" is logged, so events caused by a reentrant action would come after it in
    // the log.
    if (onRecord) onRecord();
  }
  void SourceGone() override { events.push_back("gone"); }

  // Returns the events logged so far and empties the log, so each check sees only what its own
  // step caused.
  std::vector<std::string> Take() { return std::exchange(events, {}); }

  std::vector<std::string> events;
  std::function<void()> onRecord;
};

class DataSourceTest : public ::testing::Test {
 protected:
  // The client registers before the dataset opens, so opening is the first thing it hears about.
  DataSourceTest() {
    ds = std::make_unique<TMemoryDataSet>();
    ds->DefineField("num", ftInteger);
    source = std::make_unique<TDataSource>(ds.get());
    source->AddClient(&client);
  }

  // Each call appends and posts one row; the first test expects two "record" notifications per
  // call.
  void Add(int n) {
    ds->Append();
    ds->FieldByName("num").SetAsInteger(n);
    ds->Post();
  }

  RecordingClient client;  // outlives the source
  std::unique_ptr<TMemoryDataSet> ds;
  std::unique_ptr<TDataSource> source;
};

TEST_F(DataSourceTest, ClientsHearOfOpeningClosingAndRecordChanges) {
  using Events = std::vector<std::string>;
  struct Step {
    const char* what;
    std::function<void()> action;
    Events expected;
  };
  // The steps run in order on one dataset: Next on the last record, and Edit alone, notify
  // nothing, while cancel, refresh and delete notify once each.
  const std::vector<Step> steps = {
      {"open", [&] { ds->Open(); }, {"active"}},
      {"append and post", [&] { Add(1), Add(2); }, {"record", "record", "record", "record"}},
      {"first", [&] { ds->First(); }, {"record"}},
      {"next", [&] { ds->Next(); }, {"record"}},
      {"next at the end", [&] { ds->Next(); }, {}},
      {"edit", [&] { ds->Edit(); }, {}},
      {"cancel an edit", [&] { ds->Cancel(); }, {"record"}},
      {"refresh", [&] { ds->Refresh(); }, {"record"}},
      {"delete", [&] { ds->Delete(); }, {"record"}},
      {"close", [&] { ds->Close(); }, {"active"}},
  };
  for (const Step& step : steps) {
    step.action();
    EXPECT_EQ(client.Take(), step.expected) << step.what;
  }
}

// A refresh started from inside a record notification must not reach the same client again, so the
// log holds a single "record".
TEST_F(DataSourceTest, AClientThatReentersIsNotToldAgain) {
  ds->Open();
  Add(1);
  // Drops the open and append notifications, so only those caused by First are checked.
  client.Take();
  client.onRecord = [&] { ds->Refresh(); };
  ds->First();
  EXPECT_EQ(client.Take(), (std::vector<std::string>{"record"}));
}

TEST_F(DataSourceTest, DatasetSourceAndClientsGoInAnyOrder) {
  ds->Open();
  client.Take();
  // Destroying the dataset is expected to notify "active" twice and to leave the source with no
  // dataset.
  ds.reset();  // closes, then leaves the source without a dataset
  EXPECT_EQ(client.Take(), (std::vector<std::string>{"active", "active"}));
  EXPECT_EQ(source->DataSet(), nullptr);
  source.reset();
  // Destroying the source tells each client still registered "gone".
  EXPECT_EQ(client.Take(), (std::vector<std::string>{"gone"}));

  TMemoryDataSet other;
  other.DefineField("num", ftInteger);
  RecordingClient leaving, staying;
  {
    TDataSource scoped(&other);
    scoped.AddClient(&leaving);
    scoped.AddClient(&staying);
    // The client is removed before the dataset opens, so it must hear nothing from then on.
    scoped.RemoveClient(&leaving);
    other.Open();
    EXPECT_EQ(leaving.Take(), std::vector<std::string>{}) << "a removed client hears nothing";
    EXPECT_EQ(staying.Take(), (std::vector<std::string>{"active"}));
  }
  // Leaving the scope destroyed the source, and only the client still registered heard "gone".
  EXPECT_EQ(staying.Take(), (std::vector<std::string>{"gone"}));
  other.Close();  // no source left to tell
  EXPECT_EQ(leaving.Take(), std::vector<std::string>{});
  EXPECT_EQ(staying.Take(), std::vector<std::string>{});
}

}  // namespace
}  // namespace ombrel::engine::test
