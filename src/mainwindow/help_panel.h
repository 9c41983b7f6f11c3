#pragma once

#include "mainwindow/floating_panel.h"

class QScrollArea;

namespace ombrel::mainwindow {

class THtmlView;

// The floating help panel " Aide rapide": the quick help in mini-HTML in a
// vertically scrolling area. 389 x 333 pixels, resizable.
class THelpPanel : public TFloatingPanel {
  Q_OBJECT

 public:
  static constexpr int kWidth = 389;
  static constexpr int kHeight = 333;
  static const QString kHelpText;

  explicit THelpPanel(QWidget* parent = nullptr);

  THtmlView* text() const { return m_text; }
  QScrollArea* scrollArea() const { return m_scroll; }

 private:
  QWidget* BuildBody();

  QScrollArea* m_scroll = nullptr;
  THtmlView* m_text = nullptr;
};

}  // namespace ombrel::mainwindow
