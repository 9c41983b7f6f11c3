#pragma once

#include <string>
#include <vector>

#include "platform/desktop.h"

namespace ombrel::platform {

// The desktops that keep their wallpaper in GSettings: GNOME and its
// relatives (schema org.gnome.desktop.background, keys picture-uri and, on
// newer versions, picture-uri-dark), Cinnamon and MATE with their own
// schemas. Goes through GIO's default settings backend (dconf in a real
// session; GSETTINGS_BACKEND=keyfile or memory chooses a private one).
// Each key is one place; a schema key missing from the installed schema
// is no place.
class GSettingsDesktop : public Desktop {
 public:
  struct Schema {
    std::string desktopName;        // "GNOME", "Cinnamon", "MATE"
    std::string id;                 // "org.gnome.desktop.background"
    std::vector<std::string> keys;  // the places, main one first
    bool keysHoldUris = true;       // false: the keys hold file paths
  };
  static Schema Gnome();
  static Schema Cinnamon();
  static Schema Mate();

  explicit GSettingsDesktop(Schema schema);

  bool Known() const override { return true; }
  std::string Name() const override { return m_schema.desktopName; }
  // Throws DesktopError when the schema is not installed.
  WallpaperPlaces Wallpaper() const override;
  void SetWallpaper(const std::string& path) override;
  void RestoreWallpaper(const WallpaperPlaces& places) override;

 private:
  // Writes each (key, picture) pair in one change and waits until the
  // backend has stored it. Throws DesktopError when a key is not writable.
  void Write(const WallpaperPlaces& places);

  Schema m_schema;
};

}  // namespace ombrel::platform
