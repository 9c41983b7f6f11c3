#pragma once

#include <QSet>
#include <QString>

namespace ombrel::platform {
class Desktop;
class Registry;
}  // namespace ombrel::platform

namespace ombrel::mainwindow {

// The user's own desktop wallpaper and the agenda's bitmap on the desktop.
// Desktops keep whatever picture they are given, so before the agenda first
// puts its bitmap in a place of the desktop it remembers the user's picture
// of that place in the registry (key kRememberedKey, one text value per
// place), and gives it back later. A picture the user chose meanwhile is
// remembered in its turn at the next install, and is never replaced by a
// give-back.
class UserWallpaper {
 public:
  static constexpr const char* kRememberedKey = "Software\\Tivane\\Calendrier\\Fond d'ecran utilisateur";

  // desktop and registry must outlive the object; bitmapPath is the
  // agenda's wallpaper bitmap.
  UserWallpaper(platform::Desktop& desktop, platform::Registry& registry, QString bitmapPath);

  const QString& bitmapPath() const { return m_bitmapPath; }

  // The user's own picture of the desktop's main place: what the desktop
  // shows, or, while it shows the agenda's bitmap, the remembered one.
  // Empty when there is none or the desktop cannot be read.
  QString Path() const;
  // Puts the agenda's bitmap in every place of the desktop, after
  // remembering the user's pictures. On a desktop the agenda does not know,
  // or one that refuses, nothing changes and the reason is said once per
  // run. Throws platform::RegistryError when the user's pictures cannot be
  // remembered (the desktop is then left alone).
  void Install();
  // Gives the user's pictures back to the places that show the agenda's
  // bitmap. quiet: say nothing of a failure (the session is ending).
  void GiveBack(bool quiet = false);

 private:
  bool IsBitmap(const std::string& picture) const;
  void SayOnce(const QString& text);

  platform::Desktop& m_desktop;
  platform::Registry& m_registry;
  QString m_bitmapPath;
  QSet<QString> m_said;  // what was already said this run
};

}  // namespace ombrel::mainwindow
