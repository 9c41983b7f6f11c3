// Starts the real OmbrelDesk on the X display of the test run (its own Xvfb) and
// watches its window from outside with xwininfo and xdotool, as a user would
// see it; the window modes run under a real window manager (openbox).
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

#include <QCoreApplication>
#include <QRect>

#include "platform/autostart.h"
#include "platform/file_registry.h"
#include "platform/qt/instance_channel.h"
#include "platform/version_strings.h"
#include "support/test_environment.h"

namespace {

using namespace std::chrono_literals;

std::string RunCommand(const std::string& command) {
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

// The registry file without the key where each start notes its last alarm
// pass: the settings alone.
std::string SettingsIn(const std::string& registryText) {
  const std::string lastPassKey = "\n[HKEY_CURRENT_USER\\Software\\Tivane\\Calendrier\\Alertes manquees]\n";
  const size_t from = registryText.find(lastPassKey);
  if (from == std::string::npos) return registryText;
  const size_t to = registryText.find("\n[", from + lastPassKey.size());
  return registryText.substr(0, from) + (to == std::string::npos ? "" : registryText.substr(to));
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

// The X window id of the agenda's main window, or "" when there is none.
std::string WindowId() {
  std::istringstream tree(RunCommand("xwininfo -root -tree 2>/dev/null"));
  std::string line;
  while (std::getline(tree, line)) {
    if (line.find("\"Calendrier Ombrel\": (\"OmbrelDesk\"") == std::string::npos) continue;
    std::istringstream fields(line);
    std::string id;
    fields >> id;
    return id;
  }
  return "";
}

// "viewable", "unmapped" or "" (no agenda window) for the agenda's window.
std::string WindowState() {
  const std::string id = WindowId();
  if (id.empty()) return "";
  const std::string info = RunCommand("xwininfo -id " + id + " 2>/dev/null");
  if (info.find("IsViewable") != std::string::npos) return "viewable";
  if (info.find("IsUnMapped") != std::string::npos) return "unmapped";
  return "";
}

// The window's place and size on the screen, as xdotool reports them.
QRect WindowGeometry(const std::string& id) {
  std::istringstream shell(RunCommand("xdotool getwindowgeometry --shell " + id + " 2>/dev/null"));
  std::string line;
  int x = 0, y = 0, width = 0, height = 0;
  while (std::getline(shell, line)) {
    std::sscanf(line.c_str(), "X=%d", &x);
    std::sscanf(line.c_str(), "Y=%d", &y);
    std::sscanf(line.c_str(), "WIDTH=%d", &width);
    std::sscanf(line.c_str(), "HEIGHT=%d", &height);
  }
  return QRect(x, y, width, height);
}

const std::string kKey = "Software\\Tivane\\Calendrier";

TEST(OmbrelDeskVersionTest, TheProgramCarriesItsFileVersion) {
  const std::map<std::string, std::string> strings = ombrel::platform::ReadVersionStrings(OMBREL_DESK_PATH);
  EXPECT_EQ(strings, (std::map<std::string, std::string>{{"FileVersion", "12.0.2.2"},
                                                         {"FileDescription", "Agenda de bureau"}}));
}

class OmbrelDeskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display (run through ctest, which starts an Xvfb)";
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
    for (pid_t pid : {first_, second_, windowManager_}) {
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
  pid_t windowManager_ = -1;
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
  EXPECT_EQ(SettingsIn(Slurp(registryPath_)), SettingsIn(settingsAfterStart)) << "no settings written at the end";

  first_ = Spawn();
  ASSERT_TRUE(WaitFor([] { return WindowState() == "viewable"; }, 30s));
  ::kill(first_, SIGTERM);
  EXPECT_EQ(WaitExit(first_, 30s), 0);
  first_ = -1;
  EXPECT_EQ(SettingsIn(Slurp(registryPath_)), SettingsIn(settingsAfterStart)) << "autorun present: nothing written";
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

namespace {

// The four "Position fenetre" values as a rectangle (right and bottom are
// left + width and top + height).
QRect StoredPosition(const ombrel::platform::FileRegistry& registry) {
  const auto value = [&](const char* name) { return static_cast<int>(registry.ReadDword(kKey, name).value_or(0)); };
  const int left = value("Position fenetre gauche"), top = value("Position fenetre haut");
  return QRect(left, top, value("Position fenetre droite") - left, value("Position fenetre bas") - top);
}

// The window's geometry once the registry file holds it as the stored
// position (the end of a move or resize was saved); an empty rectangle when
// that does not happen within 30 seconds.
QRect SavedGeometry(const std::string& id, const ombrel::platform::FileRegistry& registry) {
  QRect geometry;
  const bool saved = WaitFor(
      [&] {
        geometry = WindowGeometry(id);
        return StoredPosition(registry) == geometry;
      },
      30s);
  return saved ? geometry : QRect();
}

void Pointer(const std::string& action) {
  RunCommand("xdotool " + action + " 2>/dev/null");
}

// Presses the left button at from, moves the pointer by delta in steps and
// releases it, until changed() says the drag took effect (at most four
// tries). The window manager follows the pointer only once the agenda has
// handled the press and asked for the move, which a busy machine may delay
// past the first steps: then a drag may move the window by less than delta,
// or not at all and be tried again.
bool DragPointer(QPoint from, QPoint delta, const std::function<bool()>& changed, int button = 1) {
  for (int attempt = 1; attempt <= 4; ++attempt) {
    Pointer("mousemove " + std::to_string(from.x()) + " " + std::to_string(from.y()));
    std::this_thread::sleep_for(300ms);
    Pointer("mousedown " + std::to_string(button));
    std::this_thread::sleep_for(attempt * 500ms);
    constexpr int kSteps = 8;
    for (int step = 1; step <= kSteps; ++step) {
      const QPoint at = from + delta * step / kSteps;
      Pointer("mousemove " + std::to_string(at.x()) + " " + std::to_string(at.y()));
      std::this_thread::sleep_for(attempt * 100ms);
    }
    Pointer("mouseup " + std::to_string(button));
    if (WaitFor(changed, 10s)) return true;
  }
  return false;
}

}  // namespace

// A move by the title, resizes by the right strip and (with the right
// button) by the bottom strip, Escape and the show request, under openbox:
// the window lands where the user put it, the registry file holds that
// place, and the next opening from the tray brings it back there.
TEST_F(OmbrelDeskTest, MovedAndResizedWindowGoesToTheTrayAndComesBackWhereItWas) {
  windowManager_ = ::fork();
  if (windowManager_ == 0) {
    ::execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ASSERT_TRUE(WaitFor([] { return RunCommand("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id") !=
                                  std::string::npos; },
                      30s))
      << "openbox runs";
  ombrel::platform::FileRegistry registry(registryPath_);
  const QRect stored(100, 80, 1000, 760);
  for (auto [name, value] : {std::pair{"Position fenetre gauche", stored.left()},
                             std::pair{"Position fenetre haut", stored.top()},
                             std::pair{"Position fenetre droite", stored.left() + stored.width()},
                             std::pair{"Position fenetre bas", stored.top() + stored.height()}})
    registry.Write(kKey, name, ombrel::platform::RegistryValue::Dword(static_cast<uint32_t>(value)));

  first_ = Spawn();
  ASSERT_TRUE(WaitFor([] { return WindowState() == "viewable"; }, 60s)) << "the window appears";
  const std::string id = WindowId();
  ASSERT_TRUE(WaitFor([&] { return WindowGeometry(id) == stored; }, 30s))
      << "opens at the stored place; now at " << WindowGeometry(id).x() << "," << WindowGeometry(id).y();

  // The agenda has laid its panels out once it saved the left panel's width.
  ASSERT_TRUE(WaitFor([&] { return registry.ReadDword(kKey, "Largeur panneau de gauche").has_value(); }, 30s));

  // The title of the left panel, "Ombrel Agenda", is in the top left corner.
  ASSERT_TRUE(DragPointer(stored.topLeft() + QPoint(110, 16), QPoint(150, 90),
                          [&] { return WindowGeometry(id).topLeft() != stored.topLeft(); }))
      << "moved by its title";
  const QRect moved = SavedGeometry(id, registry);
  ASSERT_FALSE(moved.isEmpty()) << "the move's end is saved";
  EXPECT_GT(moved.x(), stored.x());
  EXPECT_GT(moved.y(), stored.y());
  EXPECT_EQ(moved.size(), stored.size());

  // The right strip: the window's last column of pixels, half-way down.
  ASSERT_TRUE(DragPointer(QPoint(moved.right(), moved.center().y()), QPoint(120, 0),
                          [&] { return WindowGeometry(id).width() != moved.width(); }))
      << "resized by the right strip";
  const QRect widened = SavedGeometry(id, registry);
  ASSERT_FALSE(widened.isEmpty()) << "the resize's end is saved";
  EXPECT_GT(widened.width(), moved.width());
  EXPECT_EQ(widened.topLeft(), moved.topLeft());
  EXPECT_EQ(widened.height(), moved.height());

  // The bottom strip with the right button: the agenda resizes the window
  // itself (window managers end their resize at the left button's release).
  ASSERT_TRUE(DragPointer(QPoint(widened.center().x(), widened.bottom()), QPoint(0, 60),
                          [&] { return WindowGeometry(id).height() != widened.height(); }, 3))
      << "resized by the bottom strip with the right button";
  const QRect resized = SavedGeometry(id, registry);
  ASSERT_FALSE(resized.isEmpty()) << "the resize's end is saved";
  EXPECT_GT(resized.height(), widened.height());
  EXPECT_EQ(resized.topLeft(), widened.topLeft());
  EXPECT_EQ(resized.width(), widened.width());

  // Escape, with the focus in the window: a click on the last week row.
  Pointer("mousemove " + std::to_string(resized.center().x()) + " " + std::to_string(resized.bottom() - 40) +
          " click 1");
  std::this_thread::sleep_for(300ms);
  Pointer("key Escape");
  // In the tray the window is withdrawn, not iconified.
  ASSERT_TRUE(WaitFor(
      [&] {
        return WindowState() == "unmapped" &&
               RunCommand("xprop -id " + id + " WM_STATE 2>/dev/null").find("Iconic") == std::string::npos;
      },
      30s))
      << "Escape sends the window to the tray";

  int argc = 1;
  char name[] = "ombrel_programs_tests";
  char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);
  ASSERT_TRUE(ombrel::platform::InstanceChannel::Post("TFCalend", 1043)) << "the show request";
  ASSERT_TRUE(WaitFor([] { return WindowState() == "viewable"; }, 30s)) << "back from the tray";
  EXPECT_TRUE(WaitFor([&] { return WindowGeometry(id) == resized; }, 30s))
      << "where it was; now at " << WindowGeometry(id).x() << "," << WindowGeometry(id).y() << " "
      << WindowGeometry(id).width() << "x" << WindowGeometry(id).height();
  EXPECT_EQ(StoredPosition(registry), resized);
  EXPECT_EQ(registry.ReadDword(kKey, "Largeur panneau de gauche"), 220u);

  ::kill(first_, SIGTERM);
  EXPECT_EQ(WaitExit(first_, 30s), 0);
  first_ = -1;
  EXPECT_EQ(Slurp(messages_), "") << "no message box";
}
