/*
 * Runs PlasmaDesktop and XfceDesktop against fakes of the two desktops' D-Bus services on a
 * private bus. Each test starts a PrivateBus, has it serve a fake under the well-known name, opens
 * the connection named "agenda" and builds the desktop object with that name, so the code under
 * test talks only to the fake. The fakes keep what they are sent, and the tests read it back after
 * the calls have returned. The Plasma checks pull the JSON literals out of the scripts to test
 * quoting and URI encoding.
 */
#include <gtest/gtest.h>

#include <QDBusContext>
#include <QDBusVariant>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QObject>
#include <QVariantMap>

#include "platform/desktop/plasma_desktop.h"
#include "platform/desktop/xfce_desktop.h"
#include "private_bus.h"

namespace ombrel::platform {
namespace {

// The Plasma shell's scripting interface: keeps the scripts it is given and
// answers a reading script with the desktops' images it was told.
class FakePlasmaShell : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.PlasmaShell")

 public:
  explicit FakePlasmaShell(QString images) : m_images(std::move(images)) {}
  QStringList scripts() const {
    // Returns a copy under the lock, so the test can read it while the service thread may still be
    // recording a call.
    QMutexLocker lock(&m_mutex);
    return m_scripts;
  }

 public slots:
  QString evaluateScript(const QString& script) {
    QMutexLocker lock(&m_mutex);
    m_scripts.append(script);
    // Any script that mentions readConfig counts as a reading script and gets the images plus a
    // trailing newline; every other script gets an empty string. Every script is kept in order, so
    // a test can count and inspect them.
    return script.contains("readConfig") ? m_images + "\n" : QString();
  }

 private:
  mutable QMutex m_mutex;  // the bus calls in from its service thread
  QString m_images;
  QStringList m_scripts;
};

// xfconf's channel "xfce4-desktop", as properties in memory.
class FakeXfconf : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.xfce.Xfconf")

 public:
  explicit FakeXfconf(QVariantMap properties) : m_properties(std::move(properties)) {}
  QVariantMap properties() const {
    QMutexLocker lock(&m_mutex);
    return m_properties;
  }

 public slots:
  // Like xfconfd, an error when nothing lies under base.
  QVariantMap GetAllProperties(const QString& channel, const QString& base) {
    QMutexLocker lock(&m_mutex);
    QVariantMap found;
    for (auto it = m_properties.cbegin(); it != m_properties.cend(); ++it) {
      // Only keys of channel xfce4-desktop that begin with base are returned.
      if (channel == "xfce4-desktop" && it.key().startsWith(base)) found.insert(it.key(), it.value());
    }
    if (found.isEmpty()) {
      // After an error reply, the empty map returned below is not what the caller receives.
      sendErrorReply("org.xfce.Xfconf.Error.PropertyNotFound",
                     "Property \"" + base + "\" does not exist on channel \"" + channel + "\"");
    }
    return found;
  }
  void SetProperty(const QString& channel, const QString& property, const QDBusVariant& value) {
    QMutexLocker lock(&m_mutex);
    // Writes to any other channel are dropped; the value is unwrapped from QDBusVariant, so the
    // test compares plain values.
    if (channel == "xfce4-desktop") m_properties.insert(property, value.variant());
  }

 private:
  mutable QMutex m_mutex;
  QVariantMap m_properties;
};

// The JSON literal a script gives to the variable name, read back.
QJsonDocument LiteralOf(const QString& script, const QString& name, const QString& end) {
  // For name "image" the search text is "var image = ". Its index plus 5 for the name plus 7 for
  // "var " and " = " lands on the first character of the literal, which then runs up to the first
  // end marker after that point.
  const qsizetype start = script.indexOf("var " + name + " = ") + name.size() + 7;
  return QJsonDocument::fromJson(script.mid(start, script.indexOf(end, start) - start).toUtf8());
}

TEST(PlasmaDesktopTest, ReadsSetsAndRestoresEveryDesktopThroughTheShell) {
  test::PrivateBus bus;
  // The shell answers with a JSON array of [desktop id, image] pairs: one percent-encoded file URI
  // and one bare path.
  auto* shell = new FakePlasmaShell(R"([["0","file:///home/moi/mon%20jour.jpg"],["3","/home/moi/autre.jpg"]])");
  bus.Serve("org.kde.plasmashell", "/PlasmaShell", shell);
  bus.Connect("agenda");
  PlasmaDesktop plasma("agenda");

  // Both kinds of answer become plain paths keyed by desktop id, with %20 turned back into a
  // space.
  EXPECT_EQ(plasma.Wallpaper(),
            (WallpaperPlaces{{"0", "/home/moi/mon jour.jpg"}, {"3", "/home/moi/autre.jpg"}}));
  plasma.SetWallpaper("/données/Ombrel Agenda.bmp");
  plasma.RestoreWallpaper({{"3", "/home/moi/autre.jpg"}});

  const QStringList scripts = shell->scripts();
  // The three scripts are the read from Wallpaper, the set and the restore, in that order, and the
  // indices below rely on it.
  ASSERT_EQ(scripts.size(), 3);
  // The set script carries the image as a one-element JSON array holding a file URI, with the é
  // percent-encoded as UTF-8 and the space as %20.
  EXPECT_EQ(LiteralOf(scripts[1], "image", "[0];").array(),
            QJsonArray({"file:///donn%C3%A9es/Ombrel%20Agenda.bmp"}));
  EXPECT_TRUE(scripts[1].contains("d.wallpaperPlugin = \"org.kde.image\";"));
  EXPECT_TRUE(scripts[1].contains("d.writeConfig(\"Image\", image);"));
  EXPECT_EQ(LiteralOf(scripts[2], "images", ";\n").object(), QJsonObject({{"3", "file:///home/moi/autre.jpg"}}));
}

// Pictures reach the shell as JSON literals: no file name or remembered
// value changes what the script does.
TEST(PlasmaDesktopTest, PicturesCannotChangeTheScript) {
  // The picture tries to close the string and call into the script, and it ends with a newline and
  // U+2028, a line separator character.
  const std::string hostile = "http://x/\"); desktops()[0].remove(); (\"\\\n\u2028";
  const QString script = PlasmaDesktop::RestoreScript({{"0\"]; evil(); [\"", hostile}});
  // The separator may appear only escaped, never raw, in the script text.
  EXPECT_FALSE(script.contains(QChar(0x2028)));
  const QJsonObject images = LiteralOf(script, "images", ";\n").object();
  // The key and the picture read back unchanged from the parsed literal, so both were fully
  // quoted.
  EXPECT_EQ(images.value("0\"]; evil(); [\"").toString().toStdString(), hostile);
  // After the literal, the script is word for word the one of a plain picture.
  const auto afterLiteral = [](const QString& text) { return text.mid(text.indexOf(";\n")); };
  EXPECT_EQ(afterLiteral(script), afterLiteral(PlasmaDesktop::RestoreScript({{"0", "/tmp/a.jpg"}})));

  const QString set = PlasmaDesktop::SetScript("/tmp/a\"b\\c\nd.bmp");
  // A quote, a backslash and a newline in a file name are percent-encoded inside the URI.
  EXPECT_EQ(LiteralOf(set, "image", "[0];").array(), QJsonArray({"file:///tmp/a%22b%5Cc%0Ad.bmp"}));
}

TEST(XfceDesktopTest, SetsAndRestoresEveryMonitorAndWorkspace) {
  test::PrivateBus bus;
  // The image-style property and the unrelated /desktop-icons key are there to show that only
  // last-image properties count as places and that the others are left as they are.
  const QString prefix = "/backdrop/screen0/monitorVirtual1/";
  auto* xfconf = new FakeXfconf({{prefix + "workspace1/last-image", "/home/moi/b.jpg"},
                                 {prefix + "workspace0/last-image", "/home/moi/a.jpg"},
                                 {prefix + "workspace0/image-style", 5},
                                 {"/desktop-icons/style", 2}});
  bus.Serve("org.xfce.Xfconf", "/org/xfce/Xfconf", xfconf);
  bus.Connect("agenda");
  XfceDesktop xfce("agenda");

  // The places are the two last-image properties, keyed by their full property path.
  const WallpaperPlaces mine = {{(prefix + "workspace0/last-image").toStdString(), "/home/moi/a.jpg"},
                                {(prefix + "workspace1/last-image").toStdString(), "/home/moi/b.jpg"}};
  EXPECT_EQ(xfce.Wallpaper(), mine);
  // SetWallpaper writes the same picture into every last-image property and leaves image-style at
  // 5.
  xfce.SetWallpaper("/données/Ombrel Agenda.bmp");
  EXPECT_EQ(xfconf->properties().value(prefix + "workspace0/last-image"), "/données/Ombrel Agenda.bmp");
  EXPECT_EQ(xfconf->properties().value(prefix + "workspace1/last-image"), "/données/Ombrel Agenda.bmp");
  EXPECT_EQ(xfconf->properties().value(prefix + "workspace0/image-style"), 5);

  // Restoring the places read before the set gives back each workspace's own picture.
  xfce.RestoreWallpaper(mine);
  EXPECT_EQ(xfce.Wallpaper(), mine);
}

TEST(DBusDesktopTest, ADesktopThatIsNotThereIsAFrenchError) {
  test::PrivateBus bus;
  // An empty xfconf answers every GetAllProperties with an error. Wallpaper turns that into no
  // places, while SetWallpaper throws, since there is nothing to replace.
  bus.Serve("org.xfce.Xfconf", "/org/xfce/Xfconf", new FakeXfconf({}));
  bus.Connect("agenda");
  EXPECT_TRUE(XfceDesktop("agenda").Wallpaper().empty());
  try {
    XfceDesktop("agenda").SetWallpaper("/tmp/x.bmp");
    ADD_FAILURE();
  } catch (const DesktopError& error) {
    EXPECT_STREQ(error.what(), "Le bureau Xfce n'a encore aucun fond d'écran à remplacer.");
  }
  try {
    // The message must start with the French prefix; the streamed what() shows the whole message
    // if it does not.
    PlasmaDesktop("agenda").Wallpaper();  // nobody serves the Plasma shell on this bus
    ADD_FAILURE();
  } catch (const DesktopError& error) {
    EXPECT_TRUE(std::string(error.what()).starts_with("Le bureau KDE Plasma ne répond pas : ")) << error.what();
  }
  // The tests' own session bus does not exist.
  EXPECT_THROW(XfceDesktop().Wallpaper(), DesktopError);
}

}  // namespace
}  // namespace ombrel::platform

#include "dbus_desktop_test.moc"
