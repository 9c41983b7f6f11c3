/*
 * Keeps the user's own desktop pictures safe while the agenda's bitmap is on the desktop. Install
 * saves each place's non-bitmap picture in the registry under that place's name, then sets the
 * bitmap. GiveBack restores only places still showing the bitmap that have a saved picture. Path
 * reports the main place's user picture from the desktop, or from the registry while the bitmap
 * shows. Every check for "is this our bitmap" goes through IsBitmap, which compares normalised
 * paths. Failure messages go through SayOnce, so each distinct text is shown at most once per
 * object.
 */
#include "mainwindow/user_wallpaper.h"

#include <QDir>
#include <QFileInfo>

#include "app/message_box.h"
#include "platform/desktop.h"
#include "platform/registry.h"

namespace ombrel::mainwindow {
namespace {

// The canonical path resolves links but is empty for a missing file; the cleaned absolute path is
// used then, so comparisons still work after the bitmap is deleted.
QString Normalised(const QString& path) {
  const QFileInfo file(path);
  const QString canonical = file.canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(file.absoluteFilePath()) : canonical;
}

}  // namespace

UserWallpaper::UserWallpaper(platform::Desktop& desktop, platform::Registry& registry, QString bitmapPath)
    : m_desktop(desktop), m_registry(registry), m_bitmapPath(std::move(bitmapPath)) {}

bool UserWallpaper::IsBitmap(const std::string& picture) const {
  // An empty picture path never counts as the bitmap.
  return !picture.empty() && Normalised(QString::fromStdString(picture)) == Normalised(m_bitmapPath);
}

QString UserWallpaper::Path() const {
  platform::WallpaperPlaces places;
  try {
    places = m_desktop.Wallpaper();
  } catch (const platform::DesktopError&) {
    return {};  // as a desktop without wallpaper: the caller keeps what it has
  }
  if (places.empty()) return {};
  // Only the first place is consulted.
  const platform::WallpaperPlace& main = places.front();
  if (!IsBitmap(main.picture)) return QString::fromStdString(main.picture);
  // No saved value for the main place gives an empty path.
  return QString::fromStdString(m_registry.ReadText(kRememberedKey, main.place).value_or(""));
}

void UserWallpaper::Install() {
  // On an unknown desktop the user is only told where the bitmap was saved, and nothing is read or
  // written.
  if (!m_desktop.Known()) {
    const QString name = QString::fromStdString(m_desktop.Name());
    SayOnce(QStringLiteral("L'agenda ne sait pas changer le fond d'écran de ce bureau%1. "
                           "Son image est enregistrée dans : %2")
                .arg(name.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(name),
                     QDir::toNativeSeparators(m_bitmapPath)));
    return;
  }
  try {
    for (const platform::WallpaperPlace& place : m_desktop.Wallpaper()) {
      // Places already showing the bitmap are skipped, so the saved user picture is not
      // overwritten with the bitmap's own path.
      if (!IsBitmap(place.picture)) {
        // Saving comes before SetWallpaper, so a registry error thrown here leaves the desktop
        // unchanged.
        m_registry.Write(kRememberedKey, place.place, platform::RegistryValue::String(place.picture));
      }
    }
    // Called even when no place needed saving.
    m_desktop.SetWallpaper(m_bitmapPath.toStdString());
  } catch (const platform::DesktopError& error) {
    SayOnce(QString::fromUtf8(error.what()));
  }
}

void UserWallpaper::GiveBack(bool quiet) {
  if (!m_desktop.Known()) return;
  try {
    platform::WallpaperPlaces back;
    for (const platform::WallpaperPlace& place : m_desktop.Wallpaper()) {
      if (!IsBitmap(place.picture)) continue;
      if (std::optional<std::string> mine = m_registry.ReadText(kRememberedKey, place.place)) {
        back.push_back({place.place, *mine});
      }
    }
    // The desktop is left alone when nothing qualifies.
    if (!back.empty()) m_desktop.RestoreWallpaper(back);
  } catch (const platform::DesktopError& error) {
    if (!quiet) SayOnce(QString::fromUtf8(error.what()));
  }
}

void UserWallpaper::SayOnce(const QString& text) {
  // Messages are matched by exact text, so the same failure said with different wording is shown
  // again.
  if (m_said.contains(text)) return;
  m_said.insert(text);
  app::ShowMessage(app::MessageKind::kWarning, text);
}

}  // namespace ombrel::mainwindow
