/*
 * Moves or resizes the window one gesture at a time. Start gives the gesture to the window system
 * when it can, or else to pointer following, and installs this object as an application-wide event
 * filter; eventFilter dispatches on m_mode. In system mode the single-shot settle timer, restarted
 * by mouse presses, releases and the window's moves and resizes, marks the end. In follow mode the
 * button release marks it. Stop returns to idle and removes the filter.
 */
#include "mainwindow/window_move_resize.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace ombrel::mainwindow {

TWindowMoveResize::TWindowMoveResize(QWidget& window, QObject* parent) : QObject(parent), m_window(window) {
  m_settle.setSingleShot(true);
  m_settle.setInterval(kSettleMs);
  connect(&m_settle, &QTimer::timeout, this, &TWindowMoveResize::OnSettled);
}

void TWindowMoveResize::StartMove(QPoint globalPosition) {
  Start({}, globalPosition, Qt::LeftButton);
}

void TWindowMoveResize::StartResize(Qt::Edges edges, QPoint globalPosition, Qt::MouseButton button) {
  Start(edges, globalPosition, button);
}

void TWindowMoveResize::Start(Qt::Edges edges, QPoint globalPosition, Qt::MouseButton button) {
  Stop();
  m_edges = edges;
  m_anchor = globalPosition;
  m_startGeometry = m_window.geometry();
  m_released = false;
  QWindow* handle = m_window.windowHandle();
  // Only the left button goes to the window system, and empty edges mean a move; a null handle or
  // a false return from the start call falls back to following.
  const bool bySystem = handle != nullptr && button == Qt::LeftButton &&
                        (edges == Qt::Edges() ? handle->startSystemMove() : handle->startSystemResize(edges));
  m_mode = bySystem ? Mode::kSystem : Mode::kFollow;
  QCoreApplication::instance()->installEventFilter(this);
  // The timer starts at once, so a system gesture that never changes the geometry still reports
  // ended.
  if (bySystem) m_settle.start();
}

bool TWindowMoveResize::eventFilter(QObject* watched, QEvent* event) {
  switch (m_mode) {
    case Mode::kSystem:
      return FilterSystem(watched, event);
    case Mode::kFollow:
      return FilterFollow(watched, event);
    case Mode::kIdle:
      break;
  }
  return false;
}

bool TWindowMoveResize::FilterSystem(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonPress:
      // Any mouse button event marks the release, so the next quiet moment stops the gesture as
      // well as reporting its end.
      m_released = true;
      m_settle.start();
      break;
    case QEvent::Move:
    case QEvent::Resize:
      if (watched == &m_window) m_settle.start();
      break;
    default:
      break;
  }
  return false;
}

// Mouse events reach the window's QWindow and then the widget under the
// pointer; only the widget's are followed, so each counts once.
bool TWindowMoveResize::FilterFollow(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) || !watched->isWidgetType()) return false;
  Follow(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
  if (type == QEvent::MouseButtonRelease) {
    Stop();
    emit ended();
  }
  return false;
}

void TWindowMoveResize::Follow(QPoint globalPosition) {
  // Example: pressed at (100, 100) and now at (130, 90), the delta is (30, -10), so a move puts
  // the top-left 30 right and 10 up of where it started.
  const QPoint delta = globalPosition - m_anchor;
  if (m_edges == Qt::Edges()) {
    m_window.move(m_startGeometry.topLeft() + delta);
    return;
  }
  const QSize least = m_window.minimumSizeHint().expandedTo(m_window.minimumSize());
  QRect bounds = m_startGeometry;
  // Each dragged edge is capped so the size never drops below least. With left 0, right 499 and a
  // least width of 200, dragging the left edge 400 to the right stops it at 300, which keeps 499 +
  // 1 - 300 = 200 pixels.
  if (m_edges.testFlag(Qt::LeftEdge))
    bounds.setLeft(std::min(m_startGeometry.left() + delta.x(), m_startGeometry.right() + 1 - least.width()));
  if (m_edges.testFlag(Qt::RightEdge))
    bounds.setRight(std::max(m_startGeometry.right() + delta.x(), m_startGeometry.left() - 1 + least.width()));
  if (m_edges.testFlag(Qt::TopEdge))
    bounds.setTop(std::min(m_startGeometry.top() + delta.y(), m_startGeometry.bottom() + 1 - least.height()));
  if (m_edges.testFlag(Qt::BottomEdge))
    bounds.setBottom(std::max(m_startGeometry.bottom() + delta.y(), m_startGeometry.top() - 1 + least.height()));
  m_window.setGeometry(bounds);
}

void TWindowMoveResize::OnSettled() {
  if (m_released) Stop();
  emit ended();
}

void TWindowMoveResize::Stop() {
  if (m_mode == Mode::kIdle) return;
  m_mode = Mode::kIdle;
  m_settle.stop();
  QCoreApplication::instance()->removeEventFilter(this);
}

}  // namespace ombrel::mainwindow
