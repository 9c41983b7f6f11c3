#pragma once

#include <QTableWidget>
#include <functional>

namespace ombrel::mainwindow {

class THintWindow;

// The day's task list (control SGJour): three columns, one row per task, no
// headers, no visible selection, a vertical scroll bar. Column 0 (0 wide)
// tags the task's id, column 1 (18 wide) its colour, column 2 its done mark
// and shows the task's line in mini-HTML, wrapped. Column 1 draws the colour
// bullet and, for a done task, the check mark. Resting the pointer on a
// cell shows that cell's hint, as the hint source gives it, in a hint window
// that goes when the pointer leaves the cell.
class TTaskList : public QTableWidget {
  Q_OBJECT

 public:
  static constexpr int kDefaultRowHeight = 18;
  static constexpr int kBulletColumnWidth = 18;

  // The hint of cell (column, row), in mini-HTML; empty for none.
  using HintSource = std::function<QString(int column, int row)>;

  explicit TTaskList(QWidget* parent = nullptr);

  // Column 0 zero wide, column 1 18 pixels, column 2 the rest.
  void InitColumns();
  int Tag(int column, int row) const;
  void SetTag(int column, int row, int tag);
  QString CellText(int column, int row) const;
  void SetCellText(int column, int row, const QString& text);
  // Fits every row's height to its column-2 text (at least the default).
  void FitRowHeights();

  // The mouse-up handler: a button released at position (list coordinates).
  // Also reached from the panel that holds the list.
  void HandleMouseUp(Qt::MouseButton button, const QPoint& position);

  void SetHintSource(HintSource source) { m_hintSource = std::move(source); }
  THintWindow* hintWindow() const { return m_hintWindow; }

 signals:
  void mouseUp(Qt::MouseButton button, const QPoint& position);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  QTableWidgetItem* ItemAt(int column, int row);
  void ShowHintAt(const QPoint& position, const QPoint& globalPosition);

  HintSource m_hintSource;
  THintWindow* m_hintWindow = nullptr;
  QModelIndex m_hintCell;  // the cell the hint shown is about
};

}  // namespace ombrel::mainwindow
