#pragma once

#include "mainwindow/html_label.h"

class QTimer;

namespace ombrel::mainwindow {

// The main window's hint window: a text in mini-HTML in a small rounded
// window on the hint colour, in grey Tahoma with 2-pixel margins. It stays
// kDurationMs milliseconds unless hidden before.
class THintWindow : public THtmlLabel {
  Q_OBJECT

 public:
  static constexpr int kDurationMs = 10000;  // every hint of the main window
  static constexpr int kMargin = 2;
  static constexpr int kCornerRadius = 4;

  explicit THintWindow(QWidget* parent);

  // Shows markup just below and right of globalPos; an empty markup hides
  // the window.
  void ShowHint(const QPoint& globalPos, const QString& markup);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QTimer* m_expiry = nullptr;
};

}  // namespace ombrel::mainwindow
