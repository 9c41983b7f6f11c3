/*
 * Tests edbtool by calling edbtool::Run in-process, with string streams standing in for standard
 * input, output and error, against a container in a fresh temporary directory. Most tests begin
 * with put, which creates the container, and then run further commands on it, checking exit codes
 * and exact output. The repair-without-room test instead runs the built program through a shell
 * script inside a private tmpfs, and skips itself where no such mount can be made.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include <fstream>
#include <sstream>

#include "command.h"
#include "support/temp_dir.h"

namespace ombrel::edbtool {
namespace {

class Edbtool : public ::testing::Test {
 protected:
  // Empties out_ and err_ before each call, so every assertion sees only the latest command's
  // output; input becomes the command's standard input, which put stores.
  int Run(std::vector<std::string> args, const std::string& input = {}) {
    std::istringstream in(input);
    out_.str({});
    err_.str({});
    return edbtool::Run(args, in, out_, err_);
  }

  ombrel::test::TempDir dir_;
  // Initialised from dir_, so dir_ must stay declared above it: members are built in declaration
  // order.
  std::string file_ = dir_.file("t.edb");
  std::ostringstream out_, err_;
};

TEST_F(Edbtool, PutListCatRemove) {
  std::string payload(50000, '\0');
  // The bytes cycle through 0..250 and so include NULs, showing that put and cat carry binary data
  // unchanged.
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = char(i % 251);
  ASSERT_EQ(Run({"put", file_, "data/JOUR.dat"}, payload), 0) << err_.str();
  ASSERT_EQ(Run({"put", file_, "note.txt"}, "hello"), 0);
  ASSERT_EQ(Run({"ls", file_}), 0);
  // put created the "data" folder itself; paths start with a backslash and keep their stored case,
  // and each line is path, size and attribute separated by tabs.
  EXPECT_EQ(out_.str(), "\\data\t0\tfolder\n\\data\\JOUR.dat\t50000\tfile\n\\note.txt\t5\tfile\n");
  // A different case and a backslash still find the file stored as "data/JOUR.dat".
  ASSERT_EQ(Run({"cat", file_, "DATA\\jour.dat"}), 0);
  EXPECT_EQ(out_.str(), payload);
  ASSERT_EQ(Run({"rm", file_, "note.txt"}), 0);
  // The second rm finds nothing to delete and exits 1.
  EXPECT_EQ(Run({"rm", file_, "note.txt"}), 1);
  EXPECT_EQ(Run({"cat", file_, "note.txt"}), 1);
  ASSERT_EQ(Run({"check", file_}), 0) << out_.str();
  EXPECT_NE(out_.str().find("healthy"), std::string::npos);
}

TEST_F(Edbtool, CheckReportsDamageOneLinePerProblem) {
  ASSERT_EQ(Run({"put", file_, "a"}, std::string(9000, 'a')), 0);
  {
    std::fstream f(file_, std::ios::binary | std::ios::in | std::ios::out);
    // Changes one byte inside page 6 of the container, which check then reports against the file
    // "\a".
    f.seekp(280 + 6 * 4096 + 100);
    f.put('!');
  }
  EXPECT_EQ(Run({"check", file_}), 1);
  // rfind with position 0 tests a prefix: the first output line must be this problem.
  EXPECT_EQ(out_.str().rfind("page 6 of \\a: error -11\n", 0), 0u) << out_.str();
  // The page's checksum fails but its header is sane: its stored bytes stay,
  // and the repair says that something may be lost (exit 1).
  EXPECT_EQ(Run({"repair", file_}), 1);
  // Repair log lines end in "\r\n", unlike the "\n" that edbtool adds itself.
  EXPECT_EQ(out_.str().rfind("File \"\\a\": 1 damaged page(s) kept as stored. 3 page(s) in all.\r\n", 0), 0u)
      << out_.str();
  EXPECT_NE(out_.str().find("repaired with losses: 0 record(s) lost, 1 damaged page(s)"), std::string::npos);
  EXPECT_EQ(Run({"check", file_}), 0);
  ASSERT_EQ(Run({"cat", file_, "a"}), 0);
  std::string expected(9000, 'a');
  expected[100 - 32] = '!';  // page 6 is the file's first page, its data after the page header
  // Compared with EXPECT_TRUE so that a failure prints only the position of '!', not two 9000-byte
  // strings.
  EXPECT_TRUE(out_.str() == expected) << "first difference at " << out_.str().find('!');
}

// On a volume that cannot hold a copy of the damaged file besides the
// rebuilt one, the repair does not start and says why. The volume is a small
// tmpfs mounted in a user and mount namespace of the test's own.
TEST_F(Edbtool, RepairWithoutRoomForTheCopyChangesNothing) {
  // 600000 bytes, so the container and a copy of it cannot both fit in the 1200k tmpfs.
  ASSERT_EQ(Run({"put", file_, "a"}, std::string(600000, 'a')), 0);
  const std::string volume = dir_.file("volume");
  std::filesystem::create_directory(volume);
  const std::string script = dir_.file("full.sh");
  {
    std::ofstream out(script);
    // Exit 77 marks a failed mount; "same" is printed only if cmp finds the file unchanged, and ls
    // shows whether a copy was left behind.
    out << "mount -t tmpfs -o size=1200k tmpfs '" << volume << "' || exit 77\n"
        << "cp '" << file_ << "' '" << volume << "/Jours.edb'\n"
        << "'" << OMBREL_EDBTOOL_PROGRAM << "' repair '" << volume << "/Jours.edb'\n"
        << "echo \"exit $?\"\n"
        << "cmp -s '" << file_ << "' '" << volume << "/Jours.edb' && echo same\n"
        << "ls '" << volume << "'\n";
  }
  // unshare -rm runs the script as root of a new user and mount namespace, so mount needs no
  // privilege; 2>&1 brings the repair's message into the captured output.
  const std::string command = "unshare -rm sh '" + script + "' 2>&1";
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    // Skips when the mount failed or the script never reached its "exit" line.
    if (WEXITSTATUS(pclose(pipe)) == 77 || output.find("exit") == std::string::npos)
      GTEST_SKIP() << "no tmpfs can be mounted here (unshare -rm): " << output;
  }
  EXPECT_NE(output.find("Not enough space to keep a copy of the damaged file"), std::string::npos) << output;
  // Repair exited 1, left the file byte-for-byte the same and created nothing beside it.
  EXPECT_NE(output.find("exit 1\nsame\nJours.edb\n"), std::string::npos) << output;
}

TEST_F(Edbtool, CompactKeepsFilesAndRefusesMissingContainer) {
  ASSERT_EQ(Run({"put", file_, "a"}, "abc"), 0);
  ASSERT_EQ(Run({"compact", file_}), 0);
  EXPECT_EQ(out_.str(), "compacted\n");
  ASSERT_EQ(Run({"cat", file_, "a"}), 0);
  EXPECT_EQ(out_.str(), "abc");
  // Prepare throws for a missing file, Run turns that into exit 1, and no file is created.
  EXPECT_EQ(Run({"compact", dir_.file("absent.edb")}), 1);
  EXPECT_FALSE(std::filesystem::exists(dir_.file("absent.edb")));
}

TEST_F(Edbtool, BackupMakesAnEqualContainer) {
  ASSERT_EQ(Run({"put", file_, "a"}, "abc"), 0);
  std::string copy = dir_.file("copy.edb");
  ASSERT_EQ(Run({"backup", file_, copy}), 0);
  EXPECT_EQ(Run({"backup", file_, copy}), 1);  // no overwriting
  ASSERT_EQ(Run({"cat", copy, "a"}), 0);
  EXPECT_EQ(out_.str(), "abc");
}

TEST_F(Edbtool, UsageErrors) {
  EXPECT_EQ(Run({}), 2);
  EXPECT_EQ(Run({"frobnicate"}), 2);
  // cat needs two arguments; one is a usage error, exit 2.
  EXPECT_EQ(Run({"cat", file_}), 2);
  EXPECT_EQ(Run({"ls", dir_.file("missing.edb")}), 1);
  EXPECT_NE(err_.str().find("not found"), std::string::npos);
}

}  // namespace
}  // namespace ombrel::edbtool
