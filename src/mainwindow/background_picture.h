#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

namespace ombrel::mainwindow {

// The picture of an image file as the background and the wallpaper read it:
// a file whose extension is ".bmp" in any case is read as a Windows bitmap,
// any other as JPEG, whatever its content. A missing file gives an empty
// picture (null, 0 × 0); a file that cannot be decoded gives no picture.
std::optional<QImage> LoadPicture(const QString& path);

// The size a picture of size picture takes over an area: a landscape
// picture on an area at least as wide as the picture's proportions is
// scaled to the area's width (cropped at the bottom), anything else to the
// area's height (cropped at the right, or leaving room there):
//   area.w / area.h >= p.w / p.h and p.w >= p.h  ->  area.w × (area.w × p.h div p.w)
//   otherwise                                   ->  (area.h × p.w div p.h) × area.h
// 1600 × 900 in 1000 × 800 gives 1422 × 800; 600 × 900 gives 533 × 800.
// REQUIRES: picture has a width and a height.
QSize CoverSize(QSize area, QSize picture);

}  // namespace ombrel::mainwindow
