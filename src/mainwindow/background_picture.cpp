/*
 * Reads a picture file with the decoder chosen only by its extension, and computes the size that
 * lets a picture cover an area while keeping its proportions.
 */
#include "mainwindow/background_picture.h"

#include <QFileInfo>
#include <QImageReader>
#include <cstdint>

namespace ombrel::mainwindow {

std::optional<QImage> LoadPicture(const QString& path) {
  const QFileInfo file(path);
  if (!file.isFile()) return QImage();
  QImageReader reader(path);
  reader.setDecideFormatFromContent(false);
  // With both detections off, the suffix alone picks the decoder.
  reader.setAutoDetectImageFormat(false);
  reader.setFormat(file.suffix().compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0 ? "bmp" : "jpeg");
  QImage picture = reader.read();
  if (picture.isNull()) return std::nullopt;
  return picture;
}

QSize CoverSize(QSize area, QSize picture) {
  // 64-bit products keep fw × ph and pw × fh from overflowing int for large sizes.
  const int64_t fw = area.width(), fh = area.height(), pw = picture.width(), ph = picture.height();
  if (fw * ph >= pw * fh && pw >= ph) return QSize(static_cast<int>(fw), static_cast<int>(fw * ph / pw));
  return QSize(static_cast<int>(fh * pw / ph), static_cast<int>(fh));
}

}  // namespace ombrel::mainwindow
