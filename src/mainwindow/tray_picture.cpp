/*
 * Builds the window and tray icon by drawing one picture at five sizes, from 16 to 64 pixels, into
 * a single QIcon so the platform can pick the closest size.
 */
#include "mainwindow/tray_picture.h"

#include <QPainter>
#include <QPixmap>

namespace ombrel::mainwindow {

QIcon TrayPicture() {
  QIcon icon;
  for (int size : {16, 22, 32, 48, 64}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF sheet(0.5, 0.5, size - 1.0, size - 1.0);
    painter.setPen(QPen(QColor(0x00, 0x50, 0xA0), 1));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(sheet, size / 8.0, size / 8.0);
    painter.setBrush(QColor(0x00, 0x80, 0xFF));
    painter.drawRect(QRectF(0.5, 0.5, size - 1.0, size / 3.5));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFF, 0x40, 0x40));
    // The red square is a fifth of the size and sits one fifth in from the right and bottom edges;
    // at 16 pixels it is 3.2 pixels wide at (9.6, 9.6).
    const double cell = size / 5.0;
    painter.drawRect(QRectF(size - 2 * cell, size - 2 * cell, cell, cell));
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace ombrel::mainwindow
