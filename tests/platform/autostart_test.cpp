/*
 * Tests Autostart, which keeps one launcher entry per name in the folder given to its constructor.
 * Write stores a program path, Read gives it back or an empty string, Remove deletes the entry and
 * EntryPath names the entry's file. The cases cover escaping in paths, a hidden entry, an Exec
 * line with arguments and a folder that cannot be created.
 */
#include "platform/autostart.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/registry.h"
#include "support/temp_dir.h"

namespace ombrel::platform {
namespace {

TEST(AutostartTest, UserFolderFollowsXdgConfigHome) {
  // The expected value is XDG_CONFIG_HOME plus /autostart, so the result depends on the
  // environment the test runs under.
  EXPECT_EQ(Autostart::UserFolder(), std::string(std::getenv("XDG_CONFIG_HOME")) + "/autostart");
}

TEST(AutostartTest, MissingEntryReadsEmpty) {
  test::TempDir dir;
  EXPECT_EQ(Autostart(dir.file("autostart")).Read("OmbrelDesk"), "");
}

TEST(AutostartTest, PathsWithCharactersTheExecLineEscapesRoundTrip) {
  test::TempDir dir;
  Autostart autostart(dir.file("autostart"));
  // Each path is written over the same entry and read back at once; the later paths carry spaces,
  // quotes, dollar signs, backquotes, a percent sign and a backslash.
  for (const std::string path : {"/opt/ombrel/OmbrelDesk", "/home/u/Mes programmes/Ombrel \"v2\"/OmbrelDesk",
                                 "/a/$HOME/`x`/100%/back\\slash/OmbrelDesk"}) {
    autostart.Write("OmbrelDesk", path);
    EXPECT_EQ(autostart.Read("OmbrelDesk"), path);
  }
  std::ifstream entry(autostart.EntryPath("OmbrelDesk"));
  std::string first;
  std::getline(entry, first);
  EXPECT_EQ(first, "[Desktop Entry]");
}

TEST(AutostartTest, HiddenEntryAndRemovedEntryReadEmpty) {
  test::TempDir dir;
  Autostart autostart(dir.file("autostart"));
  autostart.Write("OmbrelDesk", "/opt/OmbrelDesk");
  { std::ofstream(autostart.EntryPath("OmbrelDesk"), std::ios::app) << "Hidden=true\n"; }
  // Hidden=true appended to the written file makes Read report nothing, as if no entry existed.
  EXPECT_EQ(autostart.Read("OmbrelDesk"), "");
  autostart.Remove("OmbrelDesk");
  // Removing an entry that is already gone must not throw.
  autostart.Remove("OmbrelDesk");
  EXPECT_EQ(autostart.Read("OmbrelDesk"), "");
}

TEST(AutostartTest, ExecWithArgumentsGivesTheProgram) {
  test::TempDir dir;
  Autostart autostart(dir.file("autostart"));
  autostart.Write("X", "/unused");
  // The file is overwritten by hand: only the first word of Exec in the [Desktop Entry] group
  // counts, so --flag, %U and the Exec of [Other] are ignored.
  std::ofstream(autostart.EntryPath("X"))
      << "[Desktop Entry]\nExec=/usr/bin/other --flag %U\n[Other]\nExec=/no\n";
  EXPECT_EQ(autostart.Read("X"), "/usr/bin/other");
}

TEST(AutostartTest, UnwritableFolderRaisesAnErrorNamingTheRunKey) {
  test::TempDir dir;
  std::ofstream(dir.file("plain")) << "x";
  // The folder's parent is a plain file, so the folder cannot be created and Write must fail.
  Autostart autostart(dir.file("plain/autostart"));
  try {
    autostart.Write("OmbrelDesk", "/opt/OmbrelDesk");
    FAIL() << "no error";
  } catch (const RegistryError& e) {
    // The RegistryError message must carry the Run key path.
    EXPECT_NE(std::string(e.what()).find("Software\\Microsoft\\Windows\\CurrentVersion\\Run"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace ombrel::platform
