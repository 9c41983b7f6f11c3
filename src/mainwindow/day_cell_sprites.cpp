/*
 * Caches rasterised bullets and frames as premultiplied images, keyed by every value that shapes
 * their pixels, including the device pixel ratio. It also caches laid-out static texts keyed by
 * string, for one font at a time. Each draw call looks up or builds its picture, then blits it
 * shifted by the margin added around the shape. A cache that reaches its limit is emptied whole
 * rather than losing single entries.
 */
#include "mainwindow/day_cell_sprites.h"

#include <QPaintDevice>
#include <QPainter>
#include <cmath>
#include <functional>

namespace ombrel::mainwindow {
namespace {

constexpr std::size_t kMostShapes = 256;
constexpr qsizetype kMostTexts = 4096;
constexpr int kBulletMargin = 1;

// Room around a frame's rectangle for half its pen and the antialiasing.
int FrameMargin(int penWidth) {
  // Example: pen width 3 gives 2 + 1 = 3 pixels of margin; width 1 gives 1 + 1 = 2.
  return (penWidth + 1) / 2 + 1;
}

// A transparent picture of size logical pixels for a device of that ratio.
QImage Canvas(QSizeF size, qreal pixelRatio) {
  // Rounding up keeps a partial device pixel: 13 logical pixels at ratio 1.5 are 19.5, so the
  // canvas gets 20.
  QImage image(QSize(static_cast<int>(std::ceil(size.width() * pixelRatio)),
                     static_cast<int>(std::ceil(size.height() * pixelRatio))),
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(pixelRatio);
  image.fill(Qt::transparent);
  return image;
}

qreal PixelRatioOf(const QPainter& painter) {
  // A painter without a device is treated as ratio 1.
  return painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
}

template <typename Map>
const QImage& Remembered(Map& cache, const typename Map::key_type& key, const std::function<QImage()>& draw) {
  auto found = cache.find(key);
  if (found != cache.end()) return found->second;
  // At 256 entries the map is emptied before the new entry goes in. A returned reference therefore
  // stays valid only until the next clear, so callers draw with it at once.
  if (cache.size() >= kMostShapes) cache.clear();
  return cache.emplace(key, draw()).first->second;
}

}  // namespace

void TDayCellSprites::DrawBullet(QPainter& painter, QPoint topLeft, int side, QColor colour, bool done) {
  const qreal ratio = PixelRatioOf(painter);
  const QImage& image = Remembered(m_bullets, BulletKey{side, colour.rgba(), done, ratio},
                                   [&] { return DrawnBullet(side, colour, done, ratio); });
  // The bullet picture has a one-pixel margin on each side, so it is drawn one pixel up and left
  // of topLeft.
  painter.drawImage(topLeft - QPoint(kBulletMargin, kBulletMargin), image);
}

void TDayCellSprites::DrawFrame(QPainter& painter, QPoint topLeft, const Frame& frame) {
  const qreal ratio = PixelRatioOf(painter);
  // An invalid fill stores 0 and false, so unfilled frames of equal size, pen and ratio share one
  // entry.
  const FrameKey key{frame.box.width(),
                     frame.box.height(),
                     frame.pen.rgba(),
                     frame.penWidth,
                     frame.fill.isValid() ? frame.fill.rgba() : 0,
                     frame.fill.isValid(),
                     ratio};
  const QImage& image = Remembered(m_frames, key, [&] { return DrawnFrame(frame, ratio); });
  const int margin = FrameMargin(frame.penWidth);
  painter.drawImage(topLeft - QPoint(margin, margin), image);
}

void TDayCellSprites::DrawText(QPainter& painter, QPoint topLeft, const QString& text, const QRect& clip) {
  // A font change drops every laid-out text, since each was prepared in the previous font.
  if (painter.font() != m_textFont) {
    m_texts.clear();
    m_textFont = painter.font();
  }
  auto found = m_texts.find(text);
  if (found == m_texts.end()) {
    if (m_texts.size() >= kMostTexts) m_texts.clear();
    QStaticText laidOut(text);
    laidOut.setTextFormat(Qt::PlainText);
    laidOut.setPerformanceHint(QStaticText::AggressiveCaching);
    laidOut.prepare(QTransform(), m_textFont);
    found = m_texts.insert(text, laidOut);
  }
  const QRectF covered(topLeft, found->size());
  // toAlignedRect rounds outward, so a text reaching even partly into a pixel outside clip takes
  // the clipped path.
  if (clip.contains(covered.toAlignedRect())) {
    painter.drawStaticText(topLeft, *found);
    return;
  }
  // save and restore keep the clip from reaching later drawing with this painter.
  painter.save();
  painter.setClipRect(clip);
  painter.drawStaticText(topLeft, *found);
  painter.restore();
}

QImage TDayCellSprites::DrawnBullet(int side, QColor colour, bool done, qreal pixelRatio) {
  // Example: side 10 gives a 12 x 12 logical canvas. After the one-pixel translate, the outline
  // runs from 0.5 to 9.5, centring the one-pixel pen on pixel centres.
  QImage image = Canvas(QSizeF(side + 2 * kBulletMargin, side + 2 * kBulletMargin), pixelRatio);
  QPainter painter(&image);
  painter.translate(kBulletMargin, kBulletMargin);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 1));
  painter.setBrush(colour);
  painter.drawRoundedRect(QRectF(0.5, 0.5, side - 1, side - 1), 1.5, 1.5);
  if (done) {
    painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 2));
    // Both strokes of the cross end 2 pixels inside the square's edges.
    painter.drawLine(2, 2, side - 3, side - 3);
    painter.drawLine(2, side - 3, side - 3, 2);
  }
  return image;
}

QImage TDayCellSprites::DrawnFrame(const Frame& frame, qreal pixelRatio) {
  const int margin = FrameMargin(frame.penWidth);
  // Example: a 40 x 30 box with pen width 1 has margin 2, giving a 45 x 35 canvas. The extra pixel
  // covers the box's half-pixel offset.
  QImage image = Canvas(frame.box + QSizeF(2 * margin + 1, 2 * margin + 1), pixelRatio);
  QPainter painter(&image);
  painter.translate(margin, margin);
  painter.setRenderHint(QPainter::Antialiasing, true);
  const QRectF box(QPointF(0.5, 0.5), frame.box);
  // The fill is painted without a pen first, so the outline is drawn over its edge.
  if (frame.fill.isValid()) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(frame.fill);
    painter.drawRoundedRect(box, 5, 5);
  }
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(frame.pen, frame.penWidth));
  painter.drawRoundedRect(box, 5, 5);
  return image;
}

}  // namespace ombrel::mainwindow
