#pragma once

#include <QDateTime>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

#include "mainwindow/image_rotation.h"

class QWidget;

namespace ombrel::mainwindow {

class TPlanningGrid;
class UserWallpaper;

// The picture behind the month grid: the file "Image" (or, in mode -1, the
// user's own wallpaper), scaled over the main window with the Bell filter,
// and the rotation that changes "Image" on its schedule. Owned by the main
// window, which calls RotateAndApply at start-up and at "Ouvrir", and
// Apply after moves, resizes, "Agrandir", activations and changed
// preferences. Reads and changes the settings of the run.
class Background {
 public:
  // window, grid and userWallpaper must outlive the object.
  Background(QWidget& window, TPlanningGrid& grid, UserWallpaper& userWallpaper, ImageRotation::Random random = {});

  // The folder scan and the rotation, also for the preferences dialog.
  ImageRotation& rotation() { return m_rotation; }

  // The rotation, not forced (programStart: during the program's start),
  // then Apply.
  void RotateAndApply(bool programStart = false);

  // Gives the grid and its panel the colour "Couleur arrière-plan" and,
  // behind the cells, the picture "Image" scaled to the window's size by
  // CoverSize (of which the grid receives the part the window can show); an empty "Image" takes the picture away. In mode -1 "Image"
  // first becomes the user's own wallpaper, when there is one. A picture
  // that is missing, cannot be read or is empty leaves the grid's picture
  // as it was. Shows the hourglass meanwhile.
  void Apply();

 private:
  // The part of the picture of path, scaled over area, that area shows;
  // the last one made is kept for as long as the file and the area stay the
  // same. Nothing when the picture is missing, unreadable or empty.
  std::optional<QImage> ScaledPicture(const QString& path, QSize area);

  QWidget& m_window;
  TPlanningGrid& m_grid;
  UserWallpaper& m_userWallpaper;
  ImageRotation m_rotation;

  struct Scaled {
    QString path;
    QDateTime modified;
    qint64 bytes = -1;
    QSize area;
    QImage picture;
  } m_last;
};

}  // namespace ombrel::mainwindow
