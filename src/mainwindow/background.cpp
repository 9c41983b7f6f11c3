/*
 * Gives the month grid's panel the background colour and gives the grid a picture scaled over the
 * main window. RotateAndApply first lets ImageRotation change the "Image" setting, then Apply does
 * the work, and Apply also rewrites "Image" with the user's wallpaper in mode -1. ScaledPicture
 * keeps the last scaled picture in m_last, keyed by path, area, modification time and file size,
 * so repeated applies with an unchanged file and window skip loading and resampling. A failed load
 * keeps both the grid's picture and the cache as they were.
 */
#include "mainwindow/background.h"

#include <QFileInfo>
#include <QWidget>

#include "app/colour_value.h"
#include "app/hourglass_cursor.h"
#include "app/process_state.h"
#include "mainwindow/background_picture.h"
#include "mainwindow/bell_resampler.h"
#include "mainwindow/planning_grid.h"
#include "mainwindow/user_wallpaper.h"

namespace ombrel::mainwindow {

Background::Background(QWidget& window, TPlanningGrid& grid, UserWallpaper& userWallpaper,
                       ImageRotation::Random random)
    : m_window(window),
      m_grid(grid),
      m_userWallpaper(userWallpaper),
      m_rotation(app::CurrentSettings(), std::move(random)) {}

void Background::RotateAndApply(bool programStart) {
  m_rotation.RotateBackground(false, programStart);
  Apply();
}

void Background::Apply() {
  app::HourglassCursor hourglass;
  app::Settings& settings = app::CurrentSettings();
  if (QWidget* panel = m_grid.parentWidget()) {
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, app::ToQColor(settings.couleurArrierePlan));
    panel->setPalette(palette);
  }
  if (settings.modeChangementImage == -1) {
    const QString mine = m_userWallpaper.Path();
    // This changes the setting itself, not only the picture shown.
    if (!mine.isEmpty()) settings.image = mine;
  }
  if (settings.image.isEmpty()) {
    m_grid.SetBackgroundPicture(QImage());
    return;
  }
  std::optional<QImage> picture;
  try {
    // Only exceptions derived from std::exception are caught.
    picture = ScaledPicture(settings.image, m_window.size());
  } catch (const std::exception&) {  // out of memory for a huge picture: as an unreadable one
  }
  if (picture) {
    m_grid.SetBackgroundPicture(*picture);
  } else {
    m_grid.update();  // the picture it had stays
  }
}

std::optional<QImage> Background::ScaledPicture(const QString& path, QSize area) {
  const QFileInfo file(path);
  // A file that no longer exists never uses the cached picture, even when the other keys still
  // match.
  if (m_last.path == path && m_last.area == area && m_last.modified == file.lastModified() &&
      m_last.bytes == file.size() && file.exists()) {
    return m_last.picture;
  }
  const std::optional<QImage> picture = LoadPicture(path);
  if (!picture || picture->isNull() || area.isEmpty()) return std::nullopt;
  // CoverSize gives the size that covers area; an empty result means there is nothing to show.
  const QSize size = CoverSize(area, picture->size());
  if (size.isEmpty()) return std::nullopt;
  // The grid lies inside the window: what the scaled picture has beyond the
  // window's size is never shown, so it is not made.
  QImage scaled = BellResample(*picture, size, QRect(QPoint(0, 0), area));
  if (scaled.isNull()) return std::nullopt;
  // The cache is replaced only after a successful scale.
  m_last = {path, file.lastModified(), file.size(), area, std::move(scaled)};
  return m_last.picture;
}

}  // namespace ombrel::mainwindow
