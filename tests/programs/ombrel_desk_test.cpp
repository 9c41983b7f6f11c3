// Starts the real OmbrelDesk on the X display of the test run (xvfb-run) and
// watches its window from outside with xwininfo, as a user would see it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/autostart.h"
#include "platform/file_registry.h"
#include "support/test_environment.h"

namespace {

using namespace std::chrono_literals;

std::string Run(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

pid_t Spawn() {
  pid_t pid = ::fork();
  if (pid == 0) {
    ::execl(OMBREL_DESK_PATH, OMBREL_DESK_PATH, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

// The exit code, or nothing when the process did not end in time.
std::optional<int> WaitExit(pid_t pid, std::chrono::milliseconds timeout) {
  int status = 0;
  bool ended = WaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, timeout);
  if (!ended) return std::nullopt;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// "viewable", "unmapped" or "" (no agenda window) for the agenda's window.
std::string WindowState() {
  std::istringstream tree(Run("xwininfo -root -tree 2>/dev/null"));
  std::string line;
  while (std::getline(tree, line)) {
    if (line.find("\"Calendrier Ombrel\": (\"OmbrelDesk\"") == std::string::npos) continue;
    std::istringstream fields(line);
    std::string id;
    fields >> id;
    const std::string info = Run("xwininfo -id " + id + " 2>/dev/null");
    if (info.find("IsViewable") != std::string::npos) return "viewable";
    if (info.find("IsUnMapped") != std::string::npos) return "unmapped";
  }
  return "";
}

class OmbrelDeskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display (run through ctest: xvfb-run)";
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::setenv("OMBREL_TEST_MESSAGES", messages_.c_str(), 1);
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // the X libraries keep caches until exit
    // Each test starts from a user who never ran the agenda.
    std::filesystem::remove(registryPath_);
    std::filesystem::remove(
        ombrel::platform::Autostart(ombrel::platform::Autostart::UserFolder()).EntryPath("OmbrelDesk"));
    std::filesystem::remove(messages_);
    // The installer prepares the data folder, as scripts/run.sh does.
    ASSERT_EQ(std::system(OMBREL_SETUP_PATH " > /dev/null"), 0);
  }
  void TearDown() override {
    for (pid_t pid : {first_, second_}) {
      if (pid > 0 && ::kill(pid, 0) == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
      }
    }
  }

  std::string root_ = ombrel::test::IsolatedRoot();
  std::string messages_ = root_ + "/messages.txt";
  std::string registryPath_ = ombrel::platform::FileRegistry::UserPath();
  pid_t first_ = -1;
  pid_t second_ = -1;
};

// Reduced to the tray: unmapped at two readings in a row, so that the
// instant between the window's creation and its mapping is not taken for it.
bool InTheTray() {
  return WindowState() == "unmapped" && WindowState() == "unmapped";
}

TEST_F(OmbrelDeskTest, SecondCopyEndsAtOnceWhileAutorunIsWrittenOnceAndNoSettingsAtTheEnd) {
  first_ = Spawn();
  ASSERT_TRUE(WaitFor([] { return WindowState() == "viewable"; }, 30s)) << "the window appears";
  const std::string settingsAfterStart = Slurp(registryPath_);
  EXPECT_NE(settingsAfterStart.find("\"Largeur panneau de gauche\"=dword:000000dc"), std::string::npos);
  ombrel::platform::Autostart autostart(ombrel::platform::Autostart::UserFolder());
  EXPECT_EQ(autostart.Read("OmbrelDesk"), OMBREL_DESK_PATH);
  const std::string autostartEntry = Slurp(autostart.EntryPath("OmbrelDesk"));

  second_ = Spawn();
  EXPECT_EQ(WaitExit(second_, 30s), 0) << "the second copy ends at once with code 0";
  second_ = -1;
  EXPECT_EQ(WindowState(), "viewable") << "the first copy stays shown";

  ::kill(first_, SIGTERM);
  EXPECT_EQ(WaitExit(first_, 30s), 0) << "the session end ends the agenda";
  first_ = -1;
  EXPECT_EQ(Slurp(registryPath_), settingsAfterStart) << "no settings written at the end";

  first_ = Spawn();
  ASSERT_TRUE(WaitFor([] { return WindowState() == "viewable"; }, 30s));
  ::kill(first_, SIGTERM);
  EXPECT_EQ(WaitExit(first_, 30s), 0);
  first_ = -1;
  EXPECT_EQ(Slurp(registryPath_), settingsAfterStart) << "autorun present: nothing written";
  EXPECT_EQ(Slurp(autostart.EntryPath("OmbrelDesk")), autostartEntry);
  EXPECT_EQ(Slurp(messages_), "") << "no message box";
}

TEST_F(OmbrelDeskTest, NotShownAtStartItGoesToTheTrayAndASecondCopyBringsItBack) {
  ombrel::platform::FileRegistry registry(registryPath_);
  registry.Write("Software\\Tivane\\Calendrier", "Montrer au demarrage",
                 ombrel::platform::RegistryValue::Dword(0));

  first_ = Spawn();
  ASSERT_TRUE(WaitFor(InTheTray, 30s)) << "the first clock tick reduces the window to the tray";
  second_ = Spawn();
  EXPECT_EQ(WaitExit(second_, 30s), 0);
  second_ = -1;
  EXPECT_TRUE(WaitFor([] { return WindowState() == "viewable"; }, 10s)) << "the first copy comes back";

  ::kill(first_, SIGTERM);
  EXPECT_EQ(WaitExit(first_, 30s), 0);
  first_ = -1;
  EXPECT_EQ(Slurp(messages_), "") << "no message box";
}

}  // namespace
