/*
 * Draws the window buttons' 16 x 16 icons on a transparent canvas and the 12 x 12 check marks on a
 * white ground. Each check mark is built once in a function-local static, so every call returns
 * the same image. WhiteTransparent can later turn those white grounds into transparency.
 */
#include "mainwindow/pictures.h"

#include <QPainter>
#include <QPixmap>

namespace ombrel::mainwindow {
namespace {

QPixmap Canvas() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

QImage CheckMark(const QColor& colour) {
  QImage image(12, 12, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  painter.drawPolyline(QPolygon({QPoint(2, 6), QPoint(5, 9), QPoint(10, 2)}));
  return image;
}

}  // namespace

QIcon ReducePicture() {
  QPixmap pixmap = Canvas();
  QPainter painter(&pixmap);
  // The fill is one pixel wider and taller than the outline's rectangle because drawRect with a
  // 1-pixel pen covers width + 1 by height + 1 pixels, so both span x 3 .. 12 and y 11 .. 13.
  painter.fillRect(QRect(3, 11, 10, 3), QColor(0xF0, 0xF0, 0xF0));
  painter.setPen(QColor(0x40, 0x40, 0x40));
  painter.drawRect(QRect(3, 11, 9, 2));
  return QIcon(pixmap);
}

QIcon AgrandirPicture() {
  QPixmap pixmap = Canvas();
  QPainter painter(&pixmap);
  painter.setPen(QColor(0x40, 0x40, 0x40));
  painter.setBrush(QColor(0xF0, 0xF0, 0xF0));
  painter.drawRect(QRect(2, 2, 11, 11));
  painter.fillRect(QRect(3, 3, 10, 2), QColor(0x40, 0x40, 0x40));
  return QIcon(pixmap);
}

const QImage& ImgCheckB() {
  static const QImage image = CheckMark(QColor(0xF0, 0xF0, 0xF0));
  return image;
}

const QImage& ImgCheckN() {
  static const QImage image = CheckMark(Qt::black);
  return image;
}

QImage WhiteTransparent(const QImage& image) {
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      // Only the colour bits are compared, so every pure white pixel becomes fully transparent,
      // whatever its alpha.
      if ((line[x] & 0xFFFFFFu) == 0xFFFFFFu) line[x] = qRgba(0, 0, 0, 0);
    }
  }
  return out;
}

}  // namespace ombrel::mainwindow
