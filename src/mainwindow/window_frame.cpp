/*
 * Surrounds a content widget with four resize strips in a 3×3 grid. Each strip has three pieces:
 * two fixed-length ends carrying corner edges and a stretching middle carrying the strip's own
 * side. Each piece shows the resize cursor for its edges and, on a press, emits its edges, global
 * position and button. The frame forwards those signals as its own resizeRequested and does not
 * resize anything itself. SetStripColour recolours every piece through its palette, which
 * autoFillBackground makes visible.
 */
#include "mainwindow/window_frame.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QMouseEvent>

namespace ombrel::mainwindow {
namespace {

// Example: TopEdge|LeftEdge gives SizeFDiagCursor, and LeftEdge alone gives SizeHorCursor.
Qt::CursorShape CursorOf(Qt::Edges edges) {
  const bool top = edges.testFlag(Qt::TopEdge), bottom = edges.testFlag(Qt::BottomEdge);
  const bool left = edges.testFlag(Qt::LeftEdge), right = edges.testFlag(Qt::RightEdge);
  if ((top && left) || (bottom && right)) return Qt::SizeFDiagCursor;
  if ((top && right) || (bottom && left)) return Qt::SizeBDiagCursor;
  return top || bottom ? Qt::SizeVerCursor : Qt::SizeHorCursor;
}

}  // namespace

TFramePiece::TFramePiece(Qt::Edges edges, QWidget* parent) : QWidget(parent), m_edges(edges) {
  setCursor(CursorOf(edges));
  setAutoFillBackground(true);
}

void TFramePiece::mousePressEvent(QMouseEvent* event) {
  emit resizeRequested(m_edges, event->globalPosition().toPoint(), event->button());
  // Accepting the press keeps it from reaching the widgets underneath.
  event->accept();
}

TWindowFrame::TWindowFrame(QWidget* content, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("cadreFenetre"));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  // The top and bottom strips span all three columns, so they cover the corners; the side strips'
  // corner-edged ends sit below and above them.
  grid->addWidget(BuildStrip(Qt::Horizontal, Qt::TopEdge, Qt::TopEdge | Qt::LeftEdge, Qt::TopEdge | Qt::RightEdge),
                  0, 0, 1, 3);
  grid->addWidget(
      BuildStrip(Qt::Vertical, Qt::LeftEdge, Qt::TopEdge | Qt::LeftEdge, Qt::BottomEdge | Qt::LeftEdge), 1, 0);
  grid->addWidget(content, 1, 1);
  grid->addWidget(
      BuildStrip(Qt::Vertical, Qt::RightEdge, Qt::TopEdge | Qt::RightEdge, Qt::BottomEdge | Qt::RightEdge), 1, 2);
  grid->addWidget(
      BuildStrip(Qt::Horizontal, Qt::BottomEdge, Qt::BottomEdge | Qt::LeftEdge, Qt::BottomEdge | Qt::RightEdge), 2,
      0, 1, 3);
  // The strips start in the palette's button colour.
  SetStripColour(palette().color(QPalette::Button));
}

QWidget* TWindowFrame::BuildStrip(Qt::Orientation orientation, Qt::Edges side, Qt::Edges firstEnd,
                                  Qt::Edges lastEnd) {
  auto* strip = new QWidget;
  auto* layout = new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom,
                                strip);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  const int endLength = orientation == Qt::Horizontal ? kHorizontalEndLength : kVerticalEndLength;
  // The order first end, side, last end lays the pieces out along the strip; only the side piece
  // gets stretch 1.
  for (Qt::Edges edges : {firstEnd, side, lastEnd}) {
    // Pieces are created without a parent; adding them to the strip's layout reparents them into
    // the strip.
    auto* piece = new TFramePiece(edges);
    if (orientation == Qt::Horizontal) {
      piece->setFixedHeight(kStripWidth);
      if (edges != side) piece->setFixedWidth(endLength);
    } else {
      piece->setFixedWidth(kStripWidth);
      if (edges != side) piece->setFixedHeight(endLength);
    }
    layout->addWidget(piece, edges == side ? 1 : 0);
    connect(piece, &TFramePiece::resizeRequested, this, &TWindowFrame::resizeRequested);
    m_pieces.append(piece);
  }
  return strip;
}

void TWindowFrame::SetStripColour(const QColor& colour) {
  for (TFramePiece* piece : m_pieces) {
    QPalette palette = piece->palette();
    palette.setColor(QPalette::Window, colour);
    piece->setPalette(palette);
  }
}

}  // namespace ombrel::mainwindow
