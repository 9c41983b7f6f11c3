#pragma once

#include <QLabel>

namespace ombrel::agenda {

// A label that answers a left click, as the captions of the preferences
// dialog do (a section's title, a check box's long caption, a link).
class TClickLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TClickLabel(const QString& text = QString(), QWidget* parent = nullptr);

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace ombrel::agenda
