#include "mainwindow/day_cell_sprites.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPainter>
#include <functional>

#include "app/stand_in_fonts.h"

namespace ombrel::mainwindow {
namespace {

constexpr QRgb kBackground = 0xFF203040;

// A picture of size (at that pixel ratio) on the background, painted by paint.
QImage Painted(QSize size, qreal pixelRatio, const std::function<void(QPainter&)>& paint) {
  QImage image(size * pixelRatio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(pixelRatio);
  image.fill(kBackground);
  QPainter painter(&image);
  paint(painter);
  return image;
}

// The largest difference of a colour channel between two pictures.
int LargestDifference(const QImage& a, const QImage& b) {
  int largest = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q))});
    }
  return largest;
}

// Pictures copied from the caches must look like the shapes drawn in place,
// at every size, pen and pixel ratio the grid uses, and a second copy (from
// the cache) like the first.
TEST(DayCellSpritesTest, CopiedShapesMatchTheShapesDrawnInPlace) {
  struct Case {
    int side;
    QColor colour;
    bool done;
    int penWidth;
    QColor fill;
    qreal ratio;
  };
  const Case cases[] = {
      {11, QColor(0xFF, 0x80, 0x00), false, 1, QColor(), 1.0},
      {11, QColor(0x00, 0x00, 0xFF), true, 2, QColor(0xD0, 0xE0, 0xD0), 1.0},
      {16, QColor(0xFF, 0xFF, 0xFF), true, 3, QColor(0xFF, 0xFF, 0x00), 1.0},
      {11, QColor(0x00, 0x80, 0x00), true, 3, QColor(0xFF, 0xFF, 0xE0), 2.0},
  };
  for (const Case& c : cases) {
    const QPoint at(7, 9);
    const QSizeF box(120, 70);
    const auto inPlace = Painted(QSize(150, 100), c.ratio, [&](QPainter& painter) {
      painter.setRenderHint(QPainter::Antialiasing, true);
      const QRectF frame(QPointF(at) + QPointF(0.5, 0.5), box);
      if (c.fill.isValid()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(c.fill);
        painter.drawRoundedRect(frame, 5, 5);
      }
      painter.setBrush(Qt::NoBrush);
      painter.setPen(QPen(Qt::red, c.penWidth));
      painter.drawRoundedRect(frame, 5, 5);
      painter.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 1));
      painter.setBrush(c.colour);
      painter.drawRoundedRect(QRectF(at.x() + 20.5, at.y() + 30.5, c.side - 1, c.side - 1), 1.5, 1.5);
      if (c.done) {
        painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 2));
        painter.drawLine(at.x() + 22, at.y() + 32, at.x() + 20 + c.side - 3, at.y() + 30 + c.side - 3);
        painter.drawLine(at.x() + 22, at.y() + 30 + c.side - 3, at.x() + 20 + c.side - 3, at.y() + 32);
      }
    });
    TDayCellSprites sprites;
    for (int copy = 0; copy < 2; ++copy) {
      const auto copied = Painted(QSize(150, 100), c.ratio, [&](QPainter& painter) {
        sprites.DrawFrame(painter, at, {box, Qt::red, c.penWidth, c.fill});
        sprites.DrawBullet(painter, at + QPoint(20, 30), c.side, c.colour, c.done);
      });
      EXPECT_LE(LargestDifference(inPlace, copied), 2)
          << c.side << " pen " << c.penWidth << " ratio " << c.ratio;
    }
  }
}

// A text that fits its clip is drawn whole; one that reaches past it is cut
// there and nothing of it shows beyond.
TEST(DayCellSpritesTest, TextsAreCutOnlyWhereTheyLeaveTheirClip) {
  TDayCellSprites sprites;
  QFont font(app::kTahoma, 10);
  const QString text = QStringLiteral("Réunion du personnel");
  auto drawn = [&](const QRect& clip) {
    return Painted(QSize(300, 40), 1.0, [&](QPainter& painter) {
      painter.setFont(font);
      painter.setPen(Qt::white);
      sprites.DrawText(painter, QPoint(5, 25 - QFontMetrics(font).ascent()), text, clip);
    });
  };
  auto reference = Painted(QSize(300, 40), 1.0, [&](QPainter& painter) {
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QPoint(5, 25), text);
  });
  EXPECT_LE(LargestDifference(drawn(QRect(5, 0, 290, 40)), reference), 40);
  const QImage cut = drawn(QRect(5, 0, 40, 40));
  int inside = 0, beyond = 0;
  for (int y = 0; y < cut.height(); ++y)
    for (int x = 0; x < cut.width(); ++x)
      (x < 45 ? inside : beyond) += cut.pixel(x, y) != kBackground ? 1 : 0;
  EXPECT_GT(inside, 0);
  EXPECT_EQ(beyond, 0);
}

}  // namespace
}  // namespace ombrel::mainwindow
