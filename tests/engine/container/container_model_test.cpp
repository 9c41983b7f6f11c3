// Random operations on many files, compared with an in-memory model after
// every step and after reopening, with the container checker clean.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>

#include "engine/container/container_check.h"
#include "engine/container/single_file_system.h"
#include "raw_container.h"
#include "support/temp_dir.h"

namespace ombrel::engine {
namespace {

// A container's shape; seed picks the random operations.
struct Geometry {
  // Test name, also used by PrintTo and the instantiation's name generator.
  const char* name;
  int seed;
  int pageSize;
  int extent;
  int64_t partSize;  // -1: one file
  // Container password; "" makes a plain container.
  const char* password;
};

// Lets gtest print a parameter by its name rather than by its bytes.
void PrintTo(const Geometry& geometry, std::ostream* out) {
  *out << geometry.name;
}

// Shapes tested: the smallest page size with 2-page extents, normal pages, parts of a 280-byte
// part header plus five pages, and an enciphered container.
const Geometry kGeometries[] = {
    {"CompactPages", 0, 544, 2, -1, ""},
    {"NormalPages", 1, 4096, 8, -1, ""},
    {"PartsOfFivePages", 2, 4096, 8, 280 + 5 * 4096, ""},
    {"Enciphered", 3, 4096, 8, -1, "model"},
};

class ContainerModel : public ::testing::TestWithParam<Geometry> {
 protected:
  // The same geometry and password are used both to create and to reopen.
  std::unique_ptr<TVSingleFileSystem> Open(bool create) {
    const Geometry& g = GetParam();
    return std::make_unique<TVSingleFileSystem>(path_, g.partSize, g.extent, g.pageSize, "", "", g.password,
                                                false, create ? kModeCreate : kModeContainer);
  }
  // Every model file must read back whole, and the root listing must have exactly as many entries
  // as the model, so no stray file is left behind.
  void Compare(TVSingleFileSystem& fs, const std::map<std::string, std::string>& model, int step) {
    for (const auto& [name, bytes] : model)
      ASSERT_EQ(test::ReadWholeFile(fs, name), bytes) << name << " at step " << step;
    TSearchRec record;
    size_t count = 0;
    for (int r = fs.FindFirst("*", 0, record); r == 0; r = fs.FindNext(record)) ++count;
    fs.FindClose(record);
    ASSERT_EQ(count, model.size()) << "step " << step;
  }

  ombrel::test::TempDir dir_;
  std::string path_ = dir_.file("model.edb");
};

TEST_P(ContainerModel, RandomOperationsMatchTheModel) {
  // A fixed seed per geometry makes every run repeat the same operations.
  std::mt19937 random(1234 + GetParam().seed);
  auto fs = Open(true);
  std::map<std::string, std::string> model;
  const int steps = 400;
  for (int step = 0; step < steps; ++step) {
    // Only 24 names, so operations often hit existing files.
    std::string name = "file" + std::to_string(random() % 24);
    int op = static_cast<int>(random() % 10);
    if (op <= 3) {  // write at a random place
      size_t size = model.count(name) ? model[name].size() : 0;
      // A position of up to size+2999 lets writes start past the end and leave a zero gap.
      size_t position = size == 0 ? 0 : random() % (size + 3000);
      // One write in four can be up to 40000 bytes, the rest up to 3000, and every write is at
      // least 1 byte.
      size_t length = 1 + random() % (random() % 4 == 0 ? 40000 : 3000);
      std::string bytes(length, static_cast<char>('a' + step % 26));
      if (!model.count(name)) {
        int h = fs->FileCreate(name);
        ASSERT_GT(h, 0);
        fs->FileClose(h);
        model[name];
        // A new file is written from offset 0, and the model gets an empty entry first.
        position = 0;
      }
      int h = fs->FileOpen(name, kModeReadWrite);
      ASSERT_GT(h, 0);
      fs->FileSeek(h, 0, int64_t(position));
      ASSERT_EQ(fs->FileWrite(h, bytes.data(), int64_t(length)), int64_t(length));
      fs->FileClose(h);
      std::string& m = model[name];
      // The model fills any gap with zeros, matching WriteBeyondTheEndLeavesZerosBetween.
      if (m.size() < position + length) m.resize(position + length, '\0');
      m.replace(position, length, bytes);
    } else if (op <= 5 && model.count(name)) {  // set size
      size_t size = random() % 30000;
      int h = fs->FileOpen(name, kModeReadWrite);
      ASSERT_EQ(fs->FileSetSize(h, int64_t(size)), int64_t(size));
      fs->FileClose(h);
      model[name].resize(size, '\0');
    } else if (op == 6) {  // delete
      // Deleting must succeed exactly when the model had the name.
      EXPECT_EQ(fs->DeleteFile(name), model.erase(name) == 1);
    } else if (op == 7 && model.count(name)) {  // rename
      std::string target = "file" + std::to_string(random() % 24);
      // Renaming to the same name, or to a name not in use, must succeed; any other target is
      // refused.
      bool expected = target == name || !model.count(target);
      ASSERT_EQ(fs->RenameFile(name, target), expected);
      if (expected && target != name) {
        model[target] = model[name];
        model.erase(name);
      }
    } else if (op == 8) {  // create (replace)
      int h = fs->FileCreate(name);
      ASSERT_GT(h, 0);
      fs->FileClose(h);
      // Creating over an existing file empties it.
      model[name].clear();
    } else {
      // Reached by op 9 and by ops 4, 5 and 7 on names the model lacks: a close and reopen.
      fs.reset();
      fs = Open(false);
    }
    Compare(*fs, model, step);
    // Every 50th step, the container is closed and checked from the file alone, then reopened.
    if (step % 50 == 49) {
      fs.reset();
      std::vector<std::string> problems = CheckContainer(path_, GetParam().password).problems;
      EXPECT_TRUE(problems.empty()) << problems.front();
      fs = Open(false);
    }
  }
  // A final offline check, then a comparison after reopening, proves the state survives on disk.
  fs.reset();
  CheckReport report = CheckContainer(path_, GetParam().password);
  EXPECT_TRUE(report.problems.empty()) << (report.problems.empty() ? "" : report.problems.front());
  fs = Open(false);
  Compare(*fs, model, steps);
}

// Test names come from each geometry's name field.
INSTANTIATE_TEST_SUITE_P(Geometries, ContainerModel, ::testing::ValuesIn(kGeometries),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ombrel::engine
