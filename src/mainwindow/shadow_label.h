#pragma once

#include <QColor>
#include <QLabel>

namespace ombrel::mainwindow {

// A plain-text label whose text has a shadow one pixel down and right. The
// text colour is the palette's WindowText.
class TShadowLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TShadowLabel(QWidget* parent = nullptr);

  void SetShadowColour(const QColor& colour);
  QColor shadowColour() const { return m_shadow; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor m_shadow = Qt::transparent;
};

}  // namespace ombrel::mainwindow
