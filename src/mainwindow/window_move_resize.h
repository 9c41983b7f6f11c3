#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QTimer>

class QWidget;

namespace ombrel::mainwindow {

// Moves and resizes a borderless top-level window at the user's request,
// and tells when the move or resize is over.
//
// The window system does the work where it can (QWindow::startSystemMove and
// startSystemResize: X11 window managers, Wayland compositors) for the left
// button. It reports no end, so the end is the moment the window has kept
// its geometry for kSettleMs after the button was released (Qt hands the
// window a release once the window system lets the pointer go); without a
// release, every such quiet moment counts as an end, and the next one
// again. Where the window system cannot (no window manager, offscreen), and
// for the other buttons (window managers end their move at the left
// button's release only), the window follows the pointer until the button
// is released, which ends the move or resize at once.
class TWindowMoveResize : public QObject {
  Q_OBJECT

 public:
  static constexpr int kSettleMs = 250;

  // window must outlive this object.
  explicit TWindowMoveResize(QWidget& window, QObject* parent = nullptr);

  // The window moves with the pointer, pressed at globalPosition.
  void StartMove(QPoint globalPosition);
  // The window's edges follow the pointer, whose button was pressed at
  // globalPosition.
  void StartResize(Qt::Edges edges, QPoint globalPosition, Qt::MouseButton button = Qt::LeftButton);
  // Whether a move or resize is under way: from its start until its end
  // was reported after the button's release.
  bool active() const { return m_mode != Mode::kIdle; }

 signals:
  // A move or resize is over: the window has its new geometry.
  void ended();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Mode { kIdle, kSystem, kFollow };

  void Start(Qt::Edges edges, QPoint globalPosition, Qt::MouseButton button);
  bool FilterSystem(QObject* watched, QEvent* event);
  bool FilterFollow(QObject* watched, QEvent* event);
  void Follow(QPoint globalPosition);
  void OnSettled();
  void Stop();

  QWidget& m_window;
  Mode m_mode = Mode::kIdle;
  Qt::Edges m_edges;  // none for a move
  QPoint m_anchor;    // where the button went down
  QRect m_startGeometry;
  bool m_released = false;
  QTimer m_settle;
};

}  // namespace ombrel::mainwindow
