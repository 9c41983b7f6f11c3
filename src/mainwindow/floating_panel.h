#pragma once

#include <QFrame>
#include <QPoint>

class QLabel;
class QToolButton;

namespace ombrel::mainwindow {

// A panel that floats over its parent window: a caption bar (bold white text
// on the caption colour) with a close button, and a body. Dragging the
// caption moves the panel within its parent; the close button hides it. A
// resizable panel has a size grip in its bottom right corner. Hidden until
// shown.
class TFloatingPanel : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kCaptionHeight = 20;

  // The panel's ground is bodyColour.
  TFloatingPanel(const QString& caption, const QColor& captionColour, const QColor& bodyColour,
                 QWidget* parent = nullptr);

  // Shows the panel, raised over its siblings, when hidden; hides it when shown.
  void Toggle();

  QLabel* captionLabel() const { return m_caption; }
  QToolButton* closeButton() const { return m_close; }

 protected:
  // Puts body below the caption (the panel takes it over), with a size grip
  // under it when the panel is resizable. Called once.
  void SetBody(QWidget* body, bool resizable);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildCaption(const QString& caption, const QColor& colour);
  void MoveWithin(QPoint topLeft);

  QWidget* m_captionBar = nullptr;
  QLabel* m_caption = nullptr;
  QToolButton* m_close = nullptr;
  QPoint m_dragOffset;  // pointer position within the panel while its caption is dragged
  bool m_dragging = false;
};

}  // namespace ombrel::mainwindow
