/*
 * Runs UnitStartup inside a temporary folder tree, with fixed system folders and a registry held
 * in memory. The tests check how the data folder is chosen from the optional .ini beside the
 * program, that the folder is created, and that a second copy hands off to a running one without
 * side effects. Each startup object is built from the program path bin/OmbrelDesk, so the .ini is
 * found at bin/OmbrelDesk.ini.
 */
#include "app/unit_startup.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include "app/process_state.h"
#include "platform/memory_registry.h"
#include "platform/named_lock.h"
#include "platform/qt/folders.h"
#include "platform/qt/instance_channel.h"
#include "support/temp_dir.h"

namespace ombrel::app {
namespace {

class UnitStartupTest : public ::testing::Test {
 protected:
  // Maps a name relative to the test's temporary directory to a full path.
  QString Path(const std::string& name) { return QString::fromStdString(dir_.file(name)); }
  // Writes the .ini that ConfigurationPath derives from bin/OmbrelDesk, creating bin first because
  // QFile does not create missing folders.
  void WriteIni(const QString& text) {
    QDir().mkpath(Path("bin"));
    QFile ini(Path("bin/OmbrelDesk.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(text.toUtf8());
  }

  test::TempDir dir_;
  // Uses dir_, which is declared before this member and so is constructed first.
  platform::FixedFolders folders_{QString::fromStdString(dir_.path().string())};
  platform::MemoryRegistry registry_;
};

TEST_F(UnitStartupTest, ConfigurationFileReplacesTheProgramsExtension) {
  // Only the last component's extension is replaced or added; the dot in the folder name x.d is
  // left alone.
  EXPECT_EQ(UnitStartup::ConfigurationPath("/opt/x/OmbrelDesk"), "/opt/x/OmbrelDesk.ini");
  EXPECT_EQ(UnitStartup::ConfigurationPath("/opt/x/OmbrelDesk.exe"), "/opt/x/OmbrelDesk.ini");
  EXPECT_EQ(UnitStartup::ConfigurationPath("/opt/x.d/Reparer"), "/opt/x.d/Reparer.ini");
}

TEST_F(UnitStartupTest, WithoutConfigurationTheDataFolderIsInTheDocuments) {
  UnitStartup startup(Path("bin/OmbrelDesk"), folders_, registry_);
  ASSERT_TRUE(startup.Run());
  // The default folder ends with a separator, and DataFolder() returns the same value that Run
  // stored.
  const QString expected = folders_.Documents() + "/Calendrier Ombrel/";
  EXPECT_EQ(startup.dataFolder(), expected);
  EXPECT_EQ(DataFolder(), expected);
  EXPECT_TRUE(QDir(expected).exists());
  // Choosing the default folder writes nothing under this registry key, so it reads back as empty.
  EXPECT_EQ(registry_.ReadText("Software\\Tivane\\Calendrier", ""), "");
  // A successful run leaves the named lock held after Run returns.
  EXPECT_TRUE(platform::NamedLock::IsHeld("CalendrierOmbrel"));
}

TEST_F(UnitStartupTest, ConfiguredFolderGetsItsSeparatorAndEveryMissingLevel) {
  // The configured path has no trailing separator; the result gains one, and Run creates a, b and
  // c.
  WriteIni("[Data]\r\nLocalisation=" + Path("a/b/c") + "\r\n");
  UnitStartup startup(Path("bin/OmbrelDesk"), folders_, registry_);
  ASSERT_TRUE(startup.Run());
  EXPECT_EQ(startup.dataFolder(), Path("a/b/c") + "/");
  EXPECT_TRUE(QDir(Path("a/b/c")).exists());

  // A path that already ends in a separator keeps a single one, and an empty Localisation falls
  // back to the default folder in the documents.
  WriteIni("[Data]\r\nLocalisation=" + Path("d") + "/\r\n");
  EXPECT_EQ(UnitStartup::ChooseDataFolder(Path("bin/OmbrelDesk"), folders_), Path("d") + "/");
  WriteIni("[Data]\r\nLocalisation=\r\n");
  EXPECT_EQ(UnitStartup::ChooseDataFolder(Path("bin/OmbrelDesk"), folders_),
            folders_.Documents() + "/Calendrier Ombrel/");
}

TEST_F(UnitStartupTest, FolderThatCannotBeCreatedIsNotReportedHere) {
  QFile plain(Path("plain"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  // plain is an ordinary file, so plain/agenda cannot be created; Run still succeeds and reports
  // the configured folder.
  WriteIni("[Data]\nLocalisation=" + Path("plain/agenda") + "\n");
  UnitStartup startup(Path("bin/OmbrelDesk"), folders_, registry_);
  EXPECT_TRUE(startup.Run());
  EXPECT_EQ(startup.dataFolder(), Path("plain/agenda/"));
}

TEST_F(UnitStartupTest, RunningCopyGetsTheShowRequestAndNothingElseHappens) {
  // A listener on the channel plays the copy that is already running.
  platform::InstanceChannel running("TFCalend");
  ASSERT_TRUE(running.Listen());
  QSignalSpy spy(&running, &platform::InstanceChannel::messageReceived);
  // The data folder is cleared first, so the check below shows that Run never set it.
  SetDataFolder({});
  UnitStartup startup(Path("bin/OmbrelDesk"), folders_, registry_);
  // Run returns false once it has handed the request to the running copy.
  EXPECT_FALSE(startup.Run());
  ASSERT_TRUE(spy.wait(2000));
  EXPECT_EQ(spy.at(0), (QList<QVariant>{1043, 0, 0}));
  // The second copy writes nothing to the registry, sets no data folder and creates no default
  // folder.
  EXPECT_EQ(registry_.writeCount(), 0);
  EXPECT_EQ(DataFolder(), "");
  EXPECT_FALSE(QDir(folders_.Documents() + "/Calendrier Ombrel").exists());
}

}  // namespace
}  // namespace ombrel::app
