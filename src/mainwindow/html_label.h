#pragma once

#include <QLabel>

namespace ombrel::mainwindow {

// A label showing mini-HTML (see mini_html.h); markup() gives back the text
// as it was set.
class THtmlLabel : public QLabel {
  Q_OBJECT

 public:
  explicit THtmlLabel(QWidget* parent = nullptr);

  void SetMarkup(const QString& markup);
  const QString& markup() const { return m_markup; }

 private:
  QString m_markup;
};

}  // namespace ombrel::mainwindow
