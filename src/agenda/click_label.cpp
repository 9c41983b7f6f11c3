#include "agenda/click_label.h"

#include <QMouseEvent>

namespace ombrel::agenda {

TClickLabel::TClickLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void TClickLabel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QLabel::mouseReleaseEvent(event);
    return;
  }
  event->accept();  // the click is the label's, not its parent's
  if (rect().contains(event->position().toPoint())) emit clicked();
}

}  // namespace ombrel::agenda
