// Random appends, updates and deletes on a table with several indexes of
// different types, checked after every step against a plain in-memory model
// and after close and reopen.
#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "engine/table/table_check.h"
#include "table_test_support.h"

namespace ombrel::engine::test {
namespace {

enum Field { kI, kS, kF, kL };

// A row of the model: each optional left empty stands for a NULL field, and id is the value Encode
// writes at the record's id offset.
struct ModelRecord {
  int32_t id = 0;
  std::optional<int32_t> i;
  std::optional<std::string> s;
  std::optional<double> f;
  std::optional<int64_t> l;
};

class ModelTest : public ::testing::Test {
 protected:
  // Six indexes over the four fields, one of them descending, so every step updates several
  // differently ordered index lists.
  void SetUp() override {
    TTableCreateParams params;
    params.fields = {{"I", ftInteger, 0, false}, {"S", ftString, 12, false}, {"F", ftFloat, 0, false},
                     {"L", ftLargeint, 0, false}};
    params.indexes = {{"ind_i", "I", "", "", 0},
                      {"ind_s", "S", "", "S", 0},
                      {"ind_s_i", "S;I", "S", "", 0},
                      {"ind_f", "F", "", "", ixDescending},
                      {"ind_i_down", "I", "I", "", 0},
                      {"ind_l_s", "L,S", "", "", 0}};
    h.Create(params);
    ASSERT_EQ(h.Open(), 0);
  }

  // Builds the exact bytes the engine should hold for m, so Verify can compare records with
  // memcmp; the returned vector is recordSize bytes long.
  std::vector<char> Encode(const ModelRecord& m) {
    Rec rec(h.T());
    rec.Id(m.id);
    m.i ? rec.Int(kI, *m.i) : rec.Null(kI);
    m.s ? rec.Str(kS, *m.s) : rec.Null(kS);
    m.f ? rec.Float(kF, *m.f) : rec.Null(kF);
    if (m.l) {
      int64_t v = *m.l;
      // Rec has no 64-bit setter. Float clears L's null bit and zeroes its 8-byte slot, then the
      // memcpy puts the int64 over those bytes.
      rec.Float(kL, 0);
      std::memcpy(const_cast<char*>(rec.data()) + h.T().Layout().fieldOffsets[kL], &v, 8);
    } else {
      rec.Null(kL);
    }
    return std::vector<char>(rec.data(), rec.data() + h.T().Layout().recordSize);
  }

  // Each field is set when random_() % 8 is nonzero (7 times in 8) and left NULL otherwise. i runs
  // over -25..24, s is one of ten words (some differ only by letter case) with an optional digit
  // 0-4, f takes eighths from 0 to 12.375, and l takes multiples of 10000000000, which lie beyond
  // 32 bits.
  ModelRecord RandomValues(int32_t id) {
    static const char* words[] = {"agenda", "Agenda", "\xE9t\xE9", "ete", "zebre", "Zebre", "a", "", "midi", "Midi"};
    ModelRecord m;
    m.id = id;
    if (random_() % 8) m.i = static_cast<int32_t>(random_() % 50) - 25;
    if (random_() % 8) m.s = std::string(words[random_() % 10]) + (random_() % 2 ? std::to_string(random_() % 5) : "");
    if (random_() % 8) m.f = static_cast<double>(random_() % 100) / 8.0;
    if (random_() % 8) m.l = static_cast<int64_t>(random_() % 7) * 10000000000LL;
    return m;
  }

  // Appends happen when op < 45 - n/20 and deletes when op >= 75, so deletes stay at 25% while
  // appends fall as the table grows. They balance near n = 400: 45 - 400/20 = 25.
  void Step() {
    size_t n = model_.size();
    int op = static_cast<int>(random_() % 100);
    int active = static_cast<int>(random_() % static_cast<unsigned>(h.T().IndexCount()));
    if (n == 0 || op < 45 - static_cast<int>(n / 20)) {
      // A fresh buffer already carries the next id, so the model row gets the id the engine will
      // store.
      ModelRecord m = RandomValues(Rec(h.T()).GetId());
      h.T().qvAppendRecord(Encode(m).data(), active);
      model_.push_back(m);
    } else if (op < 75) {
      auto r = static_cast<int32_t>(random_() % n);
      ModelRecord m = RandomValues(model_[static_cast<size_t>(r)].id);
      // One update in four rewrites the record with its current values, so no key changes.
      if (random_() % 4 == 0) m = model_[static_cast<size_t>(r)];  // same key
      int32_t position = h.T().qvUpdateRecord(Encode(m).data(), active, r);
      model_[static_cast<size_t>(r)] = m;
      // The returned position must lead back to record r in the active index.
      ASSERT_EQ(h.T().IndexEntry(active, position), r);
    } else {
      auto r = static_cast<int32_t>(random_() % n);
      h.T().qvDeleteRecord(active, r);
      // Mirrors the engine's delete, which moves the last record into slot r. When r is the last
      // slot, this is a self-assignment followed by pop_back.
      model_[static_cast<size_t>(r)] = model_.back();
      model_.pop_back();
    }
  }

  void Verify(int step) {
    ASSERT_EQ(h.T().RecordCount(), static_cast<int32_t>(model_.size())) << "step " << step;
    for (size_t r = 0; r < model_.size(); ++r) {
      Rec rec(h.T(), h.T().GetRecord(static_cast<int32_t>(r)));
      std::vector<char> expected = Encode(model_[r]);
      // The compare runs from the record start through the first null-map byte, which holds all
      // four null bits. The rest of the trailer is not compared.
      ASSERT_EQ(std::memcmp(rec.data(), expected.data(), static_cast<size_t>(h.T().Layout().nullMapOffset + 1)), 0)
          << "record " << r << " at step " << step;
    }
    ASSERT_EQ(CheckTableConsistency(h.T()), std::vector<std::string>{}) << "step " << step;
    // The integer index, checked without the engine's comparison.
    std::vector<int32_t> list = h.T().IndexList(h.T().IndexNumber("ind_i"));
    // Checks nulls first, then ascending: after a NULL anything may follow, but after a value only
    // a value that is equal or larger.
    for (size_t p = 1; p < list.size(); ++p) {
      const ModelRecord& a = model_[static_cast<size_t>(list[p - 1])];
      const ModelRecord& b = model_[static_cast<size_t>(list[p])];
      ASSERT_TRUE(!a.i || (b.i && *a.i <= *b.i)) << "ind_i at " << p << " step " << step;
    }
    std::vector<int32_t> byFloat = h.T().IndexList(h.T().IndexNumber("ind_f"));
    for (size_t p = 1; p < byFloat.size(); ++p) {
      const ModelRecord& a = model_[static_cast<size_t>(byFloat[p - 1])];
      const ModelRecord& b = model_[static_cast<size_t>(byFloat[p])];
      // Descending with nulls last: a value may be followed by NULL or by a value that is not
      // larger, and a NULL only by NULL.
      ASSERT_TRUE(a.f ? (!b.f || *a.f >= *b.f) : !b.f) << "ind_f at " << p << " step " << step;
    }
  }

  TableHarnessOf<MemoryDatabase> h;  // the engine's memory store
  std::vector<ModelRecord> model_;
  // A fixed seed makes every run replay the same sequence of operations.
  std::mt19937 random_{20260101};
};

TEST_F(ModelTest, RandomChangesMatchTheModelAfterEveryStepAndReopen) {
  for (int step = 0; step < 2500; ++step) {
    Step();
    // An ASSERT inside Step or Verify only leaves that helper, so the test has to stop here
    // itself.
    if (HasFatalFailure()) return;
    Verify(step);
    if (HasFatalFailure()) return;
    // Reopens after steps 399, 799 and so on, so the files alone must reproduce the model.
    if (step % 400 == 399) {
      h.Reopen();
      Verify(step);
      if (HasFatalFailure()) return;
    }
  }
  h.Reopen();
  Verify(-1);
}

TEST_F(ModelTest, SmallCacheGivesUpPagesAndStillMatchesTheModel) {
  // 50 pages of 2 records: the table outgrows the cache, which then falls
  // back to single-record pages read through the write-back log.
  h.Close();
  h.link.cacheSize = 3;
  // The cache size takes effect only on open, hence the close before it.
  ASSERT_EQ(h.Open(), 0);
  for (int step = 0; step < 1500; ++step) {
    Step();
    if (HasFatalFailure()) return;
    if (step % 10 == 0) Verify(step);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(model_.size(), 100u);
  EXPECT_FALSE(h.T().CachingOn());
  h.Reopen();
  Verify(-1);
}

TEST_F(ModelTest, SmallTableInABurstStaysConsistent) {
  // More than 100 quick changes on a table of at most 10 records: only the
  // active index is kept, the others are rebuilt when needed.
  for (int step = 0; step < 400; ++step) {
    // From eight records on, the loop alternates a delete at record 0 with an append. Steps 8 to
    // 399 are 392 steps, an even number, so the loop ends after an append with eight records.
    if (model_.size() >= 8) {
      h.T().qvDeleteRecord(0, 0);
      model_[0] = model_.back();
      model_.pop_back();
    } else {
      ModelRecord m = RandomValues(Rec(h.T()).GetId());
      h.T().qvAppendRecord(Encode(m).data(), 0);
      model_.push_back(m);
    }
  }
  Verify(400);
  h.Reopen();
  Verify(401);
}

}  // namespace
}  // namespace ombrel::engine::test
