#pragma once

#include <QWidget>

namespace ombrel::mainwindow {

// A text in mini-HTML (app/mini_html.h) drawn wrapped to the view's width,
// in the palette's text colour, as tall as the text needs at that width: for
// texts of several lines, such as the quick help, whose indents need the
// drawing functions of the markup.
class THtmlView : public QWidget {
  Q_OBJECT

 public:
  explicit THtmlView(QWidget* parent = nullptr);

  void SetMarkup(const QString& markup);
  const QString& markup() const { return m_markup; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  static constexpr int kMargin = 4;

  QString m_markup;
};

}  // namespace ombrel::mainwindow
