/*
 * Floats a framed panel over its parent: a caption bar with a close button, then a body a subclass
 * adds once through SetBody. The constructor builds the caption and hides the panel. The panel
 * filters its own caption bar: a left press records where the pointer grabbed the panel, moves
 * reposition it through MoveWithin, which clamps it inside the parent, and the release ends the
 * drag. Toggle clamps again before showing, since the parent may have shrunk while the panel was
 * hidden.
 */
#include "mainwindow/floating_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSizeGrip>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/stand_in_fonts.h"

namespace ombrel::mainwindow {

TFloatingPanel::TFloatingPanel(const QString& caption, const QColor& captionColour, const QColor& bodyColour,
                               QWidget* parent)
    : QFrame(parent, Qt::SubWindow) {  // a sub-window: the size grip resizes the panel, not the window
  setFrameShape(QFrame::Box);
  setLineWidth(1);
  setAutoFillBackground(true);
  QPalette ground = palette();
  ground.setColor(QPalette::Window, bodyColour);
  setPalette(ground);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(0);
  layout->addWidget(BuildCaption(caption, captionColour));
  // Hidden from construction, so the first Toggle shows it.
  hide();
}

void TFloatingPanel::SetBody(QWidget* body, bool resizable) {
  // The cast relies on the constructor having made a QVBoxLayout; the body takes all free height
  // and the grip sits under it at the right.
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  layout->addWidget(body, 1);
  if (resizable) layout->addWidget(new QSizeGrip(this), 0, Qt::AlignRight | Qt::AlignBottom);
}

QWidget* TFloatingPanel::BuildCaption(const QString& caption, const QColor& colour) {
  m_captionBar = new QWidget;
  m_captionBar->setObjectName(QStringLiteral("panCaption"));
  m_captionBar->setFixedHeight(kCaptionHeight);
  m_captionBar->setAutoFillBackground(true);
  QPalette palette = m_captionBar->palette();
  palette.setColor(QPalette::Window, colour);
  palette.setColor(QPalette::WindowText, Qt::white);
  palette.setColor(QPalette::ButtonText, Qt::white);
  m_captionBar->setPalette(palette);
  m_captionBar->setCursor(Qt::SizeAllCursor);
  m_captionBar->installEventFilter(this);

  m_caption = new QLabel(caption);
  QFont font(app::kTahoma, 8);
  font.setBold(true);
  m_caption->setFont(font);
  // Presses on the caption text pass to the caption bar beneath, so dragging works from the text
  // too.
  m_caption->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_close = new QToolButton;
  m_close->setObjectName(QStringLiteral("btnFermer"));
  m_close->setText(QStringLiteral("×"));
  m_close->setFont(font);
  m_close->setAutoRaise(true);
  // Without focus the button cannot take focus from the widgets under the panel.
  m_close->setFocusPolicy(Qt::NoFocus);
  m_close->setCursor(Qt::PointingHandCursor);
  // 18 x 18 pixels, two less than the caption height.
  m_close->setFixedSize(kCaptionHeight - 2, kCaptionHeight - 2);
  m_close->setToolTip(QStringLiteral("Fermer"));
  connect(m_close, &QToolButton::clicked, this, &QWidget::hide);

  auto* layout = new QHBoxLayout(m_captionBar);
  layout->setContentsMargins(2, 0, 1, 0);
  layout->addWidget(m_caption, 1);
  layout->addWidget(m_close);
  return m_captionBar;
}

void TFloatingPanel::Toggle() {
  if (isVisible()) {
    hide();
    return;
  }
  // Re-clamps the stored position before showing, for a parent that resized while the panel was
  // hidden.
  MoveWithin(pos());
  show();
  raise();
}

// Dragging the caption: the panel follows the pointer, kept whole inside
// its parent.
bool TFloatingPanel::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched != m_captionBar ||
      (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease))
    return QFrame::eventFilter(watched, event);
  auto* mouse = static_cast<QMouseEvent*>(event);
  switch (type) {
    case QEvent::MouseButtonPress:
      // A press of another button is left to the base filter and starts no drag.
      if (mouse->button() != Qt::LeftButton) break;
      m_dragging = true;
      // The offset is the pointer in panel coordinates, the point of the panel held under the
      // pointer.
      m_dragOffset = mapFromGlobal(mouse->globalPosition().toPoint());
      raise();
      return true;
    case QEvent::MouseMove:
      if (!m_dragging) break;
      // New top left is the pointer in parent coordinates minus that offset, so the grabbed point
      // stays under the pointer.
      MoveWithin(parentWidget()->mapFromGlobal(mouse->globalPosition().toPoint()) - m_dragOffset);
      return true;
    case QEvent::MouseButtonRelease:
      // Only the left button's release ends a drag; other releases fall through.
      if (!m_dragging || mouse->button() != Qt::LeftButton) break;
      m_dragging = false;
      return true;
    default:
      break;
  }
  return QFrame::eventFilter(watched, event);
}

void TFloatingPanel::MoveWithin(QPoint topLeft) {
  if (parentWidget() == nullptr) {
    move(topLeft);
    return;
  }
  // The free room is the parent's size less the panel's: a 389 x 333 panel in an 800 x 600 parent
  // has room 411 x 267, so (-10, 500) moves to (0, 267).
  const QSize room = parentWidget()->size() - size();
  // max(0, ...) keeps the upper bound from falling below zero, which std::clamp needs; a panel
  // larger than its parent is pinned to (0, 0).
  move(std::clamp(topLeft.x(), 0, std::max(0, room.width())), std::clamp(topLeft.y(), 0, std::max(0, room.height())));
}

}  // namespace ombrel::mainwindow
