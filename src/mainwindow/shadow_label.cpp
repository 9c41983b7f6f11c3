/*
 * A label that paints its plain text twice: first in the shadow colour, one pixel down and right,
 * then in WindowText over it.
 */
#include "mainwindow/shadow_label.h"

#include <QPainter>

namespace ombrel::mainwindow {

TShadowLabel::TShadowLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
}

void TShadowLabel::SetShadowColour(const QColor& colour) {
  m_shadow = colour;
  update();
}

void TShadowLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect area = contentsRect();
  painter.setFont(font());
  painter.setPen(m_shadow);
  // The shadow is drawn first so the real text covers it; the default transparent shadow shows
  // nothing.
  painter.drawText(area.translated(1, 1), static_cast<int>(alignment()), text());
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(area, static_cast<int>(alignment()), text());
}

}  // namespace ombrel::mainwindow
