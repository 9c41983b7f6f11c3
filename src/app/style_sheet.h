#pragma once

#include <QString>
#include <QWidget>

namespace ombrel::app {

// Sets the widget's style sheet only when it differs: every refresh of the
// day panel applies the colour theme, and a new style sheet restyles the
// whole widget tree.
inline void SetStyleSheetOnce(QWidget* widget, const QString& styleSheet) {
  if (widget->styleSheet() != styleSheet) widget->setStyleSheet(styleSheet);
}

}  // namespace ombrel::app
