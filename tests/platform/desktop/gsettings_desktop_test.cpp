/*
 * Tests GSettingsDesktop, built from a Schema that names a desktop, a schema id and the keys that
 * hold wallpaper URIs, against GSettings.
 */
#include "platform/desktop/gsettings_desktop.h"

#include <gtest/gtest.h>

namespace ombrel::platform {
namespace {

// GSettings in the test's private keyfile backend (GSETTINGS_BACKEND).
TEST(GSettingsDesktopTest, KeepsOtherUrisAndTheSchemasOwnKeys) {
  GSettingsDesktop gnome(GSettingsDesktop::Gnome());
  // A non-file URI and an empty value are restored and read back as they are, so Wallpaper does
  // not rewrite them.
  gnome.RestoreWallpaper({{"picture-uri", "https://example.org/fond.jpg"}, {"picture-uri-dark", ""}});
  EXPECT_EQ(gnome.Wallpaper(),
            (WallpaperPlaces{{"picture-uri", "https://example.org/fond.jpg"}, {"picture-uri-dark", ""}}));

  // A key the installed schema lacks is no place.
  GSettingsDesktop::Schema older = GSettingsDesktop::Gnome();
  older.keys.push_back("picture-uri-hdr");
  // The count stays at the two places read above, so the added key gives neither an entry nor an
  // error.
  EXPECT_EQ(GSettingsDesktop(older).Wallpaper().size(), 2u);
}

TEST(GSettingsDesktopTest, AMissingSchemaIsAFrenchError) {
  // The desktop's name and the schema id given here both appear in the expected error message.
  GSettingsDesktop absent({"Bureau X", "org.example.absent.background", {"picture-uri"}, true});
  try {
    absent.SetWallpaper("/tmp/x.bmp");
    ADD_FAILURE();
  } catch (const DesktopError& error) {
    EXPECT_STREQ(error.what(),
                 "Les réglages du fond d'écran de Bureau X (org.example.absent.background) ne sont pas installés.");
  }
}

}  // namespace
}  // namespace ombrel::platform
