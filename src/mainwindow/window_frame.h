#pragma once

#include <QList>
#include <QWidget>

namespace ombrel::mainwindow {

// One piece of the window's frame: a strip along an edge or one of the end
// pieces at its ends. Its cursor shows its resize direction; a press of any
// mouse button on it asks for a resize of the window by its edges.
class TFramePiece : public QWidget {
  Q_OBJECT

 public:
  explicit TFramePiece(Qt::Edges edges, QWidget* parent = nullptr);

  Qt::Edges edges() const { return m_edges; }

 signals:
  void resizeRequested(Qt::Edges edges, QPoint globalPosition, Qt::MouseButton button);

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  Qt::Edges m_edges;
};

// The frame of the borderless main window around its content, from the
// outside in: a 1-pixel strip along each edge, the top and bottom strips
// with 20-pixel end pieces, the left and right strips with 15-pixel end
// pieces that resize by the corners. The strips take the button face
// colour.
class TWindowFrame : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kStripWidth = 1;
  static constexpr int kHorizontalEndLength = 20;  // end pieces of the top and bottom strips
  static constexpr int kVerticalEndLength = 15;    // end pieces of the left and right strips

  // content goes inside the frame; the frame takes it over.
  explicit TWindowFrame(QWidget* content, QWidget* parent = nullptr);

  // The colour of every piece (the button face colour until changed).
  void SetStripColour(const QColor& colour);
  // The twelve pieces: for each strip its first end, middle and last end.
  const QList<TFramePiece*>& pieces() const { return m_pieces; }

 signals:
  // A mouse button went down on a piece.
  void resizeRequested(Qt::Edges edges, QPoint globalPosition, Qt::MouseButton button);

 private:
  QWidget* BuildStrip(Qt::Orientation orientation, Qt::Edges side, Qt::Edges firstEnd, Qt::Edges lastEnd);

  QList<TFramePiece*> m_pieces;
};

}  // namespace ombrel::mainwindow
