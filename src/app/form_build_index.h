#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;

namespace ombrel::app {

// The small window the engine shows while it builds a table's indexes:
// caption "Building indexes...", a client area of 242 x 76 pixels, the table
// name centred in a label and a white and blue gauge below it.
class TFormBuildIndex : public QDialog {
 public:
  explicit TFormBuildIndex(const QString& tableName, QWidget* parent = nullptr);

  // Moves the gauge to percentDone (rounded) and lets the window draw.
  void SetProgress(double percentDone);

  QLabel* tableLabel() const { return m_table; }
  QProgressBar* gauge() const { return m_gauge; }

 private:
  QLabel* m_table = nullptr;
  QProgressBar* m_gauge = nullptr;
};

}  // namespace ombrel::app
