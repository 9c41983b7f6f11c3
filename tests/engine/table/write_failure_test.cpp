// Writes that fail under the table: a disk that fills up, stops a write
// short or fails a sync, at every write of a sequence of appends, updates and
// deletes. After each failure the table must read as its last successful
// flush left it, take changes again once the disk does, and the container
// must open afterwards clean, with exactly those records.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/container/container_check.h"
#include "engine/container/engine_error.h"
#include "engine/container/vsfs_plain_file_system.h"
#include "engine/table/table_check.h"
#include "engine/table/table_hooks.h"
#include "support/faulty_disk.h"
#include "support/temp_dir.h"
#include "table_test_support.h"

namespace ombrel::engine::test {
namespace {

using ombrel::test::FaultyDisk;
using Mode = FaultyDisk::Mode;
using Error = platform::File::Error;

// What a record holds, as the test compares it.
struct Task {
  int32_t heure = 0;
  std::string texte;
  std::string note;
  bool operator==(const Task&) const = default;
};
using Tasks = std::map<int32_t, Task>;  // by id

void PrintTo(const Task& task, std::ostream* out) {
  *out << "{" << task.heure << ", \"" << task.texte << "\", " << task.note.size() << " bytes of note}";
}

enum Field { kQuand, kHeure, kTexte, kNote };

class ContainerSource : public TTableStoreSource {
 public:
  explicit ContainerSource(std::string path, bool create) {
    store_ = std::make_unique<TVSFSPlainFileSystem>(path, "", false, false, dfmNormal, create);
  }
  TAbstractPlainFileSystem* GetStoreHandle(int) override { return store_.get(); }

 private:
  std::unique_ptr<TVSFSPlainFileSystem> store_;
};

// One agenda-shaped table with a memo field, in a container file.
class Agenda {
 public:
  Agenda(const std::string& path, bool create) : source_(path, create) {
    if (create) {
      TTableCreateParams params;
      params.fields = {{"id", ftAutoInc, 0, false},
                       {"quand", ftDate, 0, false},
                       {"heure", ftTime, 0, false},
                       {"texte", ftString, 40, false},
                       {"note", ftMemo, 0, false}};
      params.indexes = {{"ind_heure_texte", "heure;texte", "", "", 0}};
      TVelaDataManager("TACHE", &source_).CreateTable(params, &link_);
    }
    table_ = std::make_unique<TVelaDataManager>("TACHE", &source_);
    opened_ = table_->ConnectDataset(&link_);
  }
  ~Agenda() { Close(); }
  void Close() {
    if (table_ && opened_ == 0) table_->DisconnectDataset(&link_);
    table_.reset();
  }
  int Opened() const { return opened_; }
  TVelaDataManager& T() { return *table_; }

  int32_t Append(int32_t heure, const std::string& texte, const std::string& note) {
    Rec rec(*table_);
    rec.Int(kQuand, 738000).Int(kHeure, heure).Str(kTexte, texte);
    table_->qvAppendRecord(rec.data(), 1);
    table_->qvAddBLOBRecord();
    if (!note.empty()) {
      std::vector<char> bytes(note.begin(), note.end());
      table_->WriteBLOBValue(&bytes, kNote, table_->RecordCount() - 1);
    }
    return rec.GetId();
  }
  void Update(int32_t id, int32_t heure, const std::string& texte) {
    const int32_t r = RecordOf(id);
    Rec rec(*table_, table_->GetRecord(r));
    rec.Int(kHeure, heure).Str(kTexte, texte);
    table_->qvUpdateRecord(rec.data(), 1, r);
  }
  void Delete(int32_t id) {
    const int32_t r = RecordOf(id);
    table_->qvDeleteBLOBRecord(r);
    table_->qvDeleteRecord(0, r);
  }
  Tasks Read() {
    Tasks tasks;
    for (int32_t r = 0; r < table_->RecordCount(); ++r) {
      Rec rec(*table_, table_->GetRecord(r));
      std::vector<char> note;
      table_->ReadBLOBValue(note, kNote, r);
      tasks[rec.GetId()] = {rec.GetInt(kHeure), rec.GetStr(kTexte), std::string(note.begin(), note.end())};
    }
    return tasks;
  }

 private:
  int32_t RecordOf(int32_t id) {
    for (int32_t r = 0; r < table_->RecordCount(); ++r)
      if (Rec(*table_, table_->GetRecord(r)).GetId() == id) return r;
    ADD_FAILURE() << "no record " << id;
    return 0;
  }

  ContainerSource source_;
  TDatasetLink link_;
  std::unique_ptr<TVelaDataManager> table_;
  int opened_ = -1;
};

// The sequence: each step changes the table, then flushes it.
using Step = std::function<void(Agenda&, Tasks&)>;

std::vector<Step> Sequence() {
  auto append = [](int from, int count) {
    return [=](Agenda& a, Tasks& t) {
      for (int i = from; i < from + count; ++i) {
        const std::string texte = "t\xE2" "che " + std::to_string(i);
        const std::string note = i % 4 == 0 ? std::string(300 + i * 37 % 900, char('a' + i % 26)) : "";
        t[a.Append((i * 7919) % 86400000, texte, note)] = {(i * 7919) % 86400000, texte, note};
      }
    };
  };
  auto update = [](int every, int shift) {
    return [=](Agenda& a, Tasks& t) {
      int k = 0;
      for (auto& [id, task] : t)
        if (k++ % every == 0) {
          task.heure = (task.heure + shift) % 86400000;
          task.texte += "+";
          a.Update(id, task.heure, task.texte);
        }
    };
  };
  auto remove = [](int every) {
    return [=](Agenda& a, Tasks& t) {
      int k = 0;
      for (auto it = t.begin(); it != t.end();)
        if (k++ % every == 0) {
          a.Delete(it->first);
          it = t.erase(it);
        } else {
          ++it;
        }
    };
  };
  return {append(0, 40), update(3, 3600000), remove(5), [=](Agenda& a, Tasks& t) {
            append(40, 90)(a, t);  // the table grows over a page boundary of its files
            update(7, 60000)(a, t);
            remove(11)(a, t);
          }};
}

class WriteFailureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TTableHooks::SetCloseErrorHandler([this](const std::string&) { closeFailed_ = true; });
  }
  void TearDown() override { TTableHooks::SetCloseErrorHandler(nullptr); }

  struct Outcome {
    bool thrown = false;        // a flush raised
    WriteFailure cause = WriteFailure::kUnknown;
    bool closeFailed = false;   // the close reported that it could not write
    Tasks committed;            // after the last successful flush
    int64_t writes = 0;         // writes and growths, and syncs, the disk saw
    int64_t syncs = 0;
  };

  // Runs the sequence on a new container with the disk set up by arm, then
  // closes. With heal, the disk recovers right after the first failure,
  // and the table must then be as last flushed and take one more change.
  Outcome Run(const std::function<void(FaultyDisk&)>& arm, bool heal) {
    std::filesystem::remove(path_);
    closeFailed_ = false;
    Outcome outcome;
    Agenda agenda(path_, true);
    EXPECT_EQ(agenda.Opened(), 0);
    agenda.T().HoldAutoFlush(true);  // flushes only where the sequence asks for them
    FaultyDisk disk(dir_.path().string());
    arm(disk);
    Tasks current;
    for (const Step& step : Sequence()) {
      step(agenda, current);
      try {
        agenda.T().FlushBuffers();
        outcome.committed = current;
        continue;
      } catch (const EngineWriteError& error) {
        outcome.thrown = true;
        outcome.cause = error.cause();
      }
      EXPECT_EQ(agenda.Read(), outcome.committed) << "the table is not as last flushed";
      if (!heal) break;
      disk.Heal();
      current = outcome.committed;
      current[agenda.Append(1000, "apr\xE8s", "encore")] = {1000, "apr\xE8s", "encore"};
      agenda.T().FlushBuffers();
      outcome.committed = current;
      break;
    }
    agenda.Close();
    outcome.closeFailed = closeFailed_;
    outcome.writes = disk.Writes();
    outcome.syncs = disk.Syncs();
    return outcome;
  }

  // The container opens clean and its table holds exactly `expected`.
  void ExpectHolds(const Tasks& expected, const std::string& context) {
    {
      Agenda agenda(path_, false);  // writes back what a failed batch left in the journal
      ASSERT_EQ(agenda.Opened(), 0) << context;
      EXPECT_EQ(CheckTableConsistency(agenda.T()), std::vector<std::string>{}) << context;
      EXPECT_EQ(agenda.Read(), expected) << context;
    }
    EXPECT_EQ(CheckContainer(path_).problems, std::vector<std::string>{}) << context;
  }

  ombrel::test::TempDir dir_;
  std::string path_ = dir_.file("Jours.edb");
  bool closeFailed_ = false;
};

TEST_F(WriteFailureTest, EveryFailingWriteLeavesTheLastFlushAndTheEngineWorksAgain) {
  const Outcome clean = Run([](FaultyDisk&) {}, true);
  ASSERT_FALSE(clean.thrown || clean.closeFailed);
  ExpectHolds(clean.committed, "no failure");
  ASSERT_GT(clean.writes, 20);
  struct Kind {
    const char* name;
    Mode mode;
    Error error;
    bool sticky;
    bool heal;
    WriteFailure cause;
  };
  const Kind kinds[] = {
      {"disk full, then space freed", Mode::kRefuse, Error::NoSpace, true, true, WriteFailure::kDiskFull},
      {"short write on a full disk, closed full", Mode::kShort, Error::NoSpace, true, false, WriteFailure::kDiskFull},
      {"one device error", Mode::kShort, Error::Device, false, true, WriteFailure::kDevice},
      {"quota reached, closed over quota", Mode::kRefuse, Error::Quota, true, false, WriteFailure::kQuota},
  };
  int points = 0, raised = 0;
  for (const Kind& kind : kinds)
    for (int64_t n = 1; n <= clean.writes; ++n) {
      const std::string context = std::string(kind.name) + ", write " + std::to_string(n);
      const Outcome outcome =
          Run([&](FaultyDisk& disk) { disk.FailWrite(n, kind.mode, kind.error, kind.sticky); }, kind.heal);
      if (outcome.thrown) {
        EXPECT_EQ(outcome.cause, kind.cause) << context;
      }
      raised += outcome.thrown || outcome.closeFailed;
      ExpectHolds(outcome.committed, context);
      ++points;
      if (HasFailure()) return;
    }
  EXPECT_GT(raised, points / 2);
  std::printf("write failure sweep: %lld writes x %zu kinds = %d failure points, %d reported\n",
              static_cast<long long>(clean.writes), std::size(kinds), points, raised);
}

TEST_F(WriteFailureTest, EveryFailingSyncLeavesTheLastFlush) {
  const Outcome clean = Run([](FaultyDisk&) {}, true);
  ASSERT_GT(clean.syncs, 3);
  for (int64_t n = 1; n <= clean.syncs; ++n) {
    const std::string context = "sync " + std::to_string(n);
    const Outcome outcome = Run([&](FaultyDisk& disk) { disk.FailSync(n); }, true);
    if (outcome.thrown) {
      EXPECT_EQ(outcome.cause, WriteFailure::kDevice) << context;
    }
    ExpectHolds(outcome.committed, context);
    if (HasFailure()) return;
  }
  std::printf("sync failure sweep: %lld failure points\n", static_cast<long long>(clean.syncs));
}

}  // namespace
}  // namespace ombrel::engine::test
