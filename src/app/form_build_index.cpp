/*
 * Builds the fixed-size "Building indexes..." window with a centred table-name label over a 0 to
 * 100 progress gauge. The caller creates it, then calls SetProgress repeatedly from its own loop.
 */
#include "app/form_build_index.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <cmath>

namespace ombrel::app {

TFormBuildIndex::TFormBuildIndex(const QString& tableName, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Building indexes..."));
  setFixedSize(242, 76);
  m_table = new QLabel(tableName, this);
  m_table->setGeometry(46, 13, 163, 13);
  m_table->setAlignment(Qt::AlignCenter);
  m_gauge = new QProgressBar(this);
  m_gauge->setGeometry(46, 49, 162, 27);
  // The range 0..100 makes the gauge's value equal to the percentage SetProgress receives.
  m_gauge->setRange(0, 100);
  m_gauge->setTextVisible(false);
  m_gauge->setStyleSheet(
      QStringLiteral("QProgressBar { background: white; border: 1px solid gray; }"
                     "QProgressBar::chunk { background: blue; }"));
}

void TFormBuildIndex::SetProgress(double percentDone) {
  // lround rounds half away from zero, so 49.5 shows as 50. Values outside 0..100 are left to
  // QProgressBar's own range handling.
  m_gauge->setValue(static_cast<int>(std::lround(percentDone)));
  // Processing events here lets the gauge repaint while the caller's indexing loop keeps the event
  // loop busy.
  QCoreApplication::processEvents();
}

}  // namespace ombrel::app
