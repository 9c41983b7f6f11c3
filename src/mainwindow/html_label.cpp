/*
 * Keeps the mini-HTML last set and shows its rich-text conversion; setting identical markup again
 * does nothing.
 */
#include "mainwindow/html_label.h"

#include "app/mini_html.h"

namespace ombrel::mainwindow {

THtmlLabel::THtmlLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::RichText);
}

void THtmlLabel::SetMarkup(const QString& markup) {
  if (markup == m_markup) return;
  m_markup = markup;
  setText(app::MiniHtmlToRichText(markup));
}

}  // namespace ombrel::mainwindow
