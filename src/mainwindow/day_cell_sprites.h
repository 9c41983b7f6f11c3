#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QSizeF>
#include <QStaticText>
#include <QString>
#include <map>
#include <tuple>

class QPainter;

namespace ombrel::mainwindow {

// The antialiased shapes and the single-line texts of the month grid's day
// cells, made once and then reused: a task's colour bullet (with its done
// cross), a cell's rounded frame, and the laid-out task texts and times. A
// month shows hundreds of bullets and texts and a frame per day; rasterising
// each curve and shaping each text again on every paint cost more than all
// the rest of the grid. The copies give the pixels the shapes drawn in place
// would give (within a rounding step of the blending). Each cache is emptied
// when it outgrows a few months' worth of content.
class TDayCellSprites {
 public:
  // The bullet of side `side` whose top left corner is at `topLeft`: a
  // rounded square filled with `colour`, a light grey outline, and a grey
  // cross over it when `done`.
  void DrawBullet(QPainter& painter, QPoint topLeft, int side, QColor colour, bool done);

  struct Frame {
    QSizeF box;  // the rounded rectangle, from (0.5, 0.5) of its picture
    QColor pen;
    int penWidth = 1;
    QColor fill;  // invalid: the frame is not filled
  };
  // The frame whose rounded rectangle starts half a pixel right of and below
  // `topLeft`.
  void DrawFrame(QPainter& painter, QPoint topLeft, const Frame& frame);

  // text on one line in the painter's font and pen, the top of its line at
  // `topLeft` (its baseline one ascent below), cut to `clip` (only a text
  // that reaches past it is clipped: glyphs drawn under a clip take a slower
  // path).
  void DrawText(QPainter& painter, QPoint topLeft, const QString& text, const QRect& clip);

 private:
  using BulletKey = std::tuple<int, QRgb, bool, qreal>;
  using FrameKey = std::tuple<qreal, qreal, QRgb, int, QRgb, bool, qreal>;

  static QImage DrawnBullet(int side, QColor colour, bool done, qreal pixelRatio);
  static QImage DrawnFrame(const Frame& frame, qreal pixelRatio);

  std::map<BulletKey, QImage> m_bullets;
  std::map<FrameKey, QImage> m_frames;
  QFont m_textFont;
  QHash<QString, QStaticText> m_texts;  // laid out in m_textFont
};

}  // namespace ombrel::mainwindow
