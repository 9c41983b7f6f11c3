/*
 * Keeps a mini-HTML string and hands it to the app's wrapping functions. heightForWidth measures
 * the text at the width less a 4-pixel margin on each side, and paintEvent draws it in that same
 * inset rectangle. SetMarkup asks for a new layout and a repaint.
 */
#include "mainwindow/html_view.h"

#include <QPainter>

#include "app/mini_html.h"

namespace ombrel::mainwindow {

THtmlView::THtmlView(QWidget* parent) : QWidget(parent) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // With height-for-width on, layouts ask heightForWidth for the height at the width they offer.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void THtmlView::SetMarkup(const QString& markup) {
  m_markup = markup;
  updateGeometry();
  update();
}

int THtmlView::heightForWidth(int width) const {
  return app::WrappedMiniHtmlHeight(m_markup, font(), width - 2 * kMargin) + 2 * kMargin;
}

QSize THtmlView::sizeHint() const {
  const int width = std::max(this->width(), 200);
  return QSize(width, heightForWidth(width));
}

void THtmlView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  app::DrawWrappedMiniHtml(painter, rect().adjusted(kMargin, kMargin, -kMargin, -kMargin), m_markup, font(),
                           palette().color(QPalette::WindowText));
}

}  // namespace ombrel::mainwindow
