#include "support/test_environment.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace ombrel::test {
namespace {

std::string g_root;

void SetEnv(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }

std::string MakeFolder(const std::string& path) {
  std::filesystem::create_directories(path);
  return path;
}

}  // namespace

void IsolateEnvironment() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/ombrel-test-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create the test folder");
  g_root = pattern;
  SetEnv("HOME", MakeFolder(g_root + "/home"));
  SetEnv("XDG_CONFIG_HOME", MakeFolder(g_root + "/home/.config"));
  SetEnv("XDG_DATA_HOME", MakeFolder(g_root + "/home/.local/share"));
  SetEnv("XDG_CACHE_HOME", MakeFolder(g_root + "/home/.cache"));
  SetEnv("XDG_STATE_HOME", MakeFolder(g_root + "/home/.local/state"));
  std::filesystem::permissions(MakeFolder(g_root + "/runtime"), std::filesystem::perms::owner_all);
  SetEnv("XDG_RUNTIME_DIR", g_root + "/runtime");
  SetEnv("XDG_DOCUMENTS_DIR", MakeFolder(g_root + "/home/Documents"));
  SetEnv("XDG_DESKTOP_DIR", MakeFolder(g_root + "/home/Desktop"));
  SetEnv("TMPDIR", MakeFolder(g_root + "/tmp"));
  // No test reaches the user's desktop: the settings backend is a file in
  // the temporary home, the session bus a socket that does not exist, and
  // the desktop family none.
  SetEnv("GSETTINGS_BACKEND", "keyfile");
  SetEnv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + g_root + "/runtime/no-session-bus");
  ::unsetenv("XDG_CURRENT_DESKTOP");
  SetEnv("TZ", "Europe/Paris");
  SetEnv("LANG", "fr_FR.UTF-8");
  ::tzset();
}

const std::string& IsolatedRoot() { return g_root; }

}  // namespace ombrel::test
