/*
 * Draws the Options menu's icons in code. Draw gives each picture a transparent 16 x 16
 * antialiased pixmap with a 1-pixel ink pen. The picture functions paint on it, using the shared
 * helpers Sheet, Lines, Arrow and Disk. MenuPicture looks a function up by index and draws the
 * icon anew at each call. Outlines sit on half-pixel coordinates such as 1.5, so that 1-pixel
 * lines fall on pixel centres and stay sharp.
 */
#include "mainwindow/menu_pictures.h"

#include <QPainter>
#include <QPixmap>
#include <cmath>
#include <functional>

namespace ombrel::mainwindow {
namespace {

const QColor kInk(0x30, 0x30, 0x30);
const QColor kBlue(0x00, 0x80, 0xFF);
const QColor kPaper(0xFF, 0xFF, 0xFF);

// Each picture starts from this ink pen and QPainter's default of no brush.
QIcon Draw(const std::function<void(QPainter&)>& paint) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(kInk, 1));
  paint(painter);
  return QIcon(pixmap);
}

// Sets its own pen, so it draws in ink even after Lines or Arrow changed the pen.
void Sheet(QPainter& p, const QRectF& rect) {
  p.setBrush(kPaper);
  p.setPen(QPen(kInk, 1));
  p.drawRect(rect);
}

void Lines(QPainter& p, qreal left, qreal right, qreal top, int count, qreal pitch) {
  p.setPen(QPen(kBlue, 1));
  for (int i = 0; i < count; ++i) p.drawLine(QPointF(left, top + i * pitch), QPointF(right, top + i * pitch));
}

void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour) {
  p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(from, to);
  // d is the unit vector from from to to, and n is its normal. E.g. for (7,10) to (13,10), d =
  // (1,0), n = (0,1), and the head is (15,10), (10,13), (10,7).
  const QPointF d = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
  const QPointF n(-d.y(), d.x());
  // Leaves no pen and the arrow's brush for whatever is drawn next.
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawPolygon(QPolygonF({to + d * 2, to - d * 3 + n * 3, to - d * 3 - n * 3}));
}

// Dark body, white rectangle at the top, grey rectangle at the bottom; Backups, Saving and
// Restoring share it.
void Disk(QPainter& p) {
  p.setBrush(QColor(0x40, 0x60, 0xA0));
  p.setPen(QPen(QColor(0x20, 0x30, 0x60), 1));
  p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
  p.setBrush(kPaper);
  p.drawRect(QRectF(4.5, 1.5, 7, 5));
  p.setBrush(QColor(0xC0, 0xC0, 0xC0));
  p.drawRect(QRectF(4.5, 9.5, 7, 5));
}

QIcon Preferences() {
  return Draw([](QPainter& p) {
    p.setBrush(QColor(0x80, 0x80, 0x90));
    for (int i = 0; i < 8; ++i) {
      // save and restore bring back the unrotated transform, so each tooth turns by i times 45
      // degrees about (8, 8) instead of the turns adding up.
      p.save();
      p.translate(8, 8);
      p.rotate(i * 45);
      p.drawRect(QRectF(-1.5, -7.5, 3, 4));
      p.restore();
    }
    // The body disc of radius 5 covers the inner ends of the teeth, and a white disc of radius 2
    // makes the hole.
    p.drawEllipse(QPointF(8, 8), 5, 5);
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(8, 8), 2, 2);
  });
}

QIcon Printing() {
  return Draw([](QPainter& p) {
    Sheet(p, QRectF(4.5, 1.5, 7, 5));
    p.setBrush(QColor(0x90, 0x90, 0x90));
    p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1, 1);
    Sheet(p, QRectF(4.5, 10.5, 7, 4));
    p.setPen(QPen(QColor(0x00, 0xC0, 0x00), 1.5));
    p.drawPoint(QPointF(12.5, 8.5));
  });
}

QIcon Data() {
  return Draw([](QPainter& p) {
    p.setBrush(QColor(0xF0, 0xC0, 0x40));
    p.drawRect(QRectF(2.5, 3.5, 11, 9));
    // Body rectangle, bottom and top ellipses, then the lower half of a middle ellipse as a band.
    // Qt arc angles are in sixteenths of a degree, so 180 * 16 starts at the left and sweeps
    // through the bottom.
    p.drawEllipse(QRectF(2.5, 10, 11, 5));
    p.drawEllipse(QRectF(2.5, 1, 11, 5));
    p.drawArc(QRectF(2.5, 5.5, 11, 5), 180 * 16, 180 * 16);
  });
}

QIcon Stopping() {
  return Draw([](QPainter& p) {
    p.setBrush(QColor(0xE0, 0x30, 0x30));
    p.setPen(QPen(QColor(0x90, 0x10, 0x10), 1));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(QPen(kPaper, 2, Qt::SolidLine, Qt::RoundCap));
    // The arc starts at 120 degrees and sweeps 300, leaving the gap between 60 and 120 degrees at
    // the top, where the line below stands.
    p.drawArc(QRectF(4.5, 4.5, 7, 7), 120 * 16, 300 * 16);
    p.drawLine(QPointF(8, 3.5), QPointF(8, 8));
  });
}

QIcon Calendar() {
  return Draw([](QPainter& p) {
    Sheet(p, QRectF(1.5, 2.5, 13, 12));
    p.fillRect(QRectF(2, 3, 12, 3), QColor(0xE0, 0x30, 0x30));
    // No pen, so the 1.5 x 1.2 day marks are only filled.
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    // Three rows of four marks, 3 pixels apart across and 2.3 pixels apart down.
    for (int row = 0; row < 3; ++row)
      for (int column = 0; column < 4; ++column) p.drawRect(QRectF(3 + column * 3, 7.5 + row * 2.3, 1.5, 1.2));
  });
}

QIcon TaskList() {
  return Draw([](QPainter& p) {
    Sheet(p, QRectF(2.5, 1.5, 11, 13));
    Lines(p, 5, 11, 4.5, 5, 2.3);
  });
}

QIcon Backups() {
  return Draw([](QPainter& p) { Disk(p); });
}

QIcon Picture() {
  return Draw([](QPainter& p) {
    p.setBrush(QColor(0xA0, 0xD0, 0xFF));
    p.drawRect(QRectF(1.5, 2.5, 13, 11));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0x90, 0x30));
    p.drawPolygon(QPolygonF({QPointF(2, 13), QPointF(6, 7), QPointF(9, 10), QPointF(11, 8), QPointF(14, 13)}));
    p.setBrush(QColor(0xFF, 0xD0, 0x00));
    p.drawEllipse(QPointF(11, 5.5), 1.5, 1.5);
  });
}

QIcon TaskExport() {
  return Draw([](QPainter& p) {
    Sheet(p, QRectF(1.5, 1.5, 9, 13));
    Lines(p, 3.5, 8.5, 4.5, 4, 2.5);
    Arrow(p, QPointF(7, 10), QPointF(13, 10), QColor(0x00, 0xA0, 0x00));
  });
}

QIcon Saving() {
  return Draw([](QPainter& p) {
    Disk(p);
    // Saving's arrow points down into the disk; Restoring's points up out of it.
    Arrow(p, QPointF(12, 1), QPointF(12, 7), QColor(0x00, 0xA0, 0x00));
  });
}

QIcon Restoring() {
  return Draw([](QPainter& p) {
    Disk(p);
    Arrow(p, QPointF(12, 8), QPointF(12, 2), QColor(0xE0, 0x80, 0x00));
  });
}

QIcon Purging() {
  return Draw([](QPainter& p) {
    p.setBrush(QColor(0xB0, 0xB0, 0xB0));
    p.drawRect(QRectF(3.5, 4.5, 9, 10));
    p.drawRect(QRectF(2.5, 2.5, 11, 2));
    p.drawRect(QRectF(6.5, 1, 3, 1.5));
    p.setPen(QPen(kInk, 1));
    for (double x : {6.0, 8.0, 10.0}) p.drawLine(QPointF(x, 6.5), QPointF(x, 12.5));
  });
}

QIcon About() {
  return Draw([](QPainter& p) {
    p.setBrush(kBlue);
    p.setPen(QPen(QColor(0x00, 0x50, 0xA0), 1));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(8, 4.8), 1.2, 1.2);
    p.drawRoundedRect(QRectF(7, 6.8, 2, 6), 0.8, 0.8);
  });
}

QIcon Holidays() {
  return Draw([](QPainter& p) {
    p.setPen(QPen(QColor(0xE0, 0x90, 0x00), 1.2));
    for (int i = 0; i < 8; ++i) {
      // Eight rays at 45-degree steps, each from radius 4.5 to 7 around (8, 8), then a sun disc of
      // radius 3.5 on top.
      const double a = i * M_PI / 4;
      p.drawLine(QPointF(8 + 4.5 * std::cos(a), 8 + 4.5 * std::sin(a)),
                 QPointF(8 + 7 * std::cos(a), 8 + 7 * std::sin(a)));
    }
    p.setBrush(QColor(0xFF, 0xD0, 0x20));
    p.drawEllipse(QPointF(8, 8), 3.5, 3.5);
  });
}

}  // namespace

QIcon MenuPicture(int index) {
  // The table order is MenuPicture's index order; the table is built once, on the first call.
  static const std::function<QIcon()> kPictures[] = {Preferences, Printing,   Data,      Stopping,  Calendar,
                                                     TaskList,    Backups,    Picture,   TaskExport, Saving,
                                                     Restoring,   Purging,    About,     Holidays};
  // Indexes outside 0 to 13 give a null QIcon.
  if (index < 0 || index >= static_cast<int>(std::size(kPictures))) return QIcon();
  return kPictures[index]();
}

}  // namespace ombrel::mainwindow
