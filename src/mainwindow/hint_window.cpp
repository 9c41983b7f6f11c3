/*
 * Shows a hint as a frameless tool-tip window: mini-HTML text styled by a stylesheet, cut to a
 * rounded outline by a mask, hidden by a single-shot timer kDurationMs after the latest hint.
 */
#include "mainwindow/hint_window.h"

#include <QPainterPath>
#include <QRegion>
#include <QTimer>

#include "app/colour_value.h"
#include "app/settings.h"
#include "app/stand_in_fonts.h"

namespace ombrel::mainwindow {
namespace {

const QPoint kOffset(2, 16);  // below the pointer's arrow

}  // namespace

THintWindow::THintWindow(QWidget* parent) : THtmlLabel(parent) {
  setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
  setObjectName(QStringLiteral("HintWindow"));
  setFont(QFont(app::kTahoma, 8));
  setStyleSheet(QStringLiteral("#HintWindow{background:%1;color:#808080;border:1px solid #808080;"
                               "border-radius:%2px;padding:%3px;}")
                    .arg(app::ToQColor(app::kTooltipBackground).name())
                    .arg(kCornerRadius)
                    .arg(kMargin - 1));  // the border's pixel is part of the margin
  m_expiry = new QTimer(this);
  m_expiry->setSingleShot(true);
  m_expiry->setInterval(kDurationMs);
  connect(m_expiry, &QTimer::timeout, this, &QWidget::hide);
}

void THintWindow::ShowHint(const QPoint& globalPos, const QString& markup) {
  if (markup.isEmpty()) {
    hide();
    return;
  }
  SetMarkup(markup);
  // Sizing to the new text before moving triggers resizeEvent, which rebuilds the mask for the new
  // size.
  adjustSize();
  move(globalPos + kOffset);
  show();
  raise();
  // Restarting the timer counts the ten seconds from the latest hint, not the first.
  m_expiry->start();
}

void THintWindow::resizeEvent(QResizeEvent* event) {
  THtmlLabel::resizeEvent(event);
  QPainterPath outline;
  outline.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
  // Pixels outside the rounded rectangle are masked off, so the square corners are neither drawn
  // nor clickable.
  setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

}  // namespace ombrel::mainwindow
