/*
 * Checks that UserWallpaper swaps a desktop's wallpaper for the agenda's bitmap and later gives
 * the user's own pictures back. Install remembers each place's picture unless it already is the
 * bitmap, then sets the bitmap. GiveBack restores only the places that still show the bitmap, and
 * Path reports the remembered picture of the first place. The remembered pictures live in the
 * registry, so a second UserWallpaper on the same registry can give them back. An unknown or
 * failing desktop logs a single warning and receives no calls, and a last test runs through the
 * real GNOME settings with a keyfile backend.
 */
#include "mainwindow/user_wallpaper.h"

#include <gtest/gtest.h>

#include <QFile>
#include <cstdlib>

#include "platform/desktop/gsettings_desktop.h"
#include "platform/memory_registry.h"
#include "platform/recording_desktop.h"
#include "support/message_log.h"
#include "support/temp_dir.h"

namespace ombrel::mainwindow {
namespace {

class UserWallpaperTest : public ::testing::Test {
 protected:
  test::TempDir dir_;
  // The file name has a space, which the GNOME test expects as %20 in the file URI.
  QString bitmap_ = QString::fromStdString(dir_.file("Ombrel Agenda.bmp"));
  std::string bitmap() const { return bitmap_.toStdString(); }
  platform::MemoryRegistry registry_;
};

TEST_F(UserWallpaperTest, RemembersEachPlaceAndGivesBackOnlyWhereTheBitmapIs) {
  platform::RecordingDesktop desktop({{"clair", "/images/jour.jpg"}, {"sombre", "/images/nuit.jpg"}});
  UserWallpaper wallpaper(desktop, registry_, bitmap_);
  // Before any Install, Path already gives the first place's current picture.
  EXPECT_EQ(wallpaper.Path(), "/images/jour.jpg");

  wallpaper.Install();
  wallpaper.Install();  // the bitmap already shown is never remembered as the user's
  // Both places now show the bitmap. The second Install did not replace the remembered pictures,
  // since Path is unchanged.
  EXPECT_EQ(desktop.places(), (platform::WallpaperPlaces{{"clair", bitmap()}, {"sombre", bitmap()}}));
  EXPECT_EQ(wallpaper.Path(), "/images/jour.jpg");

  // The user chooses another day picture meanwhile: it stays.
  desktop.RestoreWallpaper({{"clair", "/images/neige.jpg"}});
  // "clair" no longer shows the bitmap, so it is left alone. "sombre" still shows it, so it gets
  // its remembered picture back.
  wallpaper.GiveBack();
  EXPECT_EQ(desktop.places(),
            (platform::WallpaperPlaces{{"clair", "/images/neige.jpg"}, {"sombre", "/images/nuit.jpg"}}));
  wallpaper.GiveBack();  // nothing left to give back
  EXPECT_EQ(desktop.calls().back(), "restore sombre=/images/nuit.jpg");
  // The last call is still the first GiveBack's restore, so the second GiveBack made no call.
  EXPECT_EQ(desktop.calls().size(), 4u);

  // ... and is what the next install remembers, across runs.
  wallpaper.Install();
  // A new instance on the same registry gives back the picture remembered by the last Install,
  // which was the one the user chose meanwhile.
  UserWallpaper nextRun(desktop, registry_, bitmap_);
  nextRun.GiveBack();
  EXPECT_EQ(desktop.places(),
            (platform::WallpaperPlaces{{"clair", "/images/neige.jpg"}, {"sombre", "/images/nuit.jpg"}}));
}

TEST_F(UserWallpaperTest, AnUnknownOrFailingDesktopIsToldOnceAndChangesNothing) {
  test::MessageLog log;
  platform::UnknownDesktop unknown("Hyprland");
  UserWallpaper onUnknown(unknown, registry_, bitmap_);
  onUnknown.Install();
  onUnknown.Install();
  onUnknown.GiveBack();
  EXPECT_TRUE(onUnknown.Path().isEmpty());
  // Only one warning is logged, even though Install ran twice and GiveBack once.
  ASSERT_EQ(log.Lines().size(), 1);
  EXPECT_EQ(log.Lines()[0], "warning\tL'agenda ne sait pas changer le fond d'écran de ce bureau (Hyprland). "
                            "Son image est enregistrée dans : " + bitmap_);
  platform::UnknownDesktop unnamed("");
  // With an empty desktop name, the warning leaves out the name in parentheses.
  UserWallpaper(unnamed, registry_, bitmap_).Install();
  EXPECT_EQ(log.Lines().value(1), "warning\tL'agenda ne sait pas changer le fond d'écran de ce bureau. "
                                  "Son image est enregistrée dans : " + bitmap_);

  platform::RecordingDesktop failing;
  failing.FailWith("Le bureau de test ne répond pas.");
  UserWallpaper onFailing(failing, registry_, bitmap_);
  onFailing.Install();
  onFailing.Install();
  onFailing.GiveBack(true);
  EXPECT_TRUE(onFailing.Path().isEmpty());
  // The failing desktop adds exactly one warning, its own message, and records no call.
  EXPECT_EQ(log.Lines().size(), 3);
  EXPECT_EQ(log.Lines().value(2), "warning\tLe bureau de test ne répond pas.");
  EXPECT_TRUE(failing.calls().empty());
}

// The real GNOME settings in a private backend: GSETTINGS_BACKEND=keyfile,
// whose file lies in the test's own configuration folder.
TEST_F(UserWallpaperTest, GnomeSettingsRoundTripSetsTheBitmapAndGivesTheUsersPicturesBack) {
  // The test runner must select the keyfile backend and point XDG_CONFIG_HOME at a test folder.
  // The next check requires the keyfile to lie under the grandparent of the test's temporary
  // folder, so the user's real settings are never written.
  ASSERT_STREQ(std::getenv("GSETTINGS_BACKEND"), "keyfile");
  const QString keyfile = qEnvironmentVariable("XDG_CONFIG_HOME") + "/glib-2.0/settings/keyfile";
  ASSERT_TRUE(keyfile.startsWith(QString::fromStdString(dir_.path().parent_path().parent_path().string())));
  const auto stored = [&keyfile] {
    QFile file(keyfile);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  };
  platform::GSettingsDesktop gnome(platform::GSettingsDesktop::Gnome());
  gnome.RestoreWallpaper({{"picture-uri", "/usr/share/backgrounds/mon jour.jpg"},
                          {"picture-uri-dark", "/usr/share/backgrounds/ma nuit.jpg"}});
  ASSERT_TRUE(stored().contains("picture-uri='file:///usr/share/backgrounds/mon%20jour.jpg'")) << stored().toStdString();

  UserWallpaper wallpaper(gnome, registry_, bitmap_);
  wallpaper.Install();
  const QString bitmapUri = "'file://" + QString(bitmap_).replace(" ", "%20") + "'";
  EXPECT_TRUE(stored().contains("picture-uri=" + bitmapUri)) << stored().toStdString();
  EXPECT_TRUE(stored().contains("picture-uri-dark=" + bitmapUri)) << stored().toStdString();
  // Path gives back the plain path, not the URI.
  EXPECT_EQ(wallpaper.Path(), "/usr/share/backgrounds/mon jour.jpg");

  wallpaper.GiveBack();
  // Both keys hold the user's pictures again, read back through GSettings.
  EXPECT_EQ(gnome.Wallpaper(), (platform::WallpaperPlaces{{"picture-uri", "/usr/share/backgrounds/mon jour.jpg"},
                                                          {"picture-uri-dark", "/usr/share/backgrounds/ma nuit.jpg"}}));
  EXPECT_TRUE(stored().contains("picture-uri-dark='file:///usr/share/backgrounds/ma%20nuit.jpg'"));
}

}  // namespace
}  // namespace ombrel::mainwindow
