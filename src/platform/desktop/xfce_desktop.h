#pragma once

#include <QDBusConnection>
#include <QString>

#include "platform/desktop.h"

namespace ombrel::platform {

// Xfce: the desktop's settings in xfconf over D-Bus (service
// org.xfce.Xfconf, channel "xfce4-desktop"). Each property
// /backdrop/screen<n>/monitor<name>/workspace<n>/last-image is one place,
// in the order of their names; the desktop makes one per monitor and
// workspace it has shown, so a fresh session without any has no place to
// set.
class XfceDesktop : public Desktop {
 public:
  // connectionName: a connection made with QDBusConnection::connectToBus;
  // empty for the session bus.
  explicit XfceDesktop(QString connectionName = {});

  bool Known() const override { return true; }
  std::string Name() const override { return "Xfce"; }
  WallpaperPlaces Wallpaper() const override;
  // Throws DesktopError also when the desktop has no wallpaper property.
  void SetWallpaper(const std::string& path) override;
  void RestoreWallpaper(const WallpaperPlaces& places) override;

 private:
  void SetProperty(const std::string& property, const std::string& picture);

  QDBusConnection Bus() const;

  QString m_connectionName;  // the connection is looked up at each call, never kept
};

}  // namespace ombrel::platform
