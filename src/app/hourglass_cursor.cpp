/*
 * Holds a wait cursor for one scope by pushing and popping Qt's application override cursor.
 */
#include "app/hourglass_cursor.h"

#include <QApplication>
#include <QCursor>

namespace ombrel::app {

HourglassCursor::HourglassCursor() {
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

HourglassCursor::~HourglassCursor() {
  // Pops exactly the entry the constructor pushed, so nested instances unwind in order.
  QApplication::restoreOverrideCursor();
}

}  // namespace ombrel::app
