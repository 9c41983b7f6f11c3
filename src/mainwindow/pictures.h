#pragma once

#include <QIcon>
#include <QImage>

namespace ombrel::mainwindow {

// Small pictures drawn in code.

// The reduce button's picture (a bar at the bottom) and the "Agrandir"
// button's (a window frame), 16 x 16.
QIcon ReducePicture();
QIcon AgrandirPicture();
// The 12 x 12 check marks of done tasks on a white ground: ImgCheckB (a light
// mark, for black bullets) and ImgCheckN (a black mark, for other colours).
const QImage& ImgCheckB();
const QImage& ImgCheckN();
// The image with its white pixels made transparent.
QImage WhiteTransparent(const QImage& image);

}  // namespace ombrel::mainwindow
