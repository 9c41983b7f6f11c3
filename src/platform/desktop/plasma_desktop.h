#pragma once

#include <QDBusConnection>
#include <QString>

#include "platform/desktop.h"

namespace ombrel::platform {

// KDE Plasma: the Plasma shell's scripting interface over D-Bus (service
// org.kde.plasmashell, object /PlasmaShell, evaluateScript). Each Plasma
// desktop (one per screen and activity) is one place; its picture is the
// "Image" of the group Wallpaper/org.kde.image/General. Setting a picture
// also makes org.kde.image the desktop's wallpaper plugin.
class PlasmaDesktop : public Desktop {
 public:
  // connectionName: a connection made with QDBusConnection::connectToBus;
  // empty for the session bus.
  explicit PlasmaDesktop(QString connectionName = {});

  bool Known() const override { return true; }
  std::string Name() const override { return "KDE Plasma"; }
  WallpaperPlaces Wallpaper() const override;
  void SetWallpaper(const std::string& path) override;
  void RestoreWallpaper(const WallpaperPlaces& places) override;

  // The scripts the shell is given; pictures travel as JSON literals so
  // that no file name can change what a script does.
  static QString ReadScript();
  static QString SetScript(const std::string& path);
  static QString RestoreScript(const WallpaperPlaces& places);

 private:
  // Runs script in the shell and answers what it printed. Throws DesktopError.
  QString Evaluate(const QString& script) const;

  QDBusConnection Bus() const;

  QString m_connectionName;  // the connection is looked up at each call, never kept
};

}  // namespace ombrel::platform
